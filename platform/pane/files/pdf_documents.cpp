/*
 * Turns on the engine's plugins and its PDF viewer in the given settings, so PDFs show in the
 * pane.
 */
#include "platform/pane/files/pdf_documents.h"

#include <QWebEngineSettings>

namespace chenglan {

void showPdfsInThePane(QWebEngineSettings& settings)
{
    settings.setAttribute(QWebEngineSettings::PluginsEnabled, true);
    settings.setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
}

} // namespace chenglan
