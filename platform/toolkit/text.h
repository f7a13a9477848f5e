#pragma once

#include <string>
#include <string_view>

namespace chenglan {

// A text as the program holds it: 8-bit bytes in GB18030, the superset of GBK that
// gives every GBK character GBK's own bytes. The empty text also stands for "absent".
// A value type: each text has one owner and is released when that owner goes.
using Text = std::string;

// Compiled-in tables are written in UTF-8 source; these cross between the two.
Text textFromUtf8(std::string_view utf8);
std::string utf8FromText(std::string_view text);

} // namespace chenglan
