#include "platform/pane/downloads.h"

#include "platform/pane/download_window.h"
#include "platform/pane/pane_questions.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <algorithm>

namespace chenglan {

namespace {
using Request = QWebEngineDownloadRequest;

// The engine writes here until the download is complete, then renames.
QString partialPathOf(const QString& path)
{
    return path + QStringLiteral(".download");
}

// The window whose page started the download, where its questions belong; the window
// the user is in where the page is gone. The engine may report a download after its
// page is gone, and Qt 6.4's page() then reads through a null pointer: there the
// questions always go to the window the user is in.
QWidget* ownerOf(const Request& download)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (QWebEnginePage* page = download.page())
        if (QWidget* view = QWebEngineView::forPage(page))
            return view->window();
#else
    Q_UNUSED(download);
#endif
    return QApplication::activeWindow();
}

class Downloads : public QObject {
    Q_OBJECT

  public:
    explicit Downloads(QWebEngineProfile& profile) : QObject(&profile)
    {
        setObjectName(QStringLiteral("downloads"));
        connect(&profile, &QWebEngineProfile::downloadRequested, this, &Downloads::requested);
        // Left running, the engine would leave partial files behind at exit.
        connect(qApp, &QCoreApplication::aboutToQuit, this, &Downloads::endAll);
    }

  private:
    // Every download accepted, by the engine's id, which a restarted download keeps.
    struct Tracked {
        QPointer<Request> request;
        QString path;
        QPointer<DownloadWindow> window;
        bool running() const { return request && !request->isFinished(); }
    };

    // The engine wants the answer before this returns: a request not accepted here is
    // dropped. So the question is asked here, in a modal dialog.
    void requested(Request* download)
    {
        if (quitting_) // the user is leaving: no new question, nothing new on disk
            return download->cancel();
        if (const auto known = downloads_.constFind(download->id());
            known != downloads_.cend() && known->running())
            return restarted(download, *known);
        downloads_.removeIf([](QHash<quint32, Tracked>::iterator entry) { return !entry->running(); });
        QWidget* owner = ownerOf(*download);
        const QString path = chooseTarget(*download, owner); // other downloads may come meanwhile
        if (path.isEmpty())
            return download->cancel();
        auto* window = new DownloadWindow(path);
        downloads_.insert(download->id(), {download, path, window});
        saveTo(download, path);
        window->follow(download);
        window->show();
    }

    void restarted(Request* download, const Tracked& known)
    {
        known.request->disconnect(this); // it reports no more, and must not remove the new data
        downloads_[download->id()].request = download;
        saveTo(download, known.path);
        if (known.window)
            known.window->follow(download);
    }

    void saveTo(Request* download, const QString& path)
    {
        const QFileInfo target(path);
        download->setDownloadDirectory(target.absolutePath());
        download->setDownloadFileName(target.fileName());
        // The engine keeps what it got of a failed download, to resume it; we never do.
        connect(download, &Request::isFinishedChanged, this, [download, path] {
            if (download->isFinished() && download->state() != Request::DownloadCompleted)
                QFile::remove(partialPathOf(path));
        });
        download->accept();
    }

    QString chooseTarget(const Request& download, QWidget* owner) const
    {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        if (!QFileInfo(folder).isDir()) // made by nobody yet; we write only where the user says
            folder = QDir::homePath();
        QString proposed = QDir(folder).filePath(download.suggestedFileName());
        for (;;) {
            const QString path = askSaveAs(owner, proposed);
            if (path.isEmpty())
                return {};
            proposed = path;
            const QFileInfo target(path);
            if (const QString why = whyNot(target); !why.isEmpty())
                tell(owner, {QStringLiteral("下载"), why});
            else if (!target.exists() ||
                     askYesNo(owner, {QStringLiteral("确认另存为"),
                                      QStringLiteral("“%1”已存在。\n要替换它吗？").arg(target.fileName())}))
                return target.absoluteFilePath();
        }
    }

    QString whyNot(const QFileInfo& target) const
    {
        const bool inUse = std::any_of(downloads_.cbegin(), downloads_.cend(), [&](const Tracked& known) {
            return known.running() && known.path == target.absoluteFilePath();
        });
        if (inUse)
            return QStringLiteral("“%1”正在下载中，请换一个文件名。").arg(target.fileName());
        if (target.isDir())
            return QStringLiteral("“%1”是一个文件夹，请换一个文件名。").arg(target.fileName());
        return {};
    }

    // Cancels what still runs and waits, within a deadline, for the engine to let go
    // of the files; then no partial file is left, whatever the engine managed.
    void endAll()
    {
        quitting_ = true;
        for (const Tracked& known : std::as_const(downloads_))
            if (known.running())
                known.request->cancel();
        const QDeadlineTimer deadline(3000);
        auto anyRunning = [this] {
            return std::any_of(downloads_.cbegin(), downloads_.cend(),
                               [](const Tracked& t) { return t.running(); });
        };
        while (anyRunning() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        for (const Tracked& known : std::as_const(downloads_)) {
            if (!known.request || known.request->state() != Request::DownloadCompleted)
                QFile::remove(partialPathOf(known.path));
            delete known.window.data();
        }
    }

    QHash<quint32, Tracked> downloads_;
    bool quitting_ = false;
};
} // namespace

void saveDownloadsWhereAsked(QWebEngineProfile& profile)
{
    if (!profile.findChild<Downloads*>(QStringLiteral("downloads"), Qt::FindDirectChildrenOnly))
        new Downloads(profile);
}

} // namespace chenglan

#include "downloads.moc"
