// The web engine's side of the browser pane, built as a module that the program
// loads once its window is shown. The view's duties are listed where it is made;
// each lives in a file of its own, in the folder of its concern beside this one
// (navigation, questions, files, tools, windows).
#include "platform/pane/engine_view.h"
#include "platform/pane/files/downloads.h"
#include "platform/pane/files/pdf_documents.h"
#include "platform/pane/files/printing.h"
#include "platform/pane/navigation/hung_page_guard.h"
#include "platform/pane/navigation/new_windows.h"
#include "platform/pane/navigation/program_navigation.h"
#include "platform/pane/navigation/tls_first.h"
#include "platform/pane/navigation/user_input.h"
#include "platform/pane/pane_page.h"
#include "platform/pane/pane_view.h"
#include "platform/pane/questions/engine_waits.h"
#include "platform/pane/questions/page_dialogs.h"
#include "platform/pane/questions/pane_questions.h"
#include "platform/pane/questions/permissions.h"
#include "platform/pane/questions/sign_in.h"
#include "platform/pane/tools/browser_keys.h"
#include "platform/pane/tools/escape_handover.h"
#include "platform/pane/tools/find_in_page.h"
#include "platform/pane/tools/full_screen.h"
#include "platform/pane/tools/link_bubble.h"
#include "platform/pane/tools/page_menu.h"

#include <QPointer>
#include <QQuickWindow>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <memory>

namespace chenglan {

namespace {
// The duties of a page that the program's navigations tell before they start.
struct NavigatedDuties {
    PageDialogs* dialogs; // the page's
    TlsFirst* tlsFirst;   // the page's
};

// What every view of the program does wherever its page shows: the pane's, and those of
// the windows its pages open.
NavigatedDuties pageDuties(PaneView& view, const ProgramNavigation& navigation)
{
    auto& page = static_cast<PanePage&>(*view.page());
    UserInput::of(page).watch(view);
    saveDownloadsWhereAsked(*page.profile(), view, page, navigation);
    showPdfsInThePane(*page.settings());
    showFullScreenInAWindowOfItsOwn(view);
    signInWhenAsked(page, navigation);
    askBeforeGrantingFeatures(page, navigation);
    printWhenPagesAsk(view, page, navigation);
    showLinkTargets(view);
    offerAddressesInTheMenu(view);
    return {new PageDialogs(view, page, &navigation), new TlsFirst(page)};
}

// What a browser key does in the pane.
void act(QWebEngineView& view, BrowserKey key)
{
    switch (key) {
    case BrowserKey::None:
        break;
    case BrowserKey::Back:
        view.back();
        break;
    case BrowserKey::Forward:
        view.forward();
        break;
    case BrowserKey::Reload:
        view.reload();
        break;
    case BrowserKey::Find:
        findInPage(view);
        break;
    case BrowserKey::Print:
        printPage(view);
        break;
    case BrowserKey::ZoomIn:
    case BrowserKey::ZoomOut:
        view.setZoomFactor(zoomStep(view.zoomFactor(), key == BrowserKey::ZoomIn));
        break;
    case BrowserKey::ZoomReset:
        view.setZoomFactor(1.0);
        break;
    }
}

class PaneEngineView : public EngineView {
  public:
    PaneEngineView(QWidget* parent, const EngineSettings& settings)
        : view_(new PaneView(parent)), page_(new PanePage(view_)),
          navigation_(std::make_unique<ProgramNavigation>(*page_))
    {
        view_->setPage(page_);
        // Online, not silent: the engine's defaults. The text size and language are ours.
        page_->settings()->setFontSize(QWebEngineSettings::DefaultFontSize, settings.fontPixels);
        page_->profile()->setHttpAcceptLanguage(QString::fromLatin1(settings.acceptLanguage));

        duties_ = pageDuties(*view_, *navigation_);
        guard_ = new HungPageGuard(*page_, *navigation_);
        // As Esc elsewhere in the window: a close request.
        handOverUnusedEscape(*page_, [view = view_.data()] { view->window()->close(); });
        actOnBrowserKeys(*view_, [view = view_.data()](BrowserKey key) { act(*view, key); });
        // A page window is a browser window: the same duties and keys, its own bar.
        openNewWindowsOutside(*view_, [navigation = navigation_.get()](PaneView& opened) {
            pageDuties(opened, *navigation);
            actOnBrowserKeys(opened, [view = &opened](BrowserKey key) { act(*view, key); });
        });
    }
    ~PaneEngineView() override { delete view_.data(); }

    QWidget* widget() override { return view_; }

    void load(const QUrl& url) override
    {
        leaveFullScreen(*page_); // the page comes back to the pane first
        // What the user is asked would hold the navigation up (the engine waits for the
        // answer), or outlive the page it asks about.
        endEngineWaits();
        dismissQuestions(*view_);
        duties_.dialogs->navigationStarts();
        UserInput::of(*page_).programNavigates();
        const HistoryMark before = HistoryMark::of(*page_); // read once: the engine is asked each time
        navigation_->load(duties_.tlsFirst->navigationStarts(url, before), before);
        guard_->watch();
    }

  private:
    QPointer<PaneView> view_;
    PanePage* page_; // the view's
    std::unique_ptr<ProgramNavigation> navigation_;
    NavigatedDuties duties_;
    HungPageGuard* guard_; // the page's
};
} // namespace

} // namespace chenglan

extern "C" Q_DECL_EXPORT chenglan::EngineView*
chenglan_make_engine_view(QWidget* parent, const chenglan::EngineSettings& settings)
{
    // Before the first view: Qt Quick takes its renderer once, and the engine then
    // hands it frames drawn in software.
    if (settings.softwareComposition)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return new chenglan::PaneEngineView(parent, settings);
}

// For tests only: answers in place of the pane's questions (see pane_questions.h).
extern "C" Q_DECL_EXPORT void chenglan_script_questions(const chenglan::ScriptedQuestions& answers)
{
    chenglan::scriptQuestions(answers);
}
