/*
 * Makes every change in the first edit box mirror into the second box and search at once with the
 * live engine; the second box's own handler also navigates, to that engine's address for its text.
 */
#include "search/live_search.h"

#include "platform/toolkit/form.h"
#include "search/current_keyword.h"
#include "search/navigate.h"
#include "search/search_buttons.h"

namespace chenglan {

void bindLiveSearch(Form& window, CurrentKeyword& keyword)
{
    EditBox& keywordBox = window.editBox("编辑框1");
    EditBox& bigBox = window.editBox("编辑框2");
    HtmlViewer& pane = window.htmlViewer("超文本浏览框1");

    keywordBox.textChanged = [&keywordBox, &bigBox, &keyword, &pane] {
        bigBox.setText(keywordBox.text()); // runs the big box's handler before returning
        keywordBox.setFocus();
        // One keystroke thus writes the pane's url twice, first from the big box's handler and
        // then here, where the box's text also becomes the current keyword.
        runSearch(liveSearchEngine(), keywordBox, keyword, pane);
    };

    bigBox.textChanged = [&bigBox, &pane] {
        bigBox.setFocus();
        const Text text = bigBox.text();
        NavigateTo(pane, searchAddress(liveSearchEngine(), text));
    };
}

} // namespace chenglan
