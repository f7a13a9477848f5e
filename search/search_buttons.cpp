/*
 * Gives each row of the search table a button handler that builds the row's address from either
 * the keyword box or the stored keyword and points the pane at it; live search reuses runSearch.
 */
#include "search/search_buttons.h"

#include "platform/toolkit/form.h"
#include "search/current_keyword.h"
#include "search/navigate.h"

namespace chenglan {

void runSearch(const SearchEngine& engine, const EditBox& keywordBox, CurrentKeyword& keyword,
               HtmlViewer& pane)
{
    // Stored rows use whatever the last Fresh search or topic list left, which is empty if neither
    // has run yet.
    if (engine.source == KeywordSource::Fresh)
        keyword.replace(keywordBox.text());
    NavigateTo(pane, searchAddress(engine, keyword.text()));
}

void bindSearchButtons(Form& window, CurrentKeyword& keyword)
{
    EditBox& keywordBox = window.editBox("编辑框1");
    HtmlViewer& pane = window.htmlViewer("超文本浏览框1");
    for (const SearchEngine& engine : SearchEngineTable)
        window.button(engine.button).clicked = [&engine, &keywordBox, &keyword, &pane] {
            runSearch(engine, keywordBox, keyword, pane);
        };
}

} // namespace chenglan
