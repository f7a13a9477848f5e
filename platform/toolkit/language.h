#pragma once

#include <string>
#include <string_view>

namespace chenglan {

// The program speaks Chinese: Traditional where the user's locale is Traditional
// Chinese, Simplified everywhere else.
enum class Chinese { Simplified, Traditional };
Chinese chineseFor(std::string_view userLocale); // a locale name such as "zh_TW.UTF-8"

// What pages are asked for, best first, as an Accept-Language header: the program's
// Chinese, then the user's own language where it is another one.
std::string acceptLanguageFor(std::string_view userLocale);

// From now on Qt's own texts (dialog buttons, menus) and the web engine's are in the
// program's Chinese, where their translations are installed; without them Qt's
// built-in texts remain. Needs the toolkit started.
void speakChinese();

// The user's locale name, as the system gives it.
std::string userLocale();

} // namespace chenglan
