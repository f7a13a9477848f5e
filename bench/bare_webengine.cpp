// A bare Qt WebEngine window, for comparison with the program: a line edit above a
// QWebEngineView, everything at Qt's defaults, and a navigation on every change of
// the text. What it shows on the screen, and when, is what Qt WebEngine itself does.
//
//   chenglan_bench_bare START_ADDRESS SEARCH_PREFIX [WIDTH HEIGHT]
// Shows a window titled "bare" at the screen's origin, loads START_ADDRESS, and loads
// SEARCH_PREFIX followed by the text on every change of the line edit, which has the
// focus.
#include <QApplication>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s START_ADDRESS SEARCH_PREFIX [WIDTH HEIGHT]\n", argv[0]);
        return 2;
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const QString prefix = QString::fromUtf8(argv[2]);
    const int width = argc > 4 ? std::atoi(argv[3]) : 1920;
    const int height = argc > 4 ? std::atoi(argv[4]) : 1080;

    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* edit = new QLineEdit;
    auto* view = new QWebEngineView;
    layout->addWidget(edit);
    layout->addWidget(view, 1);
    QObject::connect(edit, &QLineEdit::textChanged, view, [view, prefix](const QString& text) {
        view->setUrl(QUrl(prefix + text, QUrl::TolerantMode));
    });
    view->setUrl(QUrl(QString::fromUtf8(argv[1])));
    window.move(0, 0);
    window.resize(width, height);
    window.show();
    edit->setFocus();
    return app.exec();
}
