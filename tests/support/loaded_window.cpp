/*
 * Test harness around the loaded main window: the constructor loads it with a pane factory that
 * stores the RecordingPane it makes in the pane member, and the helpers find controls by name and
 * drive them with QTest mouse and key events.
 */
#include "support/loaded_window.h"

#include "app/main_window_loader.h"
#include "support/typing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace chenglan {

Form::PaneFactory recordingPaneInto(RecordingPane*& made, RecordingPane::Keep keep)
{
    // made is captured by reference, so the caller's pointer variable must outlive every call of
    // the factory.
    return [&made, keep](QWidget* parent) {
        auto pane = std::make_unique<RecordingPane>(parent, keep);
        made = pane.get();
        return std::unique_ptr<HtmlViewer>(std::move(pane));
    };
}

// keyword and pane are declared before form, so both exist when loadMainWindow receives them.
LoadedWindow::LoadedWindow(RecordingPane::Keep keep)
    : form(loadMainWindow(keyword, recordingPaneInto(pane, keep)))
{
}

bool LoadedWindow::activate() const
{
    form->window()->activateWindow();
    return QTest::qWaitForWindowActive(form->window());
}

QWidget* LoadedWindow::widget(std::string_view name) const
{
    return form->control(name).widget();
}

QLineEdit* LoadedWindow::edit(std::string_view name) const
{
    // Null when the named control's widget is not a QLineEdit.
    return qobject_cast<QLineEdit*>(widget(name));
}

QComboBox* LoadedWindow::list(std::string_view name) const
{
    return qobject_cast<QComboBox*>(widget(name));
}

void LoadedWindow::type(const QString& text) const
{
    typeText(QApplication::focusWidget(), text);
}

void LoadedWindow::click(std::string_view button) const
{
    QTest::mouseClick(widget(button), Qt::LeftButton);
}

void LoadedWindow::choose(std::string_view name, int index) const
{
    QComboBox* combo = list(name);
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    // The popup must be exposed before a row can be clicked; scrollTo then brings a row below the
    // visible part into view, so visualRect gives a point inside the viewport.
    if (!QTest::qWaitForWindowExposed(view->window()))
        qFatal("the list did not drop down");
    const QModelIndex item = view->model()->index(index, 0);
    view->scrollTo(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
    QCoreApplication::processEvents(); // the selection arrives queued
}

} // namespace chenglan
