#pragma once

#include <QString>
#include <QWebEnginePage>

class QWidget;

namespace chenglan {

// A page asking to show notifications, know the location, use the camera or the
// microphone, share the screen or lock the mouse is asked about by the name of its
// site, with 否 as the default. The answer holds for that site and feature until the
// program ends; nothing is written anywhere. (Qt 6.4 itself remembers no answer: it
// asks again on every request.)
void askBeforeGrantingFeatures(QWebEnginePage& page, QWidget& dialogParent);

// "使用你的摄像头": what the page wants, as the question names it.
QString featureText(QWebEnginePage::Feature feature);

} // namespace chenglan
