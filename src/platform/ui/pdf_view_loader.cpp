#include "platform/ui/pdf_view_loader.h"

#include "platform/core/plugin_files.h"
#include "platform/ui/pdf_view_plugin.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPluginLoader>

Q_LOGGING_CATEGORY(lcPdfView, "client.pdf")

namespace {

// Set once by the program's (or the test) main before any PDF is shown.
QStringList g_pdfPluginFolders;

PdfViewPlugin *loadedPlugin()
{
    // Tried once per process: the plugin stays mapped, its views point into it.
    static PdfViewPlugin *plugin = []() -> PdfViewPlugin * {
        const QStringList folders = g_pdfPluginFolders.isEmpty()
            ? QStringList { QCoreApplication::applicationDirPath() }
            : g_pdfPluginFolders;
        QString path;
        for (const QString &folder : folders) {
            path = pluginFileIn(folder, PdfViewLoader::kPluginName);
            if (!path.isEmpty())
                break;
        }
        if (path.isEmpty()) {
            qCWarning(lcPdfView).noquote() << "PDFs can't be shown: no" << PdfViewLoader::kPluginName << "in"
                                           << folders.join(QStringLiteral(", "));
            return nullptr;
        }
        // Held for the process, like the plugin it loaded.
        static auto *loader = new QPluginLoader(path);
        auto *found = qobject_cast<PdfViewPlugin *>(loader->instance());
        if (!found)
            qCWarning(lcPdfView).noquote() << "PDFs can't be shown:" << loader->errorString();
        return found;
    }();
    return plugin;
}

} // namespace

namespace PdfViewLoader {

void setPluginFolders(const QStringList &folders)
{
    g_pdfPluginFolders = folders;
}

std::unique_ptr<PdfDocumentView> createView(QWidget *parent)
{
    PdfViewPlugin *plugin = loadedPlugin();
    return plugin ? plugin->createView(parent) : nullptr;
}

bool isAvailable()
{
    return loadedPlugin() != nullptr;
}

} // namespace PdfViewLoader
