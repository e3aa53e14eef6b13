#include "plugins/pdf_view/pdf_view_plugin_entry.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfView>
#include <QPointer>

namespace {

QString loadFailure(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::None:
        return {};
    case QPdfDocument::Error::IncorrectPassword:
        return QStringLiteral("This PDF is protected by a password.");
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("This PDF uses a protection this viewer can't open.");
    default:
        return QStringLiteral("This file isn't a readable PDF.");
    }
}

class QtPdfDocumentView : public PdfDocumentView
{
public:
    explicit QtPdfDocumentView(QWidget *parent)
        : m_view(new QPdfView(parent))
        , m_bytes(std::make_unique<QBuffer>())
        , m_document(std::make_unique<QPdfDocument>())
    {
        m_view->setPageMode(QPdfView::PageMode::MultiPage);
        m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        m_view->setPageSpacing(12);
        // A page fitted to the width grows when the scroll bar goes; near the
        // size where pages just fill the view the bar would come and go
        // without end, each resize throwing away the pages being drawn.
        m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_view->setDocument(m_document.get());
    }
    // The page view goes first, so no signal of the closing document reaches it.
    ~QtPdfDocumentView() override
    {
        if (m_view)
            m_view->setDocument(nullptr);
        delete m_view;
        m_document.reset();
    }
    QtPdfDocumentView(const QtPdfDocumentView &) = delete;
    QtPdfDocumentView &operator=(const QtPdfDocumentView &) = delete;

    QWidget *widget() override { return m_view; }

    QString load(const QByteArray &bytes) override
    {
        if (!m_view)
            return QStringLiteral("The view is gone.");
        m_document->close();
        m_bytes->close();
        m_bytes->setData(bytes);
        m_bytes->open(QIODevice::ReadOnly);
        m_document->load(m_bytes.get());
        if (m_document->status() == QPdfDocument::Status::Error)
            return loadFailure(m_document->error());
        if (m_document->pageCount() <= 0)
            return QStringLiteral("This PDF has no pages.");
        return {};
    }

    int pageCount() const override { return m_view ? m_document->pageCount() : 0; }

private:
    QPointer<QPdfView> m_view;
    // Declared in this order so the document closes before its bytes go.
    std::unique_ptr<QBuffer> m_bytes;
    std::unique_ptr<QPdfDocument> m_document;
};

} // namespace

std::unique_ptr<PdfDocumentView> QtPdfViewPlugin::createView(QWidget *parent)
{
    return std::make_unique<QtPdfDocumentView>(parent);
}
