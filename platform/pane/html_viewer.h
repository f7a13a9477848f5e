#pragma once

#include "platform/toolkit/controls.h"
#include "platform/toolkit/text.h"

namespace chenglan {

// The browser pane as the program sees it: a control to place, and a url to write.
// The pane reports nothing back.
class HtmlViewer : public Control {
  public:
    using Control::Control;

    // Starts a navigation to the address (an 8-bit text) and returns at once; every
    // write navigates, even to the address already shown.
    virtual void setUrl(const Text& address) = 0;
};

} // namespace chenglan
