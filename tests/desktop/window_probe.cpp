// The main window as the program shows it, on the platform the program chooses, with a
// pane that only records: prints its size, its window state and the frame around it
// each time they change, so that a test can follow what a compositor makes of it where
// nothing else can be asked (mutter has no place to read a window's geometry from).
//   window_probe      prints "window WIDTH HEIGHT maximised|normal frame L T R B screen W H";
//                     ends when its standard input does
#include "platform/desktop/session_platform.h"
#include "platform/toolkit/toolkit.h"
#include "support/loaded_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <unistd.h>

using namespace chenglan;

int main(int argc, char** argv)
{
    Toolkit toolkit(argc, argv, choosePlatform().name);
    LoadedWindow loaded;
    QWidget* window = loaded.form->window();
    QString last;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
        const QSize screen = window->screen()->size();
        const QString now = QStringLiteral("window %1 %2 %3 frame %4 %5 %6 %7 screen %8 %9")
                                .arg(window->width())
                                .arg(window->height())
                                .arg(window->isMaximized() ? u"maximised" : u"normal")
                                .arg(frame.left())
                                .arg(frame.top())
                                .arg(frame.right())
                                .arg(frame.bottom())
                                .arg(screen.width())
                                .arg(screen.height());
        if (now != std::exchange(last, now)) {
            std::printf("%s\n", qPrintable(now));
            std::fflush(stdout);
        }
    });
    watch.start(20);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [] {
        char byte;
        if (read(STDIN_FILENO, &byte, 1) <= 0)
            QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
