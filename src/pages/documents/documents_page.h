#pragma once

#include "models/document.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "utils/document_format_detector.h"
#include "widgets/page/list_page.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

class QToolButton;

// What narrows the loaded list on the client; the format families are
// filtered by the service.
struct DocumentsFilter
{
    bool recent = false;
    // Lower-cased, not trimmed.
    QString query;
    std::optional<DocumentStatus> status;
};

// The documents library ("/documents"): the user's files and drafts, a page
// of 20 at a time, searched and filtered by status on the loaded rows and by
// format family on the service; a card opens its document in the side
// panel. A failed load shows the failure with Retry, never an empty library.
class DocumentsPage : public ListPage<Document>
{
    Q_OBJECT

public:
    explicit DocumentsPage(const PageContext &context, bool recent = false, QWidget *parent = nullptr);
    ~DocumentsPage() override;

    // Keys on the wire, in menu order.
    static const QStringList &formatFamilies();
    static QString formatFamilyLabel(const QString &key);
    static QString formatButtonLabel(const QStringList &keys);
    static QString statusButtonLabel(const std::optional<DocumentStatus> &status);
    static QList<Document> applyFilters(const QList<Document> &documents, const DocumentsFilter &filter,
        const QDateTime &now = QDateTime::currentDateTimeUtc());
    // The panel format, or none when the panel cannot show it.
    static std::optional<DocumentFormat> formatFor(const Document &document);

    static constexpr int kPageSize = 20;

    bool isLoading() const { return resource()->state() == ResourceState::Loading; }
    QList<Document> shownDocuments() const { return applyFilters(items(), filter()); }
    QString emptyTitle() const;
    QString emptyMessage() const;
    QStringList formatFilter() const;
    PageIntroCard *introCard() const { return m_intro; }

    void setSearchText(const QString &text);
    void setStatusFilter(std::optional<DocumentStatus> status);
    // Adds the family, or removes it when present, then loads again.
    void toggleFormat(const QString &key);
    QCoro::Task<void> openDocument(Document document);

signals:
    // A load answered (or failed).
    void loaded();

private:
    // What the rows are asked and filtered by; made before the list, which
    // starts loading while it is built.
    struct Filters;
    DocumentsPage(const PageContext &context, std::shared_ptr<Filters> filters, QWidget *parent);
    static Spec spec(DocumentsPage *page, bool recent);
    static Rows rows(DocumentsPage *page, DioClient &http, const std::shared_ptr<Filters> &filters);
    DocumentsFilter filter() const;
    static QWidget *filterButtons();
    QWidget *buildCard(const Document &document);
    void openFormatMenu();
    void openStatusMenu();

    std::shared_ptr<Filters> m_filters;
    ResourceState m_lastState = ResourceState::Idle;
    QToolButton *m_formatButton = nullptr;
    QToolButton *m_statusButton = nullptr;
    QPointer<PageIntroCard> m_intro;
};
