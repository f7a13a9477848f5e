/*
 * Builds the pane's sandbox widgets: a rich-text notice where the system forbids the sandbox, and
 * a thin line where the user turned it off. sandboxNoticeText joins a fixed explanation with a
 * cause and a fix, both chosen from the sandbox's block. For None or Unknown, cause falls back to
 * the errno the attempt got, and fix falls back to advice about containers. Both widgets get a
 * fixed warning colour through colour.
 */
#include "platform/pane/sandbox/sandbox_notice.h"

#include <QLabel>
#include <cerrno>

namespace chenglan {

namespace {
using Block = RendererSandbox::Block;

// In a warning's colours. A style sheet of its own: the application's (the skin) would
// override a palette.
void colour(QLabel* label, const char* background)
{
    // The text colour is set alongside the background, so neither comes from the skin and the text
    // stays readable on the yellow.
    label->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: black; }").arg(QLatin1String(background)));
}

QString cause(const RendererSandbox& sandbox)
{
    // Each named block returns its own text; None and Unknown break out to the errno text below.
    switch (sandbox.block) {
    case Block::AppArmor:
        return QStringLiteral(
            "AppArmor 限制了没有配置文件的程序新建用户命名空间"
            "（kernel.apparmor_restrict_unprivileged_userns = 1），而澄览的 AppArmor 配置文件没有载入。");
    case Block::UnprivilegedUsernsClone:
        return QStringLiteral(
            "内核设置 kernel.unprivileged_userns_clone = 0，不允许普通用户新建用户命名空间。");
    case Block::MaxUserNamespaces:
        return QStringLiteral("内核设置 user.max_user_namespaces = 0，不允许新建用户命名空间。");
    case Block::None:
    case Block::Unknown:
        break;
    }
    // ENOSPC and EPERM get words of their own, and any other errno shows its number, for example
    // 22 gives 错误 22.
    const QString answer = sandbox.error == ENOSPC  ? QStringLiteral("用户命名空间已达上限")
                           : sandbox.error == EPERM ? QStringLiteral("不允许")
                                                    : QStringLiteral("错误 %1").arg(sandbox.error);
    return QStringLiteral("未能确定。系统拒绝新建用户命名空间（%1），常见于容器、chroot 或另一个沙箱之中。")
        .arg(answer);
}

QString fix(const RendererSandbox& sandbox)
{
    // The same split as cause, so the fix always matches the cause shown.
    switch (sandbox.block) {
    case Block::AppArmor:
        // The <code> tags need the RichText format that makeSandboxNotice sets.
        return QStringLiteral("安装澄览的 Debian 软件包，它带有 AppArmor 配置文件 /etc/apparmor.d/chenglan，"
                              "安装时即载入；配置文件已在而未载入时，以管理员身份执行 "
                              "<code>sudo apparmor_parser -r /etc/apparmor.d/chenglan</code>。");
    case Block::UnprivilegedUsernsClone:
        return QStringLiteral(
            "以管理员身份执行 <code>sudo sysctl -w kernel.unprivileged_userns_clone=1</code>，"
            "并把 <code>kernel.unprivileged_userns_clone=1</code> 写入 /etc/sysctl.d/ "
            "下的一个 .conf 文件，重启后仍然有效。");
    case Block::MaxUserNamespaces:
        return QStringLiteral("以管理员身份执行 <code>sudo sysctl -w user.max_user_namespaces=10000</code>，"
                              "并把 <code>user.max_user_namespaces=10000</code> 写入 /etc/sysctl.d/ "
                              "下的一个 .conf 文件，重启后仍然有效。");
    case Block::None:
    case Block::Unknown:
        break;
    }
    return QStringLiteral("在容器或沙箱之外运行澄览，或让所在的容器允许新建用户命名空间。");
}
} // namespace

QString sandboxNoticeText(const RendererSandbox& sandbox)
{
    // A single arg call with two arguments fills %1 and %2 in one pass, so a cause containing "%2"
    // is never replaced in turn.
    return QStringLiteral("<h3>网页没有显示：系统不允许网页组件的沙箱</h3>"
                          "<p>澄览只在沙箱中显示来自网络的网页，沙箱把网页中的代码与您的文件隔开。"
                          "这台系统不允许程序新建用户命名空间，沙箱因此无法建立，所以澄览不载入任何网页，"
                          "也不向网络发出任何请求。窗口的其余部分照常可用。</p>") +
           QStringLiteral("<p><b>原因：</b>%1</p><p><b>解决办法：</b>%2</p>")
               .arg(cause(sandbox), fix(sandbox)) +
           QStringLiteral("<p>若明知风险仍要显示网页，可在启动前设置环境变量 "
                          "<code>QTWEBENGINE_DISABLE_SANDBOX=1</code>（不建议）。</p>");
}

QWidget* makeSandboxNotice(QWidget* pane, const RendererSandbox& sandbox)
{
    // Parented to the pane, which owns it and deletes it.
    auto* notice = new QLabel(sandboxNoticeText(sandbox), pane);
    notice->setObjectName(QStringLiteral("sandboxNotice"));
    // Set explicitly rather than guessed by Qt::AutoText, so the headings and code tags always
    // render.
    notice->setTextFormat(Qt::RichText);
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The 24-pixel margin keeps the text off the pane's edges.
    notice->setMargin(24);
    // The commands can be copied from it.
    notice->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    colour(notice, "#fff4ce");
    return notice;
}

QWidget* makeSandboxOffLine(QWidget* pane)
{
    // Parented to the pane. Where it sits over the page is up to the caller, with
    // SandboxOffLineHeight giving its height.
    auto* line =
        new QLabel(QStringLiteral("网页组件的沙箱已关闭（QTWEBENGINE_DISABLE_SANDBOX 或 --no-sandbox）："
                                  "网页中的代码不再与本机隔离。"),
                   pane);
    line->setObjectName(QStringLiteral("sandboxOffLine"));
    line->setIndent(8);
    colour(line, "#ffd966");
    // A line to read: clicks go on to nothing, and the page keeps its own.
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    return line;
}

} // namespace chenglan
