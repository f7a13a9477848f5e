#pragma once

#include <QString>
#include <QWebEnginePage>
#include <QtGlobal>
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

namespace chenglan {

class ProgramNavigation;

// What a page asks to use. Qt 6.8 names it QWebEnginePermission's type, and adds the
// clipboard and the local fonts; Qt 6.4 names it QWebEnginePage::Feature.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
using PageFeature = QWebEnginePermission::PermissionType;
#else
using PageFeature = QWebEnginePage::Feature;
#endif

// A page asking to show notifications, know the location, use the camera or the
// microphone, share the screen, lock the mouse, read the clipboard or the local fonts
// is asked about by the name of its site, in a panel over the page, with 否 as the
// default. The answer holds for that site and feature until the program ends; nothing
// is written anywhere. (Qt 6.4 itself remembers no answer: it asks again on every
// request.) The page waits for the answer, the program does not: requests for the
// same site and feature made meanwhile get the same answer, and while a navigation
// the program started is open, what it leaves is refused unasked (not remembered).
void askBeforeGrantingFeatures(QWebEnginePage& page, const ProgramNavigation& navigation);

// "使用你的摄像头": what the page wants, as the question names it.
QString featureText(PageFeature feature);

} // namespace chenglan
