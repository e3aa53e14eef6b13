#pragma once

#include <QStringList>
#include <memory>

class PdfDocumentView;
class QWidget;

// Opens the PDF plugin from the client's folder on first use and keeps it
// mapped; without it the views say that PDFs can't be shown here.
namespace PdfViewLoader {

inline constexpr char kPluginName[] = "client_pdf_view";

// Folders to look in instead of the client's own (the tests' build tree).
void setPluginFolders(const QStringList &folders);
// Null when the plugin is missing or does not load (logged once).
std::unique_ptr<PdfDocumentView> createView(QWidget *parent);
bool isAvailable();

} // namespace PdfViewLoader
