#include "platform/pane/printing.h"

#include "platform/pane/pane_questions.h"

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
        if (!askPrint(&view_, printer_))
            return deleteLater();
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

  private:
    void end(bool ok)
    {
        if (!ok)
            tell(&view_, {QStringLiteral("打印"), QStringLiteral("打印失败。")});
        deleteLater();
    }

    QWebEngineView& view_;
    QPrinter printer_{QPrinter::HighResolution};
};
} // namespace

void printPage(QWebEngineView& view)
{
    if (view.findChild<PrintJob*>(QStringLiteral("printJob"), Qt::FindDirectChildrenOnly))
        return; // the engine prints one job at a time
    (new PrintJob(view))->start();
}

void printWhenPagesAsk(QWebEngineView& view)
{
    QObject::connect(&view, &QWebEngineView::printRequested, &view, [&view] { printPage(view); });
}

} // namespace chenglan

#include "printing.moc"
