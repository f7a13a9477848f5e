/*
 * Puts each page's permission request to the user as a yes-or-no question and remembers the answer
 * for each site and feature in a table that lasts for the whole run. askBeforeGrantingFeatures
 * turns screen capture on, creates one FeatureQuestions for the page, and routes the engine's
 * request signal, in either Qt API, into requested with a callback that grants or denies.
 * requested answers at once from the table. It refuses without asking when the page has no view or
 * a program navigation is open. Otherwise it queues the callback under its key, so that one
 * question answers every request for that key made meanwhile.
 */
#include "platform/pane/questions/permissions.h"

#include "platform/pane/navigation/program_navigation.h"
#include "platform/pane/questions/pane_questions.h"

#include <QHash>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <functional>
#include <vector>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAbstractListModel>
#include <QWebEngineDesktopMediaRequest>
#endif

namespace chenglan {

namespace {
using Key = QPair<QString, int>; // a site and a feature

// The answers given, by site and feature, for every page of the program until it ends.
QHash<Key, bool>& answersGiven()
{
    // Static for the whole run; nothing saves it to disk.
    static QHash<Key, bool> answers;
    return answers;
}

// The page's: its questions, and the requests waiting for each.
class FeatureQuestions : public QObject {
  public:
    FeatureQuestions(QWebEnginePage& page, const ProgramNavigation& navigation)
        : QObject(&page), page_(page), navigation_(navigation)
    {
    }

    void requested(const QUrl& origin, PageFeature feature, std::function<void(bool granted)> answer)
    {
        // The key is the origin's full string plus the feature's number, so the same host under a
        // different scheme or port is a different site.
        const Key key(origin.toString(), int(feature));
        if (const auto known = answersGiven().constFind(key); known != answersGiven().cend())
            return answer(*known);
        QWidget* view = QWebEngineView::forPage(&page_);
        // A refusal here is not stored, so the same request is asked about once the navigation is
        // over.
        if (!view || navigation_.open()) // the new page asks for nothing before it commits
            return answer(false);
        auto& waiting = waiting_[key];
        waiting.push_back(std::move(answer));
        // With two requests pending for one key, the size is 2 and no second question is asked;
        // the reply to the first question reaches both.
        if (waiting.size() > 1)
            return;
        const QString site = siteOf(origin);
        askYesNo(*view,
                 {QStringLiteral("权限请求 - %1").arg(site),
                  QStringLiteral("网站 %1 想要%2。\n是否允许？").arg(site, featureText(feature))},
                 this, [this, key](Reply reply) {
                     // A dismissal refuses the waiting requests but records nothing, so the site
                     // is asked again next time.
                     if (reply != Reply::Dismissed)
                         answersGiven().insert(key, reply == Reply::Yes);
                     // take empties the entry before the callbacks run, so a request made from one
                     // of them starts a fresh question instead of joining this list.
                     for (const auto& answer : waiting_.take(key))
                         answer(reply == Reply::Yes);
                 });
    }

  private:
    QWebEnginePage& page_;
    const ProgramNavigation& navigation_;
    QHash<Key, std::vector<std::function<void(bool)>>> waiting_;
};
} // namespace

QString featureText(PageFeature feature)
{
    using enum PageFeature;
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
    // A feature with no text of its own is named by its number: a value of 7 reads 使用一项功能（7）.
    return QStringLiteral("使用一项功能（%1）").arg(int(feature));
}

void askBeforeGrantingFeatures(QWebEnginePage& page, const ProgramNavigation& navigation)
{
    // Off by default, and then the engine refuses the screen without asking.
    page.settings()->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, true);
    // Its constructor parents it to the page, so it and its pending requests are deleted with the
    // page.
    auto* questions = new FeatureQuestions(page, navigation);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QObject::connect(&page, &QWebEnginePage::permissionRequested, questions,
                     [questions](QWebEnginePermission permission) {
                         // The permission is copied into the callback, so it can be granted or
                         // denied long after the signal has returned.
                         questions->requested(permission.origin(), permission.permissionType(),
                                              [permission](bool granted) {
                                                  if (granted)
                                                      permission.grant();
                                                  else
                                                      permission.deny();
                                              });
                     });
    // Qt 6.8 asks which screen or window to share before it asks whether to share at
    // all, and shares nothing unless one is chosen. The whole first screen, as Qt 6.4
    // shares; the question that follows decides.
    QObject::connect(&page, &QWebEnginePage::desktopMediaRequested, &page,
                     [](const QWebEngineDesktopMediaRequest& request) {
                         QAbstractListModel* screens = request.screensModel();
                         // With no screen listed, the request is cancelled and nothing is shared;
                         // otherwise the first row is chosen, and the permission question that
                         // follows still decides.
                         if (screens && screens->rowCount() > 0)
                             request.selectScreen(screens->index(0));
                         else
                             request.cancel();
                     });
#else
    QObject::connect(&page, &QWebEnginePage::featurePermissionRequested, questions,
                     [&page, questions](const QUrl& origin, QWebEnginePage::Feature feature) {
                         // The origin and feature are copied into the callback, so the answer can
                         // be set after the signal has returned.
                         questions->requested(origin, feature, [&page, origin, feature](bool granted) {
                             page.setFeaturePermission(origin, feature,
                                                       granted ? QWebEnginePage::PermissionGrantedByUser
                                                               : QWebEnginePage::PermissionDeniedByUser);
                         });
                     });
#endif
}

} // namespace chenglan
