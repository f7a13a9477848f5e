#include "platform/pane/tools/default_browser.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace chenglan {

namespace {
// xdg-open may run as long as the browser it started (a browser of its own, not a
// window of one running): an end later than this is the browser's, not a failure.
constexpr qint64 FailsWithinMs = 10'000;

const QString NoBrowser =
    QStringLiteral("没有找到默认浏览器，网页未能在浏览器中打开。请安装浏览器并在桌面设置中将其设为默认浏览器"
                   "（或安装 xdg-utils）。");
} // namespace

void openInDefaultBrowser(const QUrl& url, QObject* context, std::function<void(const QString& why)> failed)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(url))
            failed(NoBrowser);
        return;
    }
    // Qt's openUrl starts xdg-open and forgets it, and so reports success when xdg-open
    // finds no browser: the program watches it instead. Owned by the application, it
    // outlives the window; ended with the program, it takes no browser with it (xdg-open
    // runs the browser as a child of its own).
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    auto started = std::make_shared<QElapsedTimer>();
    const auto report = [context = QPointer(context), failed](const QString& why) {
        if (context)
            failed(why);
    };
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, report](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart) {
                             report(NoBrowser);
                             process->deleteLater();
                         }
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, report, started](int code, QProcess::ExitStatus status) {
                         if ((status != QProcess::NormalExit || code != 0) &&
                             started->elapsed() < FailsWithinMs)
                             report(NoBrowser);
                         process->deleteLater();
                     });
    started->start();
    process->start();
}

} // namespace chenglan
