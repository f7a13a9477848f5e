// What a keystroke and a button press cost: through the real widgets (QTest events,
// then the event loop as the running program would turn it) and through the
// program's own handlers alone; and whether memory grows with the events.
// Runs on QT_QPA_PLATFORM=offscreen with a pane that counts navigations and keeps
// only the last address, so the pane itself never grows.
//
//   chenglan_bench_events [--reps N] [--json FILE]
#include "search/search_engine_table.h"
#include "support/loaded_window.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <unistd.h>
#include <vector>

using namespace chenglan;

namespace {

// Reads the second field of statm, the resident page count, and multiplies it by the page size. If
// the file cannot be read, both fields stay 0 and the result is 0.
long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// Uses glibc's mallinfo2: bytes in allocated blocks plus bytes in blocks malloc mapped separately.
long heapInUse()
{
    const struct mallinfo2 m = mallinfo2(); // blocks in use, the mapped large ones included
    return static_cast<long>(m.uordblks + m.hblkhd);
}

// One batch's figures: time and navigations per event, and memory growth scaled to a thousand
// events.
struct Rep {
    double microsPerEvent;
    double rssGrowthPer1000; // bytes
    double heapGrowthPer1000;
    double navigationsPerEvent;
};

// Takes the vector by value so sorting leaves the caller's order alone. An even count averages the
// two middle values, e.g. {1,3,5,7} gives (3+5)/2 = 4.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One batch of count events; the event loop runs to idle before each memory reading.
Rep runBatch(int count, const std::function<void(int)>& event, const RecordingPane& pane)
{
    // Drains pending events first so work queued earlier is not charged to this batch's time or
    // memory.
    QCoreApplication::processEvents();
    const long rssBefore = residentBytes(), heapBefore = heapInUse();
    const long long navBefore = pane.navigations;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
        event(i);
    const auto end = std::chrono::steady_clock::now();
    QCoreApplication::processEvents();
    // Scales growth to a thousand events: 10000 keystrokes give 10, so a 40960-byte RSS rise reads
    // as 4096 B/1000.
    const double perThousand = count / 1000.0;
    return {std::chrono::duration<double, std::micro>(end - start).count() / count,
            (residentBytes() - rssBefore) / perThousand, (heapInUse() - heapBefore) / perThousand,
            static_cast<double>(pane.navigations - navBefore) / count};
}

} // namespace

int main(int argc, char** argv)
{
    int reps = 5;
    QString jsonPath;
    // Options are read in name–value pairs. Unknown names are skipped together with their value,
    // and a trailing name without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray option = argv[i];
        if (option == "--reps")
            reps = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--json")
            jsonPath = QString::fromLocal8Bit(argv[i + 1]);
    }
    // Constructed after option parsing; the options left in argv are passed on to Qt as well.
    QApplication app(argc, argv);

    // LastOnly makes the pane keep only the latest address, so its own memory does not grow with
    // navigations.
    const LoadedWindow loaded(RecordingPane::Keep::LastOnly); // the pane stays the same size
    if (!loaded.activate()) {
        std::fprintf(stderr, "bench_events: the window never became active\n");
        return 1;
    }
    Form* form = loaded.form.get();
    const RecordingPane* pane = loaded.pane;

    QLineEdit* keywordBox = loaded.edit("编辑框1");
    // The handler the form runs on a text change. Calling it directly measures the program's code
    // without widgets or the event loop.
    const Handler& typedHandler = form->editBox("编辑框1").textChanged;
    std::vector<QWidget*> buttons;
    std::vector<const Handler*> clickHandlers;
    // One button per table entry; buttons and clickHandlers share indexes, so entry k's widget and
    // handler sit at the same position.
    for (const SearchEngine& engine : SearchEngineTable) {
        buttons.push_back(loaded.widget(engine.button));
        clickHandlers.push_back(&form->button(engine.button).clicked);
    }
    // Events cycle through the buttons: with n engines, event i uses button i mod n.
    const int buttonCount = static_cast<int>(buttons.size());

    constexpr int Keystrokes = 10000, Clicks = 1000;
    struct Batch {
        const char* name;
        int count;
        std::function<void(int)> event;
    };
    const std::vector<Batch> batches = {
        // Typing then erasing one letter keeps the text short; each is a real edit.
        {"keystroke_widgets", Keystrokes,
         [&](int i) {
             // Even events type and odd ones erase, so the text returns to its length every two
             // events; 10000 is even, so each batch ends where it began.
             if (i % 2 == 0)
                 QTest::keyClick(keywordBox, 'a');
             else
                 QTest::keyClick(keywordBox, Qt::Key_Backspace);
             QCoreApplication::processEvents(); // repaints and whatever else the edit posted
         }},
        {"click_widgets", Clicks,
         [&](int i) {
             QTest::mouseClick(buttons[static_cast<size_t>(i % buttonCount)], Qt::LeftButton);
             QCoreApplication::processEvents();
         }},
        {"keystroke_handler", Keystrokes, [&](int) { typedHandler(); }},
        {"click_handler", Clicks, [&](int i) { (*clickHandlers[static_cast<size_t>(i % buttonCount)])(); }},
    };

    QJsonObject results;
    for (const Batch& batch : batches) {
        // The first batch of each kind is run and thrown away, so one-time allocations do not
        // count against the measured reps.
        runBatch(batch.count, batch.event, *pane); // warm-up: caches fill once, not counted
        std::vector<double> micros, rss, heap;
        double navs = 0;
        for (int r = 0; r < reps; ++r) {
            const Rep rep = runBatch(batch.count, batch.event, *pane);
            micros.push_back(rep.microsPerEvent);
            rss.push_back(rep.rssGrowthPer1000);
            heap.push_back(rep.heapGrowthPer1000);
            // Overwritten each rep, so the last rep's navigations per event is the one reported.
            navs = rep.navigationsPerEvent;
        }
        // Builds median, min, max and every run's value for one measured figure.
        auto summary = [](const std::vector<double>& v) {
            return QJsonObject{{QStringLiteral("median"), median(v)},
                               {QStringLiteral("min"), *std::min_element(v.begin(), v.end())},
                               {QStringLiteral("max"), *std::max_element(v.begin(), v.end())},
                               {QStringLiteral("runs"), QJsonArray::fromVariantList([&v] {
                                    QVariantList l;
                                    for (double x : v)
                                        l.append(x);
                                    return l;
                                }())}};
        };
        results[QString::fromLatin1(batch.name)] =
            QJsonObject{{QStringLiteral("events"), batch.count},
                        {QStringLiteral("navigations_per_event"), navs},
                        {QStringLiteral("us_per_event"), summary(micros)},
                        {QStringLiteral("rss_growth_bytes_per_1000"), summary(rss)},
                        {QStringLiteral("heap_growth_bytes_per_1000"), summary(heap)}};
        std::printf("%-18s %6d events x %d: %8.3f us/event (min %.3f, max %.3f), %.1f navigations/event, "
                    "RSS growth %+.0f B/1000 (min %+.0f, max %+.0f), heap in use %+.0f B/1000\n",
                    batch.name, batch.count, reps, median(micros),
                    *std::min_element(micros.begin(), micros.end()),
                    *std::max_element(micros.begin(), micros.end()), navs, median(rss),
                    *std::min_element(rss.begin(), rss.end()), *std::max_element(rss.begin(), rss.end()),
                    median(heap));
        std::fflush(stdout);
    }

    // A megabyte pasted into the keyword box, its live search, and one button with it.
    QString megabyte;
    // Appends the pattern until the QString holds at least 1 << 20 UTF-16 units; the last
    // character is a surrogate pair and counts as two.
    while (megabyte.size() < (1 << 20))
        megabyte += QStringLiteral("澄览 ab&#%\U0001F600");
    std::vector<double> pasteMillis;
    // Runs reps + 1 times; the extra first run is the warm-up dropped below.
    for (int r = 0; r <= reps; ++r) {
        // The clipboard is filled and its events processed before the clock starts, so only the
        // paste and the click are timed.
        keywordBox->clear();
        QApplication::clipboard()->setText(megabyte);
        QCoreApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        QTest::keyClick(keywordBox, Qt::Key_V, Qt::ControlModifier);
        // Uses the second engine button, so the table must hold at least two engines.
        QTest::mouseClick(buttons[1], Qt::LeftButton);
        const auto end = std::chrono::steady_clock::now();
        if (r > 0) // the first is the warm-up
            pasteMillis.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    results[QStringLiteral("paste_1mb_ms")] =
        QJsonObject{{QStringLiteral("median"), median(pasteMillis)},
                    {QStringLiteral("min"), *std::min_element(pasteMillis.begin(), pasteMillis.end())},
                    {QStringLiteral("max"), *std::max_element(pasteMillis.begin(), pasteMillis.end())}};
    std::printf(
        "%-18s 1 MB x %d: %8.1f ms (min %.1f, max %.1f) for the paste, its live search and one button\n",
        "paste_1mb", reps, median(pasteMillis), *std::min_element(pasteMillis.begin(), pasteMillis.end()),
        *std::max_element(pasteMillis.begin(), pasteMillis.end()));

    // The length of the one address the pane kept, the last navigation's.
    results[QStringLiteral("pane_last_address_bytes")] = static_cast<double>(pane->last.size());
    results[QStringLiteral("rss_end_bytes")] = static_cast<double>(residentBytes());

    // The JSON is written only when --json was given; a file that cannot be opened ends the run
    // with 1 after the figures were printed.
    if (!jsonPath.isEmpty()) {
        QFile out(jsonPath);
        if (!out.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "bench_events: cannot write %s\n", qPrintable(jsonPath));
            return 1;
        }
        out.write(QJsonDocument(results).toJson());
    }
    return 0;
}
