#include "platform/pane/files/downloads.h"

#include "platform/pane/files/download_window.h"
#include "platform/pane/files/downloads_alone.h"
#include "platform/pane/navigation/program_navigation.h"
#include "platform/pane/navigation/user_input.h"
#include "platform/pane/questions/pane_questions.h"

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
#include <vector>

namespace chenglan {

namespace {
using Request = QWebEngineDownloadRequest;

// The engine writes here until the download is complete, then renames.
QString partialPathOf(const QString& path)
{
    return path + QStringLiteral(".download");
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

    void shows(QWebEngineView& view, QWebEnginePage& page, const ProgramNavigation& navigation)
    {
        shown_.push_back({&view, &page, &navigation});
    }

  private:
    // A page of the profile, the view that shows it, and the program's navigation, which
    // goes with the pane's view.
    struct Shown {
        QPointer<QWebEngineView> view;
        QPointer<QWebEnginePage> page;
        const ProgramNavigation* navigation = nullptr;
    };

    // Every download accepted, by the engine's id, which a restarted download keeps.
    struct Tracked {
        QPointer<Request> request;
        QString path;
        QPointer<DownloadWindow> window;
        bool running() const { return request && !request->isFinished(); }
    };

    // The engine wants the answer before this returns: a request not accepted here is
    // dropped. So the question is asked here, and the engine waits for it.
    void requested(Request* download)
    {
        if (quitting_) // the user is leaving: no new question, nothing new on disk
            return download->cancel();
        if (const auto known = downloads_.constFind(download->id());
            known != downloads_.cend() && known->running())
            return restarted(download, *known);
        downloads_.removeIf([](QHash<quint32, Tracked>::iterator entry) { return !entry->running(); });
        const Shown source = sourceOf(*download);
        if (!source.view || !mayAsk(*download, source))
            return download->cancel();
        const QString path = chooseTarget(*download, source.view);
        if (path.isEmpty())
            return download->cancel();
        auto* window = new DownloadWindow(path);
        downloads_.insert(download->id(), {download, path, window});
        saveTo(download, path);
        window->follow(download);
        window->show();
    }

    // As browsers do: a page downloads by itself only once (see DownloadsAlone), and the
    // page a search leaves, not at all.
    static bool mayAsk(const Request& download, const Shown& source)
    {
        if (source.navigation->leftBehind(download.url()))
            return false;
        return UserInput::of(*source.page).fromTheUser(UserInput::Download) ||
               DownloadsAlone::of(*source.page).allowed(download, *source.view);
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

    // The page that started the download, and the view that shows it, where its
    // questions belong. The engine may report a download after its page is gone, and Qt
    // 6.4's page() then reads through a null pointer: there the download is taken for
    // one of the page in the window the user is in, or else of the pane.
    Shown sourceOf(const Request& download)
    {
        std::erase_if(shown_, [](const Shown& shown) { return !shown.view || !shown.page; });
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        for (Shown shown : shown_)
            if (shown.page == download.page()) {
                if (QWebEngineView* view = QWebEngineView::forPage(shown.page)) // full screen, maybe
                    shown.view = view;
                return shown;
            }
#else
        Q_UNUSED(download);
#endif
        for (const Shown& shown : shown_)
            if (shown.view->window() == QApplication::activeWindow())
                return shown;
        return shown_.empty() ? Shown() : shown_.front();
    }

    QString chooseTarget(const Request& download, const QPointer<QWebEngineView>& view) const
    {
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        if (!QFileInfo(folder).isDir()) // made by nobody yet; we write only where the user says
            folder = QDir::homePath();
        QString proposed = QDir(folder).filePath(download.suggestedFileName());
        while (view) {
            const QString path = askSaveAsNow(*view, proposed);
            if (path.isEmpty() || !view)
                return {};
            proposed = path;
            const QFileInfo target(path);
            if (const QString why = whyNot(target); !why.isEmpty()) {
                tell(*view, {QStringLiteral("下载"), why}); // and the dialog comes back
                continue;
            }
            if (!target.exists())
                return target.absoluteFilePath();
            const Reply replace =
                askYesNoNow(*view, {QStringLiteral("确认另存为"),
                                    QStringLiteral("“%1”已存在。\n要替换它吗？").arg(target.fileName())});
            if (replace == Reply::Yes)
                return target.absoluteFilePath();
            if (replace == Reply::Dismissed)
                return {};
        }
        return {};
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

    std::vector<Shown> shown_; // the pane's first
    QHash<quint32, Tracked> downloads_;
    bool quitting_ = false;
};
} // namespace

void saveDownloadsWhereAsked(QWebEngineProfile& profile, QWebEngineView& view, QWebEnginePage& page,
                             const ProgramNavigation& navigation)
{
    DownloadsAlone::of(page); // from the start, to know what the page asks for
    auto* downloads = profile.findChild<Downloads*>(QStringLiteral("downloads"), Qt::FindDirectChildrenOnly);
    if (!downloads)
        downloads = new Downloads(profile);
    downloads->shows(view, page, navigation);
}

} // namespace chenglan

#include "downloads.moc"
