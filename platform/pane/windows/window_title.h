#pragma once

#include <QString>

namespace chenglan {

struct ShownAddress;

// A page window's title: the page's title, or its host while it has none, followed by
// " - 澄览". The page's part is one line of reasonable length, without the controls that
// turn text around, and in directional isolates, so that nothing in it can turn the
// program's name around or make the title read as the main window's ("澄览").
QString pageWindowTitle(const QString& pageTitle, const ShownAddress& address);

} // namespace chenglan
