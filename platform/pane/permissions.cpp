/*
 * Asks the user, through askYesNo, before a page gets a feature it requests. Each answer is
 * remembered by origin and feature in one table that every page shares for the rest of the run.
 * With Qt 6.8 and later, permissionRequested grants or denies the permission object. A desktop
 * media request is answered with the first screen, leaving the decision to the permission
 * question. Before 6.8, featurePermissionRequested is answered through setFeaturePermission. Both
 * paths go through granted().
 */
#include "platform/pane/permissions.h"

#include "platform/pane/pane_questions.h"

#include <QHash>
#include <QPointer>
#include <QWebEngineSettings>
#include <QWidget>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAbstractListModel>
#include <QWebEngineDesktopMediaRequest>
#endif

namespace chenglan {

namespace {
// The answers given, by site and feature, for every page of the program until it ends.
QHash<QPair<QString, int>, bool>& answersGiven()
{
    // A function-local static, shared by every page that askBeforeGrantingFeatures set up.
    static QHash<QPair<QString, int>, bool> answers;
    return answers;
}

bool granted(QWidget* parent, const QUrl& origin, PageFeature feature)
{
    // The whole origin string is the key, scheme and port included, so http and https of one host
    // are asked about separately.
    const auto key = qMakePair(origin.toString(), int(feature));
    // A remembered answer, yes or no, is returned without asking again.
    if (const auto known = answersGiven().constFind(key); known != answersGiven().cend())
        return *known;
    const QString site =
        origin.port() > 0 ? QStringLiteral("%1:%2").arg(origin.host()).arg(origin.port()) : origin.host();
    const bool yes =
        askYesNo(parent, {QStringLiteral("权限请求 - %1").arg(site),
                          QStringLiteral("网站 %1 想要%2。\n是否允许？").arg(site, featureText(feature))});
    // Stored only once the dialog returns.
    answersGiven().insert(key, yes);
    return yes;
}
} // namespace

QString featureText(PageFeature feature)
{
    using enum PageFeature;
    // Each named feature has its own wording; any other value falls out of the switch to the
    // generic text.
    switch (feature) {
    case Notifications:
        return QStringLiteral("向你显示通知");
    case Geolocation:
        return QStringLiteral("获取你的位置");
    case MediaAudioCapture:
        return QStringLiteral("使用你的麦克风");
    case MediaVideoCapture:
        return QStringLiteral("使用你的摄像头");
    case MediaAudioVideoCapture:
        return QStringLiteral("使用你的摄像头和麦克风");
    case MouseLock:
        return QStringLiteral("锁定鼠标指针");
    case DesktopVideoCapture:
        return QStringLiteral("共享你的屏幕");
    case DesktopAudioVideoCapture:
        return QStringLiteral("共享你的屏幕和声音");
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    case ClipboardReadWrite:
        return QStringLiteral("读取和修改你的剪贴板");
    case LocalFontsAccess:
        return QStringLiteral("使用你电脑上安装的字体");
    case Unsupported:
        break;
#endif
    }
    // The fallback names the feature only by its numeric enum value.
    return QStringLiteral("使用一项功能（%1）").arg(int(feature));
}

void askBeforeGrantingFeatures(QWebEnginePage& page, QWidget& dialogParent)
{
    // Off by default, and then the engine refuses the screen without asking.
    page.settings()->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, true);
    // A guarded pointer: if the dialog parent is destroyed, granted() gets null and the question
    // opens with no owner window.
    const QPointer<QWidget> parent(&dialogParent);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The page is the context object, so the handler is disconnected when the page is destroyed.
    QObject::connect(&page, &QWebEnginePage::permissionRequested, &page,
                     [parent](const QWebEnginePermission& permission) {
                         if (granted(parent, permission.origin(), permission.permissionType()))
                             permission.grant();
                         else
                             permission.deny();
                     });
    // Qt 6.8 asks which screen or window to share before it asks whether to share at
    // all, and shares nothing unless one is chosen. The whole first screen, as Qt 6.4
    // shares; the question that follows decides.
    QObject::connect(&page, &QWebEnginePage::desktopMediaRequested, &page,
                     [](const QWebEngineDesktopMediaRequest& request) {
                         QAbstractListModel* screens = request.screensModel();
                         // With no screen listed nothing can be shared, so the request is
                         // cancelled.
                         if (screens && screens->rowCount() > 0)
                             request.selectScreen(screens->index(0));
                         else
                             request.cancel();
                     });
#else
    QObject::connect(&page, &QWebEnginePage::featurePermissionRequested, &page,
                     [&page, parent](const QUrl& origin, QWebEnginePage::Feature feature) {
                         page.setFeaturePermission(origin, feature,
                                                   granted(parent, origin, feature)
                                                       ? QWebEnginePage::PermissionGrantedByUser
                                                       : QWebEnginePage::PermissionDeniedByUser);
                     });
#endif
}

} // namespace chenglan
