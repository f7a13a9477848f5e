#include "platform/pane/files/printing.h"

#include "platform/pane/navigation/program_navigation.h"
#include "platform/pane/navigation/user_input.h"
#include "platform/pane/questions/pane_questions.h"

#include <QPrinter>
#include <QWebEngineView>

namespace chenglan {

namespace {
// Keeps the printer until the job ends, after print() has returned.
class PrintJob : public QObject {
    Q_OBJECT

  public:
    explicit PrintJob(QWebEngineView& view) : QObject(&view), view_(view)
    {
        setObjectName(QStringLiteral("printJob"));
        // The engine hands a printer one image per page: at the printer's own 1200 dpi
        // each page is an image of 400 MB.
        printer_.setResolution(300);
    }

    void start()
    {
        askPrint(view_, printer_, this, [this](Reply reply) {
            if (reply == Reply::Yes)
                print();
            else
                deleteLater();
        });
    }

  private:
    void print()
    {
        if (printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty()) {
            QWebEnginePage* page = view_.page();
            connect(page, &QWebEnginePage::pdfPrintingFinished, this,
                    [this](const QString&, bool ok) { end(ok); });
            page->printToPdf(printer_.outputFileName(), printer_.pageLayout(), printer_.pageRanges());
        } else {
            connect(&view_, &QWebEngineView::printFinished, this, &PrintJob::end);
            view_.print(&printer_);
        }
    }

    void end(bool ok)
    {
        if (!ok)
            tell(view_, {QStringLiteral("打印"), QStringLiteral("打印失败。")});
        deleteLater();
    }

    QWebEngineView& view_;
    QPrinter printer_{QPrinter::HighResolution};
};

// The view's.
class PageAsksToPrint : public QObject {
  public:
    PageAsksToPrint(QWebEngineView& view, QWebEnginePage& page, const ProgramNavigation& navigation)
        : QObject(&view), view_(view), page_(page), navigation_(navigation)
    {
        connect(&view, &QWebEngineView::printRequested, this, &PageAsksToPrint::requested);
        // The new page may print once by itself, but not the page left: the engine ends
        // that one in its own process a moment after the new page commits, and until then
        // its calls still come, without saying whose they are. So the allowance comes
        // back once the navigation has ended: committed and loaded, or as a download.
        connect(&UserInput::of(page), &UserInput::navigationStarted, this, [this] { renewed_ = false; });
        connect(&page, &QWebEnginePage::loadFinished, this, [this] {
            if (renewed_ || navigation_.open())
                return;
            renewed_ = true;
            printedAlone_ = false;
        });
    }

  private:
    void requested()
    {
        const bool fromTheUser = UserInput::of(page_).fromTheUser(UserInput::Print);
        if (navigation_.open() || (!fromTheUser && std::exchange(printedAlone_, true)))
            return;
        printPage(view_);
    }

    QWebEngineView& view_;
    QWebEnginePage& page_;
    const ProgramNavigation& navigation_;
    bool printedAlone_ = false; // the page printed once without the user
    bool renewed_ = true;       // since the last navigation started
};
} // namespace

void printPage(QWebEngineView& view)
{
    if (view.findChild<PrintJob*>(QStringLiteral("printJob"), Qt::FindDirectChildrenOnly))
        return; // the engine prints one job at a time
    (new PrintJob(view))->start();
}

void printWhenPagesAsk(QWebEngineView& view, QWebEnginePage& page, const ProgramNavigation& navigation)
{
    new PageAsksToPrint(view, page, navigation);
}

} // namespace chenglan

#include "printing.moc"
