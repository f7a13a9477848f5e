// Prints what the program's check says of the renderers' sandbox, then what the engine
// itself says of the renderer it starts (its chrome://sandbox page), so that a test can
// hold the two against each other wherever it runs:
//   check: On|TurnedOff|Unavailable|RootRefused
//   engine: Layer 1 Sandbox <Namespace|None>; Seccomp-BPF sandbox <Yes|No>
#include "platform/pane/sandbox/renderer_sandbox.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>

using namespace chenglan;

int main(int argc, char** argv)
{
    const RendererSandbox sandbox = checkRendererSandbox(); // as the program does, before the toolkit
    const char* states[] = {"On", "TurnedOff", "Unavailable", "RootRefused"};
    std::printf("check: %s\n", states[int(sandbox.state)]);
    std::fflush(stdout);

    QApplication application(argc, argv);
    QWebEngineView view;
    view.resize(800, 600);
    view.show();
    // The page fills its table by script once loaded: asked until it has.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &view, [&view] {
        view.page()->toPlainText([](const QString& text) {
            const auto row = [&text](const char* name) {
                const auto found =
                    QRegularExpression(QStringLiteral("%1\\s+(\\S+)").arg(QLatin1String(name))).match(text);
                return found.hasMatch() ? found.captured(1) : QString();
            };
            if (row("Layer 1 Sandbox").isEmpty())
                return;
            std::printf("engine: Layer 1 Sandbox %s; Seccomp-BPF sandbox %s\n",
                        qPrintable(row("Layer 1 Sandbox")), qPrintable(row("Seccomp-BPF sandbox")));
            QCoreApplication::exit(0);
        });
    });
    poll.start(200);
    view.load(QUrl(QStringLiteral("chrome://sandbox")));
    QTimer::singleShot(60000, [] { QCoreApplication::exit(3); });
    return QApplication::exec();
}
