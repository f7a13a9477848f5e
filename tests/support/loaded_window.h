#pragma once

#include "platform/toolkit/form.h"
#include "search/current_keyword.h"
#include "support/recording_pane.h"

#include <QString>
#include <memory>
#include <string_view>
#include <vector>

class QComboBox;
class QLineEdit;

namespace chenglan {

// The main window as the program loads it (every handler bound, shown at its start
// position), with a pane that records instead of loading.
struct LoadedWindow {
    explicit LoadedWindow(RecordingPane::Keep keep = RecordingPane::Keep::Every);

    // The offscreen platform has no window manager: a window is active only once asked.
    [[nodiscard]] bool activate() const;

    QWidget* widget(std::string_view name) const;
    QLineEdit* edit(std::string_view name) const;
    QComboBox* list(std::string_view name) const;

    // Types into the focused widget, one key event per character.
    void type(const QString& text) const;
    void click(std::string_view button) const;
    // A pick from the dropped-down list with the mouse; its handler has run on return.
    void choose(std::string_view list, int index) const;

    std::vector<Text> takeUrls() const { return pane->takeUrls(); }

    CurrentKeyword keyword;
    RecordingPane* pane = nullptr;
    std::unique_ptr<Form> form;
};

// A factory for a form's pane that keeps a pointer to the pane it made.
Form::PaneFactory recordingPaneInto(RecordingPane*& made,
                                    RecordingPane::Keep keep = RecordingPane::Keep::Every);

} // namespace chenglan
