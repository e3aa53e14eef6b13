#pragma once

#include "platform/ui/pdf_view_plugin.h"

#include <QObject>

// The entry point the client's loader asks for PDF views.
class QtPdfViewPlugin : public QObject, public PdfViewPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PdfViewPlugin_iid)
    Q_INTERFACES(PdfViewPlugin)

public:
    std::unique_ptr<PdfDocumentView> createView(QWidget *parent) override;
};
