/*
 * Binds the main window's life-cycle handlers. On creation it sets the skin, focuses the keyword
 * box, sizes the browser to the window and seeds the keyword from the box. Closing needs the
 * user's yes, and destruction does nothing.
 */
#include "app/lifecycle.h"

#include "platform/toolkit/form.h"
#include "platform/toolkit/message_box.h"
#include "platform/toolkit/skin.h"
#include "search/current_keyword.h"

namespace chenglan {

void bindLifecycle(Form& window, CurrentKeyword& keyword)
{
    // Captures window and keyword by reference, so both must outlive any call of this handler.
    window.created = [&window, &keyword] {
        setSkinStyle(2);
        EditBox& keywordBox = window.editBox("编辑框1");
        keywordBox.setFocus();
        // Replaced by the layout straight after; never seen.
        const int W = window.width();
        const int H = window.height();
        window.control("超文本浏览框1").move({.width = W - 14, .height = H});
        keyword.replace(keywordBox.text());
    };

    window.canBeClosed = [] {
        const int answer = messageBox(textFromUtf8("您确定要退出《澄览》吗?\r\n"), MessageYesNoInformation,
                                      textFromUtf8("提醒:"));
        return answer == MessageYes;
    };

    window.willBeDestroyed = [] {};
}

} // namespace chenglan
