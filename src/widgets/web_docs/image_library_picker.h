#pragma once

#include "models/document.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>
#include <memory>
#include <optional>

class DioClient;
class DocumentService;
class QGridLayout;
class QStackedLayout;

// "Insert an image": the user's image documents (the first 100 of the
// library) as a grid of thumbnails with a format badge. A tap picks one;
// the close button, a click outside or Esc picks none.
class ImageLibraryPickerDialog : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxSide = 560;
    static constexpr int kColumns = 4;

    explicit ImageLibraryPickerDialog(std::shared_ptr<DocumentService> documents, QWidget *parent = nullptr);
    ~ImageLibraryPickerDialog() override;

    // Opens the dialog over the context's window, over a dark barrier, and
    // answers the picked document.
    // The library is read over `http`.
    static QCoro::Task<std::optional<Document>> pick(QWidget *context, DioClient *http);

    bool isLoading() const { return m_loading; }
    bool hasFailed() const { return m_failed; }
    const QList<Document> &documents() const { return m_documents; }
    void retry();

private:
    QCoro::Task<void> load();
    void rebuild();
    void choose(const Document &document);

    std::shared_ptr<DocumentService> m_service;
    QList<Document> m_documents;
    bool m_loading = true;
    bool m_failed = false;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_body = nullptr;
};
