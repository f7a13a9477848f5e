// Figures for pages that misbehave, printed as one JSON object per line. Run under
// tests/support/with_recording_server.py, which routes the engine to the recording
// server whose paths give the hung pages and the window storm.
//   chenglan_bench_hostile hang RUNS       a search leaving a hung page, to its page
//                                          shown, beside the same after a well page,
//                                          and to a server that takes 3 s
//   chenglan_bench_hostile storm [--let]   the process tree's memory after a page's
//                                          60 window.open without a click; with --let
//                                          the page may open them, for comparison
#include "support/pane_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

using namespace chenglan;

namespace {

// This process and its descendants: the engine's zygotes and renderers.
std::vector<int> processTree()
{
    std::map<int, int> parentOf;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll(); // the name in parentheses may hold spaces
        parentOf[pid] = line.mid(line.lastIndexOf(')') + 2).split(' ').value(1).toInt();
    }
    const int self = int(QCoreApplication::applicationPid());
    std::vector<int> tree;
    for (const auto& [pid, parent] : parentOf) {
        int up = pid;
        for (int depth = 0; up > 1 && up != self && depth < 64; ++depth)
            up = parentOf.count(up) ? parentOf[up] : 0;
        if (up == self)
            tree.push_back(pid);
    }
    return tree;
}

double treePssMiB()
{
    long long kiB = 0;
    for (int pid : processTree()) {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& row : rollup.readAll().split('\n'))
            if (row.startsWith("Pss:"))
                kiB += row.simplified().split(' ').value(1).toLongLong();
    }
    return kiB / 1024.0;
}

QByteArray spread(std::vector<qint64> ms)
{
    std::sort(ms.begin(), ms.end());
    return QStringLiteral("{\"min\": %1, \"median\": %2, \"max\": %3, \"runs\": %4}")
        .arg(ms.front())
        .arg(ms[ms.size() / 2])
        .arg(ms.back())
        .arg(ms.size())
        .toUtf8();
}

// Until the page at `address` has loaded in the pane, with that title (which its
// renderer set): the address alone changes as soon as the load starts.
bool shown(PaneWindow& w, const QString& address, const QString& title)
{
    bool loaded = false;
    const QMetaObject::Connection watch =
        QObject::connect(w.page(), &QWebEnginePage::loadingChanged, [&](const QWebEngineLoadingInfo& info) {
            loaded = loaded || (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus &&
                                info.url() == QUrl(address));
        });
    const bool ok = waitUntil([&] { return loaded && w.page()->title() == title; });
    QObject::disconnect(watch);
    return ok;
}

int hang(int runs)
{
    // A host without TLS, remembered so after the warm-up: over TLS, a server that takes
    // 3 s would be taken for one that does not answer, and the figure would be TLS's.
    PaneWindow w;
    w.load(QStringLiteral("http://notls-live.test/v?word=warm-up"));
    if (!shown(w, QStringLiteral("http://notls-live.test/v?word=warm-up"), QStringLiteral("test page")))
        return 1;
    std::vector<qint64> afterWell, afterHung, beyondSlowServer;
    QElapsedTimer clock;
    for (int run = 0; run < runs; ++run) {
        const QString n = QString::number(run);
        // The same search, leaving a well page and leaving one that hung once shown.
        for (auto* into : {&afterWell, &afterHung, &beyondSlowServer}) {
            const bool well = into == &afterWell;
            w.load(well ? QStringLiteral("http://notls-live.test/v?word=well-") + n
                        : QStringLiteral("http://notls-live.test/hang-shown?run=") + n);
            if (!waitUntil([&] { return w.page()->title() == (well ? u"test page" : u"hanging"); }))
                return 1;
            letTimePass(500);
            const bool slow = into == &beyondSlowServer;
            const QString next = slow ? QStringLiteral("http://notls-live.test/slow?ms=3000&run=") + n
                                      : QStringLiteral("http://notls-live.test/v?word=next-%1%2")
                                            .arg(n, QLatin1String(well ? "w" : "h"));
            clock.start();
            w.load(next);
            if (!shown(w, next, slow ? QStringLiteral("slow") : QStringLiteral("test page")))
                return 1;
            into->push_back(clock.elapsed() - (slow ? 3000 : 0));
        }
    }
    std::printf("{\"search leaving a well page, to its page shown, ms\": %s}\n",
                spread(afterWell).constData());
    std::printf("{\"search leaving a hung page, to its page shown, ms\": %s}\n",
                spread(afterHung).constData());
    std::printf("{\"search leaving a hung page for a server taking 3 s, ms beyond the 3 s\": %s}\n",
                spread(beyondSlowServer).constData());
    return 0;
}

int storm(bool letThem)
{
    PaneWindow w;
    if (letThem)
        w.page()->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    if (!w.loadAndWait(QStringLiteral("http://storm.test/v?word=before")))
        return 1;
    letTimePass(3000); // the renderer settles
    const double before = treePssMiB();
    const auto processesBefore = processTree().size();
    QElapsedTimer clock;
    clock.start();
    w.load(QStringLiteral("http://storm.test/storm"));
    const bool ran = waitUntil([&] { return w.page()->title().startsWith(u"storm:"); }, 60000);
    const qint64 ranMs = clock.elapsed();
    letTimePass(8000); // what the opened windows load meanwhile counts too
    int windows = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        windows += top->isVisible() && top->objectName() == u"pageWindow"; // a page's browser window
    std::printf("{\"window storm (60 window.open, no click)\": {\"pages may open windows\": %s, "
                "\"the page's count\": \"%s\", \"script ran in ms\": %lld, \"windows open\": %d, "
                "\"processes\": [%zu, %zu], \"tree PSS MiB before\": %.1f, \"8 s after\": %.1f}}\n",
                letThem ? "true" : "false", ran ? qPrintable(w.page()->title()) : "(never finished)", ranMs,
                windows, processesBefore, processTree().size(), before, treePssMiB());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? argv[1] : "";
    int rc = 2;
    if (mode == "hang")
        rc = hang(argc > 2 ? std::max(1, std::atoi(argv[2])) : 5);
    else if (mode == "storm")
        rc = storm(argc > 2 && QByteArray(argv[2]) == "--let");
    else
        std::fprintf(stderr, "usage: %s hang RUNS | storm [--let]\n", argv[0]);
    std::fflush(stdout);
    // Windows a page opened may still be loading; the figures are out.
    std::_Exit(rc);
}
