/*
 * Test harness around the main window with the real web pane: the constructor isolates sites,
 * loads the window with a factory that makes a WebPane and keeps a pointer to it, and wraps the
 * form's close check to count close requests. Loading and input helpers drive the page through
 * that pane. Script results come from evaluate, which waits in the event loop for the engine's
 * callback, and settle, focusPane and clickPage are built from repeated evaluations.
 */
#include "support/pane_window.h"

#include "app/main_window_loader.h"
#include "platform/pane/sandbox/renderer_sandbox.h"
#include "platform/pane/sandbox/site_isolation.h"
#include "platform/pane/web_pane.h"
#include "platform/toolkit/text_codec.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>
#include <optional>

namespace chenglan {

PaneWindow::PaneWindow(const Text& startAddress, std::optional<RendererSandbox> sandbox)
{
    isolateSites(); // as the program does before the engine starts
    form = loadMainWindow(keyword, [&](QWidget* parent) {
        // The sandbox is checked here only when the test gave none.
        auto made = std::make_unique<WebPane>(parent, startAddress, sandbox.value_or(checkRendererSandbox()));
        pane = made.get();
        return std::unique_ptr<HtmlViewer>(std::move(made));
    });
    // The old check is moved into the new one, so each close request is counted and then still
    // answered as before.
    form->canBeClosed = [this, exitQuestion = std::move(form->canBeClosed)] {
        ++closeRequests;
        return exitQuestion();
    };
}

QWidget* PaneWindow::window() const
{
    return form->window();
}

QWidget* PaneWindow::control(std::string_view name) const
{
    return form->control(name).widget();
}

QLineEdit* PaneWindow::keywordBox() const
{
    return qobject_cast<QLineEdit*>(control("编辑框1"));
}

bool PaneWindow::activate() const
{
    if (!QTest::qWaitForWindowExposed(window()))
        return false;
    window()->activateWindow();
    return QTest::qWaitForWindowActive(window());
}

QWebEngineView* PaneWindow::view()
{
    auto* view = qobject_cast<QWebEngineView*>(pane->engineWidget());
    // Kept from the first call on, so later calls return that page even when the view has been
    // given no page of its own.
    if (!page_)
        page_ = view->page();
    return view;
}

QWebEnginePage* PaneWindow::page()
{
    // Called only so that page_ is filled in.
    view();
    return page_;
}

void PaneWindow::load(const QString& address)
{
    view();
    pane->setUrl(toText(address));
}

bool PaneWindow::loadAndWait(const QString& address)
{
    bool finished = false;
    // Connected before the load starts, so a quick finish is not missed, and disconnected
    // afterwards because the lambda refers to a local.
    const QMetaObject::Connection connection =
        QObject::connect(page(), &QWebEnginePage::loadFinished, page(), [&finished] { finished = true; });
    load(address);
    const bool loaded = waitUntil([&] { return finished; });
    QObject::disconnect(connection);
    // Two nested requestAnimationFrame callbacks resolve only after two frames; settle turns the
    // resolved 1 into the string "1".
    return loaded &&
           settle(QStringLiteral(
               "new Promise(r => requestAnimationFrame(() => requestAnimationFrame(() => r(1))))")) == u"1";
}

bool PaneWindow::showHtml(const QString& html)
{
    // From the server, as every page of the program comes, not through setHtml(): the
    // engine takes such a page for a data: address, which sites kept apart do not expect
    // (Qt 6.4's engine ends the program when it opens a window or leaves for another site).
    return loadAndWait(QStringLiteral("http://page.test/html?body=") +
                       QString::fromLatin1(QUrl::toPercentEncoding(html)));
}

QVariant evaluate(QWebEnginePage* page, const QString& script)
{
    // Shared: the answer may come after a failed wait, once this frame is gone.
    auto result = std::make_shared<std::optional<QVariant>>();
    page->runJavaScript(script, [result](const QVariant& value) { *result = value; });
    waitUntil([&] { return result->has_value(); });
    // An empty QVariant when the wait ran out first.
    return result->value_or(QVariant());
}

QVariant PaneWindow::eval(const QString& script)
{
    return evaluate(page(), script);
}

QString PaneWindow::settle(const QString& script)
{
    // The script's value is passed through a promise into window.outcome, as a string or the
    // error's name; the trailing 0 gives eval a plain value to return at once.
    eval(QStringLiteral("window.outcome = undefined; Promise.resolve().then(() => %1)"
                        ".then(v => outcome = String(v), e => outcome = e.name); 0")
             .arg(script));
    QString outcome;
    // Each poll is a separate evaluation in the page, repeated until outcome reads as something
    // other than "undefined".
    waitUntil([&] { return (outcome = eval(QStringLiteral("String(outcome)")).toString()) != u"undefined"; });
    return outcome;
}

void PaneWindow::focusPane()
{
    (void)activate();
    view()->setFocus();
    // Asked of the page itself, as the widget's own focus does not show whether the page knows it
    // has the focus.
    waitUntil([this] { return eval(QStringLiteral("document.hasFocus()")).toBool(); });
}

void PaneWindow::click(QPoint at, Qt::MouseButton button)
{
    focusPane();
    // The click goes to the view's focus proxy, which receives the view's input events.
    QTest::mouseClick(view()->focusProxy(), button, {}, at);
}

void PaneWindow::key(QKeyCombination key)
{
    focusPane();
    QTest::keyClick(view()->focusProxy(), key.key(), key.keyboardModifiers());
}

bool PaneWindow::clickPage(QPoint at)
{
    // The listener is registered in the capture phase, so it sees the press before handlers on the
    // page's elements.
    eval(QStringLiteral("window.pressed = false;"
                        " addEventListener('mousedown', function () { pressed = true; }, true); 0"));
    // At most 20 clicks, each given 500 ms for the press to register.
    for (int tries = 0; tries < 20; ++tries) {
        click(at);
        if (waitUntil([&] { return eval(QStringLiteral("pressed")).toBool(); }, 500))
            return true;
    }
    return false;
}

QWidget* shownWindow(const QString& objectName)
{
    // Only visible windows count: a hidden window with the same name yields null.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == objectName && top->isVisible())
            return top;
    return nullptr;
}

QList<QWebEngineView*> opened()
{
    QList<QWebEngineView*> found;
    // Page windows are found by the object name pageWindow; one without a QWebEngineView child is
    // skipped.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == u"pageWindow" && top->isVisible())
            if (auto* view = top->findChild<QWebEngineView*>())
                found << view;
    return found;
}

} // namespace chenglan
