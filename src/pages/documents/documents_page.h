#pragma once

#include "models/document.h"
#include "services/documents/document_service.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "utils/document_format_detector.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>

class ArtifactPanelController;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// What narrows the loaded list on the client; the format families are
// filtered by the service.
struct DocumentsFilter
{
    bool recent = false;
    // Lower-cased, not trimmed.
    QString query;
    std::optional<DocumentStatus> status;
};

// The documents library ("/documents"): the user's files and drafts,
// searchable and filtered by status and format family; a card opens its
// document in the side panel.
class DocumentsPage : public QWidget
{
    Q_OBJECT

public:
    explicit DocumentsPage(bool recent = false, QWidget *parent = nullptr);

    // Keys on the wire, in menu order.
    static const QStringList &formatFamilies();
    static QString formatFamilyLabel(const QString &key);
    static QString formatButtonLabel(const QStringList &keys);
    static QString statusButtonLabel(const std::optional<DocumentStatus> &status);
    static QList<Document> applyFilters(const QList<Document> &documents, const DocumentsFilter &filter,
        const QDateTime &now = QDateTime::currentDateTimeUtc());
    // The panel format, or none when the panel cannot show it.
    static std::optional<DocumentFormat> formatFor(const Document &document);

    bool isLoading() const { return m_loading; }
    const QList<Document> &shownDocuments() const { return m_shown; }
    QString emptyTitle() const;
    QString emptyMessage() const;
    QStringList formatFilter() const { return m_formats; }
    PageIntroCard *introCard() const { return m_intro; }
    // The list area: the skeleton while loading, the empty state or the list.
    QStackedWidget *listArea() const { return m_area; }

    void setSearchText(const QString &text);
    void setStatusFilter(std::optional<DocumentStatus> status);
    // Adds the family, or removes it when present, then loads again.
    void toggleFormat(const QString &key);
    QCoro::Task<void> refresh();
    QCoro::Task<void> openDocument(Document document);

signals:
    void loaded();

private:
    QCoro::Task<void> load();
    void applyFilters();
    void render();
    QWidget *buildFilterBar();
    QWidget *buildCard(const Document &document);
    QWidget *buildStatusBadge(DocumentStatus status);
    void openFormatMenu();
    void openStatusMenu();

    DocumentService m_service;
    QList<Document> m_loaded;
    QList<Document> m_shown;
    bool m_loading = true;
    bool m_searchActive = false;
    DocumentsFilter m_filter;
    QStringList m_formats;
    QLineEdit *m_search = nullptr;
    QToolButton *m_formatButton = nullptr;
    QToolButton *m_statusButton = nullptr;
    QStackedWidget *m_area = nullptr;
    QPointer<PageIntroCard> m_intro;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptyMessage = nullptr;
    QVBoxLayout *m_list = nullptr;
};
