#pragma once

#include "platform/pane/sandbox/renderer_sandbox.h"
#include "platform/toolkit/form.h"
#include "search/current_keyword.h"
#include "support/event_loop_waits.h"
#include "support/scripted_message_box.h"

#include <QKeyCombination>
#include <QList>
#include <QPoint>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <string_view>

class QLineEdit;
class QWebEnginePage;
class QWebEngineView;

namespace chenglan {

class WebPane;

// The program's main window, every handler bound, with the real browser pane: its
// engine comes from the module as the program loads it. The exit question is asked
// for real and answered No, unless a test queues MessageYes in exitQuestion.
struct PaneWindow {
    // The sandbox as the program finds it at start, unless a test says.
    explicit PaneWindow(const Text& startAddress = {}, std::optional<RendererSandbox> sandbox = std::nullopt);

    QWidget* window() const;
    QWidget* control(std::string_view name) const;
    QLineEdit* keywordBox() const;
    // The offscreen platform has no window manager: a window is active only once asked.
    [[nodiscard]] bool activate() const;

    // The engine's view, made now if it is not there yet, and its page. The page is
    // held: while it shows full screen the view has none, and asking would make one.
    QWebEngineView* view();
    QWebEnginePage* page();

    // Loads through the program's path, the pane's setUrl.
    void load(const QString& address);
    // The same, then waits until the page has loaded and drawn twice: input sent before
    // the renderer has a frame can miss the page.
    [[nodiscard]] bool loadAndWait(const QString& address);
    // The same for a page of the test's own, served at http://page.test/html.
    [[nodiscard]] bool showHtml(const QString& html);

    // Runs a script in the page and waits for its value.
    QVariant eval(const QString& script);
    // Runs a script whose value is a promise; what it settles to, as a string (for an
    // error, its name).
    QString settle(const QString& script);

    // Input as the user gives it to the page. Keys sent before the page knows it has
    // the focus come back to the window unseen by the page.
    void focusPane();
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton);
    void key(QKeyCombination key);
    // Clicks until the page has seen the press: the first clicks after a load may come
    // before the page takes input. True once it has.
    [[nodiscard]] bool clickPage(QPoint at);

    CurrentKeyword keyword;
    ScriptedMessageBox exitQuestion;
    std::unique_ptr<Form> form;
    WebPane* pane = nullptr;
    int closeRequests = 0;

  private:
    QWebEnginePage* page_ = nullptr;
};

// Runs a script in the page and waits for its value.
QVariant evaluate(QWebEnginePage* page, const QString& script);

// A top-level window of the program with this object name, shown now; or null.
QWidget* shownWindow(const QString& objectName);

// Windows opened by pages, shown: their views (the window is the view's window()).
QList<QWebEngineView*> opened();

} // namespace chenglan
