#pragma once

#include <QByteArray>
#include <QString>
#include <QtPlugin>
#include <memory>

class QWidget;

// The PDF renderer sits in a plugin: the PDF library and the one under it
// are mapped only once a PDF is first shown, never at start-up. A plain
// interface (no QObject) so the plugin needs none of the client's libraries.
class PdfDocumentView
{
public:
    virtual ~PdfDocumentView() = default;

    // The pages, continuous, fitted to the width; owned by whoever holds
    // this object's parent.
    virtual QWidget *widget() = 0;
    // Reads the bytes (kept by the view): an empty text once the first page
    // can be drawn, else a sentence on why not. The file's own scripts never run.
    virtual QString load(const QByteArray &bytes) = 0;
    virtual int pageCount() const = 0;
};

class PdfViewPlugin
{
public:
    virtual ~PdfViewPlugin() = default;

    virtual std::unique_ptr<PdfDocumentView> createView(QWidget *parent) = 0;
};

#define PdfViewPlugin_iid "client.PdfViewPlugin/1"
Q_DECLARE_INTERFACE(PdfViewPlugin, PdfViewPlugin_iid)
