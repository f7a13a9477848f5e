#pragma once

#include <string_view>

// The form format the toolkit loads windows from.

namespace chenglan {

enum class ControlKind { HyperLinker, ComboBox, Button, EditBox, Label, HtmlViewer };

enum class Initially { Shown, Hidden };

// How a control looks where it differs from its kind's defaults.
struct Look {
    int songTiPixels = 0;     // 宋体 at this pixel height; 0: the platform's default GUI font
    bool plainBorder = false; // a one-pixel line instead of the sunken edge
};

// What a screen reader says for a control where its own text would not tell.
struct Spoken {
    std::string_view name = {};      // the control's accessible name
    std::string_view captionOf = {}; // of a label: the control it names, which then speaks its text
};

// One control of a window as stored. A window is built from a list of these, in
// order; an earlier control lies above a later one where they overlap.
struct ControlDefinition {
    std::string_view name; // also the widget's object name
    ControlKind kind;
    int left, top, width, height;
    Initially initially;
    std::string_view text; // caption, label text, edit text or a list's heading (UTF-8)
    Look look = {};
    Spoken spoken = {};
};

struct WindowDefinition {
    std::string_view title;
    int left, top, width, height; // outer size, frame and caption included
};

} // namespace chenglan
