#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QObject;

namespace chenglan {

// Hands the address to the desktop's default browser, as `xdg-open` (or, where there is
// none, Qt's own search for a browser) finds it. Where nothing takes it, `failed` runs
// with why, in Chinese, unless `context` is gone by then.
void openInDefaultBrowser(const QUrl& url, QObject* context, std::function<void(const QString& why)> failed);

} // namespace chenglan
