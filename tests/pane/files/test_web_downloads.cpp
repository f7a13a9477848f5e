/*
 * Tests how the web pane saves files. Each case drives a PaneWindow against the recording server
 * and answers the file and yes/no questions through a fresh ScriptedPaneQuestions. It then checks
 * the proposed paths, the download window's labels and what is left on disk. The helpers read
 * files, folders and labels without failing when something is absent, so waitUntil can keep
 * polling them. One case reruns this same executable with --download-then-quit, which main routes
 * to downloadThenQuit before any test runs.
 */
#include "platform/toolkit/language.h"
#include "platform/toolkit/message_box.h"
#include "platform/toolkit/text_codec.h"
#include "support/pane_window.h"
#include "support/recording_log.h"
#include "support/scripted_questions.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace chenglan;

// Files the pane saves: where the user says, whole or not at all.
namespace {
// The bytes the recording server sends for an attachment of this size.
QByteArray pattern(int size)
{
    // Byte i is i mod 251, so the bytes run 0 to 250 and start again at byte 251; a truncated file
    // never compares equal to the full pattern.
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, so a wait on its contents keeps polling rather
    // than failing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesIn(const QString& dir)
{
    // Hidden files count too and names come sorted, so comparisons with exact lists don't depend
    // on directory order and a leftover dotfile still shows.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QString downloadFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QString textOf(QWidget* window, const char* name)
{
    // With no label of that object name the text is empty, and the comparisons simply fail.
    auto* label = window->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

QWidget* downloadWindow()
{
    // cleanup's loop stops only once this gives null.
    return shownWindow(QStringLiteral("downloadWindow"));
}

// After each case the page's url is compared with fetched(Links), to show that a download never
// replaced the page.
const QString Links = QStringLiteral("http://dl.test/page/links");
const QString ExitQuestion = QStringLiteral("您确定要退出《澄览》吗?\r\n");

// The child process of quittingWhileDownloadingLeavesNothing: starts a long download
// into `dir` and ends the program, as the user does, once its data is arriving.
int downloadThenQuit(const QString& dir)
{
    // Runs in the child process, on the QApplication main has already built; the exit question is
    // scripted to be answered Yes once.
    speakChinese();
    ScriptedPaneQuestions questions;
    questions.saveAs = [&](const QString&) { return dir + QStringLiteral("/big.bin"); };
    PaneWindow w;
    w.exitQuestion.answers = {MessageYes};
    w.load(QStringLiteral("http://quit.test/attach/big.bin?size=8000000&delay=0.05"));
    // Exit 2: the partial file big.bin.download never appeared, so quitting would test nothing.
    if (!waitUntil([&] { return QFile::exists(dir + QStringLiteral("/big.bin.download")); }))
        return 2;
    // Queued with zero delay, so the close happens inside the message loop that exec starts next.
    QTimer::singleShot(0, w.window(), [&w] { w.window()->close(); });
    QApplication::exec();
    // Exit 0 only if exactly one exit question was asked and it had the program's text; otherwise
    // 3.
    const bool asked =
        w.exitQuestion.asked.size() == 1 && fromText(w.exitQuestion.asked[0].text) == ExitQuestion;
    return asked ? 0 : 3;
}
} // namespace

class TestWebDownloads : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedPaneQuestions> questions;

  private slots:
    void initTestCase()
    {
        // Without RECORDING_LOG the whole run stops here, before any case.
        QVERIFY2(!qEnvironmentVariableIsEmpty("RECORDING_LOG"), "run through with_recording_server.py");
        speakChinese(); // as the program's toolkit does before the engine starts
    }

    // A fresh recorder for each case, so every count and list checked below starts empty.
    void init() { questions = std::make_unique<ScriptedPaneQuestions>(); }

    void cleanup()
    {
        // Windows of their own, which outlive the main window: a running download ends.
        while (QWidget* window = downloadWindow())
            window->close();
        questions.reset();
    }

    void anAttachmentIsSavedWhereTheUserSays()
    {
        PaneWindow w;
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("报告 第一版.txt"));
        questions->saveAs = [&](const QString&) { return target; };
        QVERIFY(w.loadAndWait(Links));
        w.eval(QStringLiteral("document.getElementById('attachment').click(); 0"));

        // The dialog is asked once with the server's name, and is answered with a different name
        // that holds a space.
        QVERIFY(waitUntil([&] { return questions->proposedSaves.size() == 1; }));
        // The server's name, in the user's download folder.
        QCOMPARE(questions->proposedSaves[0], QDir(downloadFolder()).filePath(QStringLiteral("报告.txt")));
        QWidget* window = nullptr;
        QVERIFY(waitUntil([&] { return (window = downloadWindow()); }));
        QVERIFY(waitUntil([&] { return textOf(window, "status") == u"下载完成"; }));
        // The title and the saved file use the user's name, not the server's.
        QCOMPARE(window->windowTitle(), QStringLiteral("下载完成 - 报告 第一版.txt"));
        // 3000 bytes over 1024 is 2.93, shown to one decimal as 2.9 KB for both counts.
        QCOMPARE(textOf(window, "bytes"), QStringLiteral("已下载 2.9 KB，共 2.9 KB"));
        QCOMPARE(contentsOf(target), pattern(3000));
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("报告 第一版.txt")});
        QCOMPARE(w.page()->url(), QUrl(fetched(Links))); // the page stays
        // Closing the download window must not count toward the application's quit on the last
        // window.
        QVERIFY(!window->testAttribute(Qt::WA_QuitOnClose));

        window->findChild<QPushButton*>(QStringLiteral("openFolder"))->click();
        // Open Folder reports the folder of the saved file, not the download folder.
        QCOMPARE(questions->foldersOpened, QStringList{dir.path()});
        // QPointer turns null only when the widget is deleted, so the wait proves that Escape
        // destroyed the window rather than just hiding it.
        const QPointer<QWidget> finished = window;
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(waitUntil([&] { return !finished; })); // closed, and gone
    }

    void aDownloadThatDoesNotFinishLeavesNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("howItEnds");
        QTest::addColumn<QString>("status");
        // Long enough to be running when the test acts; 4000000 / 1048576 is 3.81, the "3.8 MB"
        // total checked below.
        const QString slow = QStringLiteral("http://dl.test/attach/big.bin?size=4000000&delay=0.05");
        QTest::newRow("cancelled in the file dialog")
            << QStringLiteral("http://dl.test/attach/big.bin?size=3000") << "dialog" << QString();
        QTest::newRow("取消 midway") << slow << "cancel" << QStringLiteral("已取消下载");
        QTest::newRow("its window closed midway") << slow << "close" << QString();
        // The engine starts it again five times before it gives up: one question all the same.
        QTest::newRow("the connection drops")
            << QStringLiteral("http://dl.test/attach/big.bin?size=1000000&fail=1") << "drop"
            << QStringLiteral("下载失败：服务器传来的数据不完整");
    }

    // Each row starts a download from the Links page and ends it a different way, then requires an
    // empty folder, a single proposal and an unchanged page.
    void aDownloadThatDoesNotFinishLeavesNothing()
    {
        QFETCH(QString, address);
        QFETCH(QString, howItEnds);
        QFETCH(QString, status);
        PaneWindow w;
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("big.bin"));
        // Only the "dialog" row answers empty, which counts as cancelling.
        questions->saveAs = [&](const QString&) { return howItEnds == u"dialog" ? QString() : target; };
        QVERIFY(w.loadAndWait(Links));
        w.load(address);
        QVERIFY(waitUntil([&] { return questions->proposedSaves.size() == 1; }));

        if (howItEnds == u"dialog") {
            // A second's wait shows that no download window appears late.
            letTimePass(1000);
            QVERIFY(!downloadWindow());
        } else {
            QWidget* window = nullptr;
            QVERIFY(waitUntil([&] { return (window = downloadWindow()); }));
            if (howItEnds == u"cancel" || howItEnds == u"close") {
                // The partial file, the total and a speed line must all be showing before the test
                // cancels or closes, so the ending comes midway.
                QVERIFY(waitUntil([&] { return QFile::exists(target + QStringLiteral(".download")); }));
                QVERIFY(waitUntil([&] { return textOf(window, "bytes").endsWith(u"，共 3.8 MB"); }));
                QVERIFY(waitUntil([&] { return textOf(window, "speed").startsWith(u"速度 "); }));
                if (howItEnds == u"cancel")
                    window->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
                else
                    window->close();
            }
            // The close and dialog rows check no status; on failure the message prints what the
            // label did say.
            if (!status.isEmpty())
                QVERIFY2(waitUntil([&] { return textOf(window, "status") == status; }),
                         qPrintable(textOf(window, "status")));
        }
        // Every ending must remove the partial file and leave no target, so the folder ends empty.
        QVERIFY2(waitUntil([&] { return filesIn(dir.path()).isEmpty(); }),
                 qPrintable(filesIn(dir.path()).join(u' ')));
        // Still a single proposal for the dropped connection, although the engine retries it.
        QCOMPARE(questions->proposedSaves.size(), 1);
        QCOMPARE(w.page()->url(), QUrl(fetched(Links)));
    }

    void anExistingFileIsReplacedOnlyWhenTheUserSaysSo_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("no, then give up") << false;
        QTest::newRow("yes") << true;
    }

    void anExistingFileIsReplacedOnlyWhenTheUserSaysSo()
    {
        QFETCH(bool, replace);
        PaneWindow w;
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("x.bin"));
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the user's own file");
        }
        // Asked again after No; the second time the user gives up.
        questions->saveAs = [&](const QString&) {
            // The first proposal gets the target; any later one gets the empty answer, which gives
            // up.
            return questions->proposedSaves.size() == 1 ? target : QString();
        };
        questions->yesNo = [&](const Question&) { return replace; };
        QVERIFY(w.loadAndWait(Links));
        w.load(QStringLiteral("http://dl.test/attach/x.bin?size=2000000&delay=0.05"));

        QVERIFY(waitUntil([&] { return questions->yesNoAsked.size() == 1; }));
        // Asked once, with the file's name in quotes.
        QCOMPARE(questions->yesNoAsked[0].text, QStringLiteral("“x.bin”已存在。\n要替换它吗？"));
        if (!replace) {
            QVERIFY(waitUntil([&] { return questions->proposedSaves.size() == 2; }));
            QCOMPARE(questions->proposedSaves[1], target); // the dialog comes back where the user was
            letTimePass(1000);
            // After No and then giving up, the user's file is untouched and nothing else was
            // written.
            QCOMPARE(contentsOf(target), QByteArray("the user's own file"));
            QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("x.bin")});
            return;
        }
        // The old file stays whole until the new one is complete.
        QVERIFY(waitUntil([&] { return QFile::exists(target + QStringLiteral(".download")); }));
        // Checked while the partial file exists, so these are the old contents seen mid-download.
        QCOMPARE(contentsOf(target), QByteArray("the user's own file"));
        QVERIFY(waitUntil([&] { return contentsOf(target).size() == 2000000; }));
        QCOMPARE(contentsOf(target), pattern(2000000));
        // Afterwards x.bin is the only file, with no partial file left beside it.
        QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("x.bin")});
    }

    void twoDownloadsCannotShareAName()
    {
        PaneWindow w;
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("same.bin"));
        questions->saveAs = [&](const QString&) {
            // The target for the first two proposals and empty for the third, which ends the
            // second download.
            return questions->proposedSaves.size() <= 2 ? target : QString();
        };
        QVERIFY(w.loadAndWait(Links));
        // Long enough to be running when the second asks, short enough for TLS on a loaded machine.
        w.load(QStringLiteral("http://dl.test/attach/same.bin?size=2000000&delay=0.05"));
        QVERIFY(waitUntil([&] { return QFile::exists(target + QStringLiteral(".download")); }));
        // Asked while the first download's partial file exists, so the name is already taken.
        w.load(QStringLiteral("http://dl.test/attach/same.bin?size=10"));
        QVERIFY(waitUntil([&] { return questions->told.size() == 1; }));
        QCOMPARE(questions->told[0].text, QStringLiteral("“same.bin”正在下载中，请换一个文件名。"));
        QVERIFY(
            waitUntil([&] { return questions->proposedSaves.size() == 3; })); // asked again, then given up
        // The first download still completes intact despite the clash.
        QVERIFY(waitUntil([&] { return contentsOf(target) == pattern(2000000); }));
    }

    void theContextMenuSavesTheSameWay_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("proposedName");
        QTest::newRow("保存链接") << "attachment" << QStringLiteral("保存链接") << QStringLiteral("报告.txt");
        QTest::newRow("保存图片") << "img" << QStringLiteral("保存图片") << QStringLiteral("pixel.png");
    }

    // Right-clicks an element, picks the named menu entry and checks that it leads to the same
    // save dialog, with the same proposed path, as a click would.
    void theContextMenuSavesTheSameWay()
    {
        QFETCH(QString, element);
        QFETCH(QString, entry);
        QFETCH(QString, proposedName);
        PaneWindow w;
        QVERIFY(w.loadAndWait(Links));
        // The element's centre as "x,y", e.g. "120,45"; value() gives an empty string, read as 0,
        // for any part that doesn't come back.
        const QStringList xy =
            w.eval(QStringLiteral("(function () { var r = document.getElementById('%1')"
                                  ".getBoundingClientRect(); return Math.round(r.x + r.width / 2)"
                                  " + ',' + Math.round(r.y + r.height / 2); })()")
                       .arg(element))
                .toString()
                .split(u',');
        w.click({xy.value(0).toInt(), xy.value(1).toInt()}, Qt::RightButton);
        QMenu* menu = nullptr;
        QVERIFY(waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
        QAction* save = nullptr;
        // The last action with the entry's text wins; if none matches, save stays null and the
        // check below fails.
        for (QAction* action : menu->actions())
            if (action->text() == entry)
                save = action;
        // The menu is closed before triggering, so the save runs with no popup open.
        menu->close();
        QVERIFY(save);
        save->trigger();
        QVERIFY(waitUntil([&] { return !questions->proposedSaves.isEmpty(); }));
        // The proposal is the download folder plus the link's or the image's own file name.
        QCOMPARE(questions->proposedSaves, QStringList{QDir(downloadFolder()).filePath(proposedName)});
    }

    void aPageDownloadsByItselfOnlyOnce()
    {
        PaneWindow w;
        QVERIFY(w.loadAndWait(Links));
        const auto byScript = [&] {
            w.eval(QStringLiteral("document.getElementById('attachment').click(); 0"));
        };
        // The first asks where to save. The next are refused, and the user is asked about
        // the site once; No holds.
        byScript();
        QVERIFY(waitUntil([&] { return questions->proposedSaves.size() == 1; }));
        // Three more script clicks lead to a single site question between them.
        for (int time = 0; time < 3; ++time)
            byScript();
        QVERIFY(waitUntil([&] { return questions->yesNoAsked.size() == 1; }));
        QCOMPARE(questions->yesNoAsked[0].title, QStringLiteral("此网页想下载多个文件"));
        QCOMPARE(questions->yesNoAsked[0].text,
                 QStringLiteral("网站 dl.test 想自动下载多个文件。\n是否允许？"));
        byScript();
        letTimePass(1000);
        // Once No has been given, a further script click neither downloads nor asks.
        QCOMPARE(questions->proposedSaves.size(), 1);
        QCOMPARE(questions->yesNoAsked.size(), 1);
        // The user's click downloads all the same.
        const QStringList xy =
            w.eval(QStringLiteral("(function () { var r = document.getElementById('attachment')"
                                  ".getBoundingClientRect(); return Math.round(r.x + r.width / 2)"
                                  " + ',' + Math.round(r.y + r.height / 2); })()"))
                .toString()
                .split(u',');
        // A real mouse click at the link's centre, not a script click.
        w.click({xy.value(0).toInt(), xy.value(1).toInt()});
        QVERIFY(waitUntil([&] { return questions->proposedSaves.size() == 2; }));
        // After a search the page starts afresh; Yes lets the site's downloads through.
        questions->yesNo = [](const Question&) { return true; };
        // Reloading resets the site's state: the first script click after it reaches the save
        // dialog without asking.
        QVERIFY(w.loadAndWait(Links));
        byScript();
        QVERIFY(waitUntil([&] { return questions->proposedSaves.size() == 3; }));
        byScript();
        // The second script click asks again and is answered Yes by the scripted yesNo; the third
        // and fourth script clicks each reach the save dialog.
        QVERIFY(waitUntil([&] { return questions->yesNoAsked.size() == 2; }));
        byScript();
        QVERIFY(waitUntil([&] { return questions->proposedSaves.size() == 4; }));
        byScript();
        QVERIFY(waitUntil([&] { return questions->proposedSaves.size() == 5; }));
    }

    void aSlowAnswerIsNoHungPage()
    {
        // The engine waits inside the question for its answer, and answers nothing else
        // meanwhile: the search that led to the download must not take it for a hang.
        PaneWindow w;
        QTemporaryDir dir;
        questions->saveAs = [&](const QString&) {
            // Holds the answer back for 2500 ms.
            letTimePass(2500); // the user looks for a folder
            return dir.filePath(QStringLiteral("slow.bin"));
        };
        QVERIFY(w.loadAndWait(Links));
        // Any renderer termination during the whole wait would land in this spy.
        QSignalSpy ended(w.page(), &QWebEnginePage::renderProcessTerminated);
        w.load(QStringLiteral("http://dl.test/attach/slow.bin?size=5000"));
        QVERIFY(
            waitUntil([&] { return contentsOf(dir.filePath(QStringLiteral("slow.bin"))) == pattern(5000); }));
        letTimePass(1500);
        // No renderer ended, even 1.5 seconds after the file was complete.
        QVERIFY(ended.isEmpty());
        QCOMPARE(questions->proposedSaves.size(), 1);
        // The server saw the request only once, so the slow answer caused no second fetch.
        QCOMPARE(countOf(QStringLiteral("GET https://dl.test/attach/slow.bin?size=5000")), 1);
    }

    void quittingWhileDownloadingLeavesNothing()
    {
        QTemporaryDir dir;
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The same executable, which main sends to downloadThenQuit when given these two
        // arguments.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--download-then-quit"), dir.path()});
        // Allows up to two minutes for the child to download, ask and quit.
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0); // 2: the download never got going; 3: not the exit question
        // The quit left neither the partial file nor a truncated big.bin.
        QCOMPARE(filesIn(dir.path()), QStringList());
    }

    // --- Documents ----------------------------------------------------------------

    void pdfsShowInThePaneOtherDocumentsDownload_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shown");
        QTest::newRow("pdf") << "doc.pdf" << true;
        // The .doc, .ppt, .xls and .zip rows each expect a save dialog rather than a page.
        for (const char* name : {"report.doc", "report.ppt", "report.xls", "report.zip"})
            QTest::newRow(name) << QString::fromLatin1(name) << false;
    }

    // A pdf address shows in the pane; the other documents leave the page on Links and propose a
    // save.
    void pdfsShowInThePaneOtherDocumentsDownload()
    {
        QFETCH(QString, name);
        QFETCH(bool, shown);
        PaneWindow w;
        QVERIFY(w.loadAndWait(Links));
        const QString address = QStringLiteral("http://doc.test/files/") + name;
        w.load(address);
        if (!shown) {
            // A document that downloads proposes its own name in the download folder, and the page
            // stays on Links.
            QVERIFY(waitUntil([&] { return !questions->proposedSaves.isEmpty(); }));
            QCOMPARE(questions->proposedSaves, QStringList{QDir(downloadFolder()).filePath(name)});
            QCOMPARE(w.page()->url(), QUrl(fetched(Links)));
            return;
        }
        // Shown means the pane's url is the document's and the page holds an embed of type
        // application/pdf.
        QVERIFY(waitUntil([&] {
            return w.page()->url() == QUrl(fetched(address)) &&
                   w.eval(QStringLiteral("String(document.querySelector('embed') && "
                                         "document.querySelector('embed').type)"))
                           .toString() == u"application/pdf";
        }));
        QCOMPARE(w.eval(QStringLiteral("navigator.pdfViewerEnabled")).toBool(), true);
        letTimePass(500);
        QCOMPARE(questions->proposedSaves, QStringList());
        // Nothing was asked and nothing was written to the download folder.
        QCOMPARE(filesIn(downloadFolder()), QStringList());
    }
};

int main(int argc, char** argv)
{
    // Built before the branch, so both the child run and the test run have their application.
    QApplication app(argc, argv);
    // Exactly the flag plus a folder selects child mode; any other command line runs the tests.
    if (argc == 3 && qstrcmp(argv[1], "--download-then-quit") == 0)
        return downloadThenQuit(QString::fromLocal8Bit(argv[2]));
    TestWebDownloads test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_web_downloads.moc"
