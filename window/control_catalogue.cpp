/*
 * Lists the main window's 26 controls. Each entry has a lookup name, a kind, a stored left, top,
 * width and height, whether it starts shown, its caption, and optional font and extra settings.
 * The layout and search-mode code find controls by these names, not by array position.
 */
#include "window/control_catalogue.h"

namespace chenglan {

using enum ControlKind;
using enum Initially;

const std::array<ControlDefinition, 26> ControlCatalogue = {{
    {"超级链接框1", HyperLinker, 1032, 24, 32, 24, Shown, ""},
    {"组合框5", ComboBox, 932, 2, 80, 20, Shown, "在线词典"},
    {"组合框6", ComboBox, 855, 2, 80, 20, Shown, "写作网站"},
    {"组合框3", ComboBox, 777, 2, 80, 20, Shown, "自由撰稿"},
    {"组合框4", ComboBox, 700, 2, 80, 20, Shown, "学生作文"},
    {"组合框2", ComboBox, 623, 2, 80, 20, Shown, "文学创作"},
    {"组合框1", ComboBox, 546, 2, 80, 20, Shown, "博览群书"},
    {"返回", Button, 986, 0, 32, 24, Hidden, "返回", {.songTiPixels = 20}},
    {"大搜索框", Button, 468, 0, 78, 24, Shown, "大搜索框"},
    {"编辑框2",
     EditBox,
     0,
     0,
     986,
     74,
     Hidden,
     "",
     {.songTiPixels = 48, .plainBorder = true},
     {.name = "大搜索框关键词"}},
    {"百度文库", Button, 702, 48, 78, 24, Shown, "百度文库"},
    {"百度国学", Button, 858, 22, 78, 24, Shown, "百度国学"},
    {"谷歌学术", Button, 936, 22, 78, 24, Shown, "Google学术"},
    {"新浪", Button, 624, 48, 78, 24, Shown, "新  浪"},
    {"中搜", Button, 546, 48, 78, 24, Shown, "中  搜"},
    {"微软", Button, 468, 48, 78, 24, Shown, "微  软"},
    {"SOSO搜搜", Button, 390, 25, 78, 24, Shown, "SOSO搜搜"},
    {"搜狐", Button, 312, 25, 78, 24, Shown, "搜  狐"},
    {"文档搜索", Button, 780, 22, 78, 24, Shown, "百度文档"},
    {"网易", Button, 234, 25, 78, 24, Shown, "网   易"},
    {"雅虎", Button, 156, 25, 78, 24, Shown, "雅   虎"},
    {"谷歌", Button, 78, 25, 78, 24, Shown, "Google"},
    {"标签1", Label, 0, -2, 74, 24, Shown, "关键词", {.songTiPixels = 12}, {.captionOf = "编辑框1"}},
    {"超文本浏览框1", HtmlViewer, -1, 72, 1022, 776, Shown, "", {}, {.name = "网页"}},
    {"百度", Button, 0, 25, 78, 24, Shown, "百   度"},
    {"编辑框1", EditBox, 76, 0, 392, 24, Shown, ""},
}};

} // namespace chenglan
