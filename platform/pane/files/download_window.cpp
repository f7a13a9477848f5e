/*
 * Shows one download's progress and outcome in a window of its own. The constructor builds the
 * labels and buttons and starts the clock. follow() connects a request's byte and state signals to
 * update(). update() redraws the figures through showProgress() and, once the state has left
 * requested and in progress, the outcome through showEnd(). Every way of closing goes through
 * closeEvent(), which cancels a download still running. sizeText() and failureText() turn byte
 * counts and interrupt codes into the texts shown.
 */
#include "platform/pane/files/download_window.h"

#include "platform/pane/questions/pane_questions.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>

namespace chenglan {

namespace {
using Request = QWebEngineDownloadRequest;

// Sets the object name and hands the widget back, so each widget is created, named and stored in
// one expression.
template <typename Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
} // namespace

DownloadWindow::DownloadWindow(const QString& path) : path_(path)
{
    setObjectName(QStringLiteral("downloadWindow"));
    // The window frees itself once closed, so anything keeping it must hold it by a guarded
    // pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false); // the main window alone keeps the program running
    const QString name = QFileInfo(path).fileName();
    setWindowTitle(QStringLiteral("下载 - %1").arg(name));

    auto* fileName = named(new QLabel(name), "fileName");
    fileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    progress_ = named(new QProgressBar, "progress");
    bytes_ = named(new QLabel, "bytes");
    speed_ = named(new QLabel, "speed");
    status_ = named(new QLabel(QStringLiteral("正在下载")), "status");
    cancel_ = named(new QPushButton(QStringLiteral("取消")), "cancel");
    openFolder_ = named(new QPushButton(QStringLiteral("打开所在文件夹")), "openFolder");
    close_ = named(new QPushButton(QStringLiteral("关闭")), "close");
    // The folder and close buttons appear only in showEnd(), once the download has ended.
    openFolder_->hide();
    close_->hide();
    connect(cancel_, &QPushButton::clicked, this, &DownloadWindow::cancel);
    connect(openFolder_, &QPushButton::clicked, this,
            [this] { openFolder(QFileInfo(path_).absolutePath()); });
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    // Esc is the close button, as in a dialog: a running download is cancelled.
    auto* escape = new QAction(this);
    escape->setShortcut(Qt::Key_Escape);
    connect(escape, &QAction::triggered, this, &QWidget::close);
    addAction(escape);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {cancel_, openFolder_, close_})
        buttons->addWidget(button);
    auto* rows = new QVBoxLayout(this);
    for (QWidget* row : std::initializer_list<QWidget*>{fileName, progress_, bytes_, speed_, status_})
        rows->addWidget(row);
    rows->addLayout(buttons);
    // Fixed width; the height is whatever the layout asks for.
    resize(420, sizeHint().height());
    // follow() never restarts the clock, so after a restart the speed is the new request's bytes
    // over the whole time since the window opened.
    clock_.start();
}

void DownloadWindow::follow(Request* download)
{
    // disconnect(this) drops only the old request's connections to this window, so its late
    // signals cannot overwrite the new request's figures.
    if (download_)
        download_->disconnect(this);
    download_ = download;
    connect(download, &Request::receivedBytesChanged, this, &DownloadWindow::update);
    connect(download, &Request::totalBytesChanged, this, &DownloadWindow::update);
    connect(download, &Request::stateChanged, this, &DownloadWindow::update);
    // Draws the current figures at once, before any signal arrives.
    update();
}

bool DownloadWindow::running() const
{
    // False when no request was followed, or when the guarded pointer has gone null after the
    // request was deleted.
    return download_ && !download_->isFinished();
}

void DownloadWindow::cancel()
{
    if (running())
        download_->cancel();
}

void DownloadWindow::closeEvent(QCloseEvent* event)
{
    // Cancelling first means the 关闭 button, Esc and the title bar all stop a running download;
    // after the end, cancel() does nothing.
    cancel();
    QWidget::closeEvent(event);
}

void DownloadWindow::update()
{
    if (!download_)
        return;
    // The figures are redrawn on every signal, even after the end, so the final counts stay
    // correct. Any state past requested and in progress (completed, cancelled, interrupted) then
    // calls showEnd().
    showProgress(download_->receivedBytes(), download_->totalBytes());
    // The state, not isFinished(), which follows it a moment later.
    if (download_->state() != Request::DownloadRequested && download_->state() != Request::DownloadInProgress)
        showEnd();
}

void DownloadWindow::showProgress(qint64 received, qint64 total)
{
    // A total of zero or less means the size is unknown.
    if (total > 0) {
        progress_->setRange(0, 1000);
        // Per mille, for a finer bar: 512 KB of 2 MB gives 524288 * 1000 / 2097152 = 250, a
        // quarter of the bar.
        progress_->setValue(int(received * 1000 / total));
        bytes_->setText(QStringLiteral("已下载 %1，共 %2").arg(sizeText(received), sizeText(total)));
    } else {
        progress_->setRange(0, 0); // the size is not known: a busy bar
        bytes_->setText(QStringLiteral("已下载 %1").arg(sizeText(received)));
    }
    // The speed is an average since the window opened: 3145728 bytes after 2000 ms give 1572864
    // bytes a second, shown as "1.5 MB/秒".
    if (const qint64 ms = clock_.elapsed(); ms > 500) // sooner, the figure says little
        speed_->setText(QStringLiteral("速度 %1/秒").arg(sizeText(received * 1000 / ms)));
}

void DownloadWindow::showEnd()
{
    const QString name = QFileInfo(path_).fileName();
    // update() calls this on every signal after the end, so it may run more than once; it only
    // sets texts and visibility.
    switch (download_->state()) {
    case Request::DownloadCompleted:
        // Fills the bar even when the size was unknown and it showed as busy.
        progress_->setRange(0, 1000);
        progress_->setValue(1000);
        status_->setText(QStringLiteral("下载完成"));
        setWindowTitle(QStringLiteral("下载完成 - %1").arg(name));
        openFolder_->show();
        break;
    case Request::DownloadCancelled:
        status_->setText(QStringLiteral("已取消下载"));
        break;
    // Interrupted, or any other state past the running ones.
    default:
        status_->setText(QStringLiteral("下载失败：%1").arg(failureText(download_->interruptReason())));
        setWindowTitle(QStringLiteral("下载失败 - %1").arg(name));
        break;
    }
    speed_->hide();
    cancel_->hide();
    close_->show();
    close_->setDefault(true);
    close_->setFocus(); // Return closes, rather than the folder button opening a file manager
}

QString sizeText(qint64 bytes)
{
    // Under 1024, whole bytes with no decimal.
    if (bytes < 1024)
        return QStringLiteral("%1 字节").arg(bytes);
    const char* units[] = {"KB", "MB", "GB", "TB"};
    double size = double(bytes) / 1024;
    // 5000000 bytes is 4882.8 KB, at least 1023.95, so it is divided once more to 4.77 and shown
    // as "4.8 MB". Above that, the loop stops at TB.
    int unit = 0;
    // 1023.96 KB would show as "1024.0 KB": such a size is 1.0 MB.
    for (; size >= 1023.95 && unit < 3; ++unit)
        size /= 1024;
    return QStringLiteral("%1 %2").arg(QString::number(size, 'f', 1), QString::fromLatin1(units[unit]));
}

QString failureText(int interruptReason)
{
    // Qt's named reasons come first; only codes the switch leaves out reach the range checks
    // below.
    switch (interruptReason) {
    case Request::FileAccessDenied:
        return QStringLiteral("没有在这个位置写入文件的权限");
    case Request::FileNoSpace:
        return QStringLiteral("磁盘空间不足");
    case Request::FileNameTooLong:
        return QStringLiteral("文件名或路径太长");
    case Request::FileTooLarge:
        return QStringLiteral("文件太大，这个位置存不下");
    case Request::FileTransientError:
        return QStringLiteral("文件暂时无法写入，请稍后再试");
    case Request::NetworkTimeout:
        return QStringLiteral("网络超时");
    case Request::NetworkFailed:
    case Request::NetworkDisconnected:
        return QStringLiteral("网络连接中断");
    case Request::NetworkServerDown:
    case Request::ServerUnreachable:
        return QStringLiteral("无法连接服务器");
    case Request::ServerUnauthorized:
        return QStringLiteral("服务器要求登录");
    case Request::ServerForbidden:
        return QStringLiteral("服务器拒绝访问");
    case Request::ServerBadContent:
        return QStringLiteral("服务器上没有这个文件");
    case 38: // Chromium's SERVER_CONTENT_LENGTH_MISMATCH; Qt 6.4 calls it "canceled by the user"
        return QStringLiteral("服务器传来的数据不完整");
    case Request::UserCanceled:
        return QStringLiteral("已取消");
    }
    // Chromium's codes come in ranges: file 1-19, network 20-29, server 30-39.
    if (interruptReason > 0 && interruptReason < 20)
        return QStringLiteral("无法写入文件（错误 %1）").arg(interruptReason);
    if (interruptReason >= 20 && interruptReason < 30)
        return QStringLiteral("网络错误（错误 %1）").arg(interruptReason);
    if (interruptReason >= 30 && interruptReason < 40)
        return QStringLiteral("服务器错误（错误 %1）").arg(interruptReason);
    // Codes of 0 and below, or 40 and above, fall here.
    return QStringLiteral("未知错误（错误 %1）").arg(interruptReason);
}

} // namespace chenglan
