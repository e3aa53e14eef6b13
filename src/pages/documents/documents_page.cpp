#include "pages/documents/documents_page.h"

#include "services/documents/artifact_panel_controller.h"
#include "services/documents/markdown_buffer.h"
#include "services/notice_sink.h"
#include "theme/app_theme.h"
#include "theme/ui/app_drawer.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/skeletons.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr qint64 kRecentSeconds = 604800;
constexpr int kSkeletonCards = 6;
const QString kStillProcessing = QStringLiteral("This document is still processing. Try again in a moment.");

struct StatusLook
{
    DocumentStatus status;
    const char *label;
    QRgb colour;
};

// Menu order of the status filter.
constexpr StatusLook kStatusLooks[] = {
    { DocumentStatus::ready, "Ready", 0xFF0F7B0F },
    { DocumentStatus::processing, "Processing", 0xFF0078D4 },
    { DocumentStatus::failed, "Failed", 0xFFE53E3E },
    { DocumentStatus::queued, "Queued", 0xFFCA5D00 },
};

const StatusLook &lookOf(DocumentStatus status)
{
    for (const StatusLook &look : kStatusLooks) {
        if (look.status == status)
            return look;
    }
    return kStatusLooks[3];
}

QColor badgeBackground(DocumentStatus status)
{
    switch (status) {
    case DocumentStatus::queued:
        return AppTheme::warningBg();
    case DocumentStatus::processing:
        return AppTheme::infoBg();
    case DocumentStatus::ready:
        return AppTheme::successBg();
    case DocumentStatus::failed:
        return AppTheme::errorBg();
    }
    return AppTheme::infoBg();
}

bool containsLower(const std::optional<QString> &text, const QString &query)
{
    return text && text->toLower().contains(query);
}

// A card whose whole surface opens the document.
class DocumentCardFrame : public QWidget
{
public:
    DocumentCardFrame(std::function<void()> onClick, QWidget *parent)
        : QWidget(parent)
        , m_onClick(std::move(onClick))
    {
        setObjectName(QStringLiteral("documentCard"));
        setAttribute(Qt::WA_StyledBackground);
        setCursor(Qt::PointingHandCursor);
        setStyleSheet(QStringLiteral("#documentCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                          .arg(AppTheme::bgCard().name(), AppTheme::bdrLight().name()));
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

QLabel *plainLabel(const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setStyleSheet(style);
    return label;
}

} // namespace

DocumentsPage::DocumentsPage(bool recent, QWidget *parent)
    : QWidget(parent)
{
    m_filter.recent = recent;

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(buildFilterBar());

    m_area = new QStackedWidget(body);
    auto *loading = new QWidget(m_area);
    loading->setObjectName(QStringLiteral("documentsSkeleton"));
    auto *skeletons = new QVBoxLayout(loading);
    skeletons->setContentsMargins(0, 0, 0, 0);
    skeletons->setSpacing(0);
    for (int i = 0; i < kSkeletonCards; ++i)
        skeletons->addWidget(new DocumentCardSkeleton(loading));
    skeletons->addStretch(1);
    m_area->addWidget(loading);

    auto *empty = new QWidget(m_area);
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    m_emptyTitle = plainLabel(QString(),
        QStringLiteral("font-size: 18px; font-weight: 600; color: %1;").arg(AppTheme::txtPrimary().name()), empty);
    m_emptyMessage = plainLabel(
        QString(), QStringLiteral("font-size: 14px; color: %1;").arg(AppTheme::txtSecondary().name()), empty);
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    m_emptyMessage->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(m_emptyTitle);
    emptyColumn->addWidget(m_emptyMessage);
    emptyColumn->addStretch(1);
    m_area->addWidget(empty);

    auto *scroll = new QScrollArea(m_area);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *listHost = new QWidget;
    m_list = new QVBoxLayout(listHost);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(10);
    scroll->setWidget(listHost);
    m_area->addWidget(scroll);
    column->addWidget(m_area, 1);

    AppScaffoldOptions options;
    options.title = recent ? QStringLiteral("New Documents") : QStringLiteral("Documents");
    options.child = body;
    m_intro = new PageIntroCard(QStringLiteral("documents"), QStringLiteral("Documents"),
        QStringLiteral("Files you've uploaded or I've drafted for you. Search the contents from here."),
        QStringLiteral("What are your"),
        QStringLiteral("the party manifesto draft, last quarter's P&L spreadsheet, the candidate's CV."));
    options.introCard = m_intro;
    auto *scaffold = new AppScaffold(std::move(options), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);

    render();
    detachTask(load(), this, "DocumentsPage load");
}

const QStringList &DocumentsPage::formatFamilies()
{
    static const QStringList keys { QStringLiteral("images"), QStringLiteral("videos"), QStringLiteral("documents"),
        QStringLiteral("data") };
    return keys;
}

QString DocumentsPage::formatFamilyLabel(const QString &key)
{
    if (key == QLatin1String("images"))
        return QStringLiteral("Images");
    if (key == QLatin1String("videos"))
        return QStringLiteral("Videos");
    if (key == QLatin1String("documents"))
        return QStringLiteral("PDF");
    if (key == QLatin1String("data"))
        return QStringLiteral("XLS/CSV");
    return QStringLiteral("Format");
}

QString DocumentsPage::formatButtonLabel(const QStringList &keys)
{
    if (keys.isEmpty())
        return QStringLiteral("All formats");
    if (keys.size() == 1)
        return formatFamilyLabel(keys.first());
    return QStringLiteral("%1 formats").arg(keys.size());
}

QString DocumentsPage::statusButtonLabel(const std::optional<DocumentStatus> &status)
{
    if (!status)
        return QStringLiteral("All statuses");
    return QString::fromLatin1(lookOf(*status).label);
}

QList<Document> DocumentsPage::applyFilters(
    const QList<Document> &documents, const DocumentsFilter &filter, const QDateTime &now)
{
    QList<Document> shown;
    const QDateTime cutoff = now.addSecs(-kRecentSeconds);
    for (const Document &document : documents) {
        if (filter.recent && !(document.createdAt > cutoff))
            continue;
        if (!filter.query.isEmpty()) {
            bool hit = document.fileName.toLower().contains(filter.query)
                || containsLower(document.description, filter.query) || containsLower(document.summary, filter.query);
            for (const QString &tag : document.tags)
                hit = hit || tag.toLower().contains(filter.query);
            if (!hit)
                continue;
        }
        if (filter.status && document.status != *filter.status)
            continue;
        shown.append(document);
    }
    return shown;
}

std::optional<DocumentFormat> DocumentsPage::formatFor(const Document &document)
{
    if (const std::optional<DocumentFormat> byName = DocumentFormatDetector::fromPath(document.fileName))
        return byName;
    const QString mime = document.mimeType.value_or(QString()).toLower();
    if (mime == QLatin1String("text/csv") || mime == QLatin1String("application/csv"))
        return DocumentFormat::Csv;
    if (mime == QLatin1String("text/markdown") || mime == QLatin1String("text/x-markdown")
        || mime == QLatin1String("text/plain"))
        return DocumentFormat::Markdown;
    if (mime == QLatin1String("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")
        || mime == QLatin1String("application/vnd.ms-excel"))
        return DocumentFormat::Xlsx;
    return std::nullopt;
}

QString DocumentsPage::emptyTitle() const
{
    return m_searchActive ? QStringLiteral("No documents found") : QStringLiteral("No documents yet");
}

QString DocumentsPage::emptyMessage() const
{
    return m_searchActive ? QStringLiteral("Try adjusting your search terms or filters")
                          : QStringLiteral("Upload documents to get started");
}

QWidget *DocumentsPage::buildFilterBar()
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_search = new QLineEdit(bar);
    m_search->setPlaceholderText(QStringLiteral("Search documents..."));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(36);
    connect(m_search, &QLineEdit::textChanged, this, &DocumentsPage::setSearchText);
    row->addWidget(m_search, 1);
    const auto dropdown = [bar](const QString &label) {
        auto *button = new QToolButton(bar);
        button->setText(label + QStringLiteral("  ▾"));
        button->setMinimumHeight(36);
        button->setCursor(Qt::PointingHandCursor);
        return button;
    };
    m_formatButton = dropdown(formatButtonLabel({}));
    m_statusButton = dropdown(statusButtonLabel(std::nullopt));
    connect(m_formatButton, &QToolButton::clicked, this, &DocumentsPage::openFormatMenu);
    connect(m_statusButton, &QToolButton::clicked, this, &DocumentsPage::openStatusMenu);
    row->addWidget(m_formatButton);
    row->addWidget(m_statusButton);
    return bar;
}

void DocumentsPage::openFormatMenu()
{
    QList<ElegantPopupItem<QString>> items;
    for (const QString &key : formatFamilies())
        items.append({ .value = key, .label = formatFamilyLabel(key), .selected = m_formats.contains(key) });
    // Several families can be toggled in a row: the menu stays open.
    showElegantPopup<QString>(m_formatButton, items, [this](const QString &key) { toggleFormat(key); },
        { .align = PopupAlign::end, .menuWidth = 200, .multiSelect = true });
}

void DocumentsPage::openStatusMenu()
{
    QList<ElegantPopupItem<std::optional<DocumentStatus>>> items;
    items.append({ .value = std::nullopt, .label = QStringLiteral("All statuses"), .selected = !m_filter.status });
    for (const StatusLook &look : kStatusLooks) {
        items.append({ .value = look.status,
            .label = QString::fromLatin1(look.label),
            .selected = m_filter.status == look.status });
    }
    showElegantPopup<std::optional<DocumentStatus>>(m_statusButton, items,
        [this](const std::optional<DocumentStatus> &status) { setStatusFilter(status); },
        { .align = PopupAlign::end, .menuWidth = 200 });
}

void DocumentsPage::setSearchText(const QString &text)
{
    if (m_search->text() != text)
        m_search->setText(text); // comes back here through textChanged
    m_filter.query = text.toLower();
    applyFilters();
}

void DocumentsPage::setStatusFilter(std::optional<DocumentStatus> status)
{
    m_filter.status = status;
    m_statusButton->setText(statusButtonLabel(status) + QStringLiteral("  ▾"));
    applyFilters();
}

void DocumentsPage::toggleFormat(const QString &key)
{
    if (m_formats.contains(key))
        m_formats.removeAll(key);
    else
        m_formats.append(key);
    m_formatButton->setText(formatButtonLabel(m_formats) + QStringLiteral("  ▾"));
    detachTask(load(), this, "DocumentsPage load");
}

QCoro::Task<void> DocumentsPage::refresh()
{
    co_await load();
}

QCoro::Task<void> DocumentsPage::load()
{
    QPointer<DocumentsPage> self = this;
    m_loading = true;
    render();
    // The service's default page: the first 20 documents.
    auto request = m_service.getAvailableDocuments(m_formats);
    const QList<Document> documents = co_await std::move(request);
    if (!self)
        co_return;
    m_loaded = documents;
    m_loading = false;
    applyFilters();
    emit loaded();
}

void DocumentsPage::applyFilters()
{
    m_searchActive = !m_filter.query.isEmpty();
    m_shown = applyFilters(m_loaded, m_filter);
    render();
}

void DocumentsPage::render()
{
    if (m_loading) {
        m_area->setCurrentIndex(0);
        return;
    }
    if (m_shown.isEmpty()) {
        m_emptyTitle->setText(emptyTitle());
        m_emptyMessage->setText(emptyMessage());
        m_area->setCurrentIndex(1);
        return;
    }
    while (QLayoutItem *item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const Document &document : m_shown)
        m_list->addWidget(buildCard(document));
    m_list->addStretch(1);
    m_area->setCurrentIndex(2);
}

QWidget *DocumentsPage::buildStatusBadge(DocumentStatus status)
{
    const StatusLook &look = lookOf(status);
    const QColor colour = QColor::fromRgba(look.colour);
    auto *badge = plainLabel(QString::fromLatin1(look.label).toUpper(),
        QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 10px; padding: 2px 8px;"
                       " font-size: 11px; font-weight: 600;")
            .arg(badgeBackground(status).name(), colour.name(),
                AppTheme::withOpacity(colour, 0.3).name(QColor::HexArgb)),
        nullptr);
    return badge;
}

QWidget *DocumentsPage::buildCard(const Document &document)
{
    QPointer<DocumentsPage> self = this;
    auto *card = new DocumentCardFrame(
        [self, document] {
            if (self)
                detachTask(self->openDocument(document), self, "DocumentsPage open");
        },
        nullptr);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    auto *first = new QHBoxLayout;
    auto *title = plainLabel(document.fileName,
        QStringLiteral("font-size: 15px; font-weight: 600; color: %1;").arg(AppTheme::txtPrimary().name()), card);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    first->addWidget(title, 1);
    if (formatFor(document)) {
        auto *panel
            = plainLabel(QStringLiteral("⧉"), QStringLiteral("color: %1;").arg(AppTheme::txtTertiary().name()), card);
        panel->setToolTip(QStringLiteral("Open in panel"));
        first->addWidget(panel);
    }
    first->addWidget(buildStatusBadge(document.status));
    column->addLayout(first);
    if (document.description || document.summary) {
        auto *preview = plainLabel(document.descriptionPreview(),
            QStringLiteral("font-size: 13px; color: %1;").arg(AppTheme::txtSecondary().name()), card);
        preview->setWordWrap(true);
        preview->setMaximumHeight(preview->fontMetrics().lineSpacing() * 2 + 4);
        column->addWidget(preview);
    }
    auto *footer = new QHBoxLayout;
    for (const QString &tag : document.tags.mid(0, 3)) {
        footer->addWidget(plainLabel(tag,
            QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 1px 8px; font-size: 11px;")
                .arg(AppTheme::bgTertiary().name(), AppTheme::txtSecondary().name()),
            card));
    }
    footer->addStretch(1);
    auto *facts = new QVBoxLayout;
    const QString small = QStringLiteral("font-size: 11px; color: %1;").arg(AppTheme::txtTertiary().name());
    if (document.size) {
        auto *size = plainLabel(document.formattedSize(), small, card);
        size->setAlignment(Qt::AlignRight);
        facts->addWidget(size);
    }
    auto *created = plainLabel(document.formattedCreatedAt(), small, card);
    created->setAlignment(Qt::AlignRight);
    facts->addWidget(created);
    footer->addLayout(facts);
    column->addLayout(footer);
    if (document.status == DocumentStatus::failed && document.error) {
        auto *error = plainLabel(QStringLiteral("⚠ ") + *document.error,
            QStringLiteral("color: #E53E3E; background: %1; border-radius: 8px; padding: 6px 8px; font-size: 12px;")
                .arg(AppTheme::errorBg().name()),
            card);
        error->setWordWrap(true);
        column->addWidget(error);
    }
    return card;
}

QCoro::Task<void> DocumentsPage::openDocument(Document document)
{
    const std::optional<DocumentFormat> format = formatFor(document);
    if (!format) {
        NoticeSink::toast(ToastVariant::Info, QStringLiteral("Document: ") + document.fileName);
        co_return;
    }
    ArtifactPanelController *panel = ArtifactPanelController::current();
    if (!panel)
        co_return;
    QPointer<ArtifactPanelController> controller = panel;
    QPointer<DocumentsPage> self = this;
    panel->beginLoading(document.fileName);
    try {
        DocumentService service;
        auto fetch = service.getDocumentById(document.id);
        const std::optional<Document> fresh = co_await std::move(fetch);
        if (!self || !controller)
            co_return;
        if (!fresh || fresh->documentUrl.value_or(QString()).isEmpty()) {
            controller->cancelLoading(kStillProcessing);
            co_return;
        }
        ArtifactOpenRequest request;
        request.url = *fresh->documentUrl;
        request.format = format;
        request.title = fresh->fileName.isEmpty() ? document.fileName : fresh->fileName;
        const QString id = fresh->id.isEmpty() ? document.id : fresh->id;
        request.backendArtifactId = id;
        if (fresh->canSave)
            request.saveUrl = QStringLiteral("/documents/") + QString::fromLatin1(QUrl::toPercentEncoding(id))
                + QStringLiteral("/content");
        request.contentHash = fresh->contentHash;
        auto open = controller->openFromUrl(std::move(request));
        co_await std::move(open);
        if (!self || !controller)
            co_return;
        if (controller->openDocument()) {
            if (auto *markdown = controller->openDocument()->buffer<MarkdownBuffer>()) {
                const bool manuscript = fresh->metadata
                    && fresh->metadata->value(QStringLiteral("manuscript")).toBool(false)
                    && fresh->metadata->value(QStringLiteral("manuscript")).isBool();
                markdown->markManuscript(manuscript);
            }
        }
    } catch (const std::exception &error) {
        if (self && controller)
            controller->cancelLoading(friendlyErrorMessage(error));
    }
}
