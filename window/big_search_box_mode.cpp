/*
 * Switches the main window between its normal search row and one large keyword box. Entering hides
 * the search group and shows the big box and the back button; leaving reverses that. Both
 * directions copy the big box's text into the keyword box before moving focus.
 */
#include "window/big_search_box_mode.h"

#include "platform/toolkit/form.h"

namespace chenglan {

namespace {
struct Mode {
    std::vector<Control*> searchGroup;
    EditBox& keywordBox;
    EditBox& bigBox;
    Control& back;

    void enter() const
    {
        for (Control* control : searchGroup)
            control->setVisible(false);
        bigBox.setVisible(true);
        back.setVisible(true);
        keywordBox.setText(bigBox.text()); // runs the live search
        bigBox.setFocus();
    }

    void leave() const
    {
        for (Control* control : searchGroup)
            control->setVisible(true);
        bigBox.setVisible(false);
        back.setVisible(false);
        keywordBox.setText(bigBox.text()); // runs the live search
        keywordBox.setFocus();
    }
};
} // namespace

void bindBigSearchBoxMode(Form& window)
{
    std::vector<Control*> group;
    for (std::string_view name : SearchGroup)
        group.push_back(&window.control(name));
    const Mode mode{std::move(group), window.editBox("编辑框1"), window.editBox("编辑框2"),
                    window.control("返回")};

    // Each lambda holds its own copy of Mode, whose references point into window's controls, so
    // they stay valid only while those controls exist.
    window.button("大搜索框").clicked = [mode] { mode.enter(); };
    window.button("返回").clicked = [mode] { mode.leave(); };
}

} // namespace chenglan
