/*
 * Lists the user's documents as cards, with a search, a format filter and a status filter, and
 * opens a clicked document in the artifact panel. ListPage does the paging and drawing through the
 * closures that spec() and rows() hand it; these share one Filters object with the page. Formats
 * are sent with the fetch, so changing them reloads, while search, status and the recent limit are
 * applied to rows already loaded. A click runs openDocument(), which fetches the record afresh
 * before the panel opens its address.
 */
#include "pages/documents/documents_page.h"

#include "repositories/document_repository.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/documents/document_service.h"
#include "services/documents/markdown_buffer.h"
#include "services/notice_sink.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/skeletons.h"
#include "theme/ui/themed_color.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "utils/path_segment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Seven days: 7 × 24 × 3600 = 604800 seconds.
constexpr qint64 kRecentSeconds = 604800;
constexpr int kSkeletonCards = 6;
const QString kStillProcessing = QStringLiteral("This document is still processing. Try again in a moment.");

// How a status is named and coloured. The label is used as written in the menu and on the filter
// button, and in capitals on the badge. The colour is 0xAARRGGBB, with FF in front for opaque.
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

// A status missing from the table gets the entry at index 3, Queued. Reordering the table changes
// that fallback as well as the menu.
const StatusLook &lookOf(DocumentStatus status)
{
    for (const StatusLook &look : kStatusLooks) {
        if (look.status == status)
            return look;
    }
    return kStatusLooks[3];
}

// Asks the theme at each call, so a badge whose sheet is rewritten after a theme change gets the
// new background. The last return serves a value outside the enum.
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

// Only the text is lowered here, so the query must already be in lower case: "Plan" would match
// nothing, "plan" matches "Planning". Absent text never matches.
bool containsLower(const std::optional<QString> &text, const QString &query)
{
    return text && text->toLower().contains(query);
}

// A card whose whole surface opens the document.
class DocumentCardFrame : public QWidget
{
public:
    // The callback must not be empty, since a click calls it without a test. WA_StyledBackground
    // is needed for a plain QWidget subclass to paint the background and border of its style
    // sheet.
    DocumentCardFrame(std::function<void()> onClick, QWidget *parent)
        : QWidget(parent)
        , m_onClick(std::move(onClick))
    {
        setObjectName(QStringLiteral("documentCard"));
        setAttribute(Qt::WA_StyledBackground);
        setCursor(Qt::PointingHandCursor);
        kit::followThemeStyleSheet(this, [] {
            return QStringLiteral("#documentCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
                .arg(AppTheme::bgCard().name(), AppTheme::bdrLight().name());
        });
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acts on release, and only inside the card, so a user who pressed by mistake can drag off
        // the card and let go without opening anything.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

// A label whose sheet, written by `style` in the theme's colours, is written
// again when the theme changes.
QLabel *plainLabel(const QString &text, std::function<QString()> style, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // File names, tags and error texts come from outside, so markup in them is shown as typed: a
    // file called "<b>a</b>" keeps its brackets.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    kit::followThemeStyleSheet(label, std::move(style));
    return label;
}

// The status colour is fixed when the badge is built, while the background is read from the theme
// each time the sheet is written. The border needs HexArgb because the plain name() leaves out the
// alpha, which would make the 30 % border solid.
QWidget *statusBadge(DocumentStatus status)
{
    const StatusLook &look = lookOf(status);
    const QColor colour = QColor::fromRgba(look.colour);
    auto *badge = plainLabel(
        QString::fromLatin1(look.label).toUpper(),
        [status, colour] {
            return QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 10px; padding: 2px "
                                  "8px; font-size: 11px; font-weight: 600;")
                .arg(badgeBackground(status).name(), colour.name(),
                    AppTheme::withOpacity(colour, 0.3).name(QColor::HexArgb));
        },
        nullptr);
    return badge;
}

// What a card is drawn from; a change builds the card again.
QByteArray cardPrint(const Document &document)
{
    // Whatever a card shows or does must be listed here, or a change to it leaves the old card
    // standing. The MIME type is included because formatFor() may use it to decide on the panel
    // mark. The id, name and MIME type also keep the click right, as the card's closure holds its
    // own copy of the document.
    QStringList parts { document.id, document.fileName, QString::number(int(document.status)),
        document.description.value_or(QString()), document.summary.value_or(QString()), document.tags.join(u','),
        document.formattedSize(), document.formattedCreatedAt(), document.error.value_or(QString()),
        document.mimeType.value_or(QString()) };
    return parts.join(u'\n').toUtf8();
}

} // namespace

// Held by shared_ptr because the list's closures are made before the page's members exist; both
// sides then read and change the same object.
struct DocumentsPage::Filters
{
    bool recent = false;
    std::optional<DocumentStatus> status;
    QStringList formats;
};

// Makes the Filters object first and delegates, so that the base class and the member can both be
// given it.
DocumentsPage::DocumentsPage(const PageContext &context, bool recent, QWidget *parent)
    : DocumentsPage(context, std::make_shared<Filters>(Filters { recent, std::nullopt, {} }), parent)
{ }

// The base class is initialised first and copies the pointer into its closures; only then is it
// moved into m_filters. `this` is handed over before the page is complete, so spec() and rows()
// may store the pointer but must not call through it.
DocumentsPage::DocumentsPage(const PageContext &context, std::shared_ptr<Filters> filters, QWidget *parent)
    : ListPage<Document>(context, spec(this, filters->recent), rows(this, context.http, filters), parent)
    , m_filters(std::move(filters))
{
    setObjectName(QStringLiteral("documentsPage"));
    // The spec built these before the page was one; its members start now.
    m_intro = findChild<PageIntroCard *>();
    // Found by object name, so these names must match the ones filterButtons() gives; the results
    // are used without a null test.
    m_formatButton = findChild<QToolButton *>(QStringLiteral("documentsFormatFilter"));
    m_statusButton = findChild<QToolButton *>(QStringLiteral("documentsStatusFilter"));
    connect(m_formatButton, &QToolButton::clicked, this, &DocumentsPage::openFormatMenu);
    connect(m_statusButton, &QToolButton::clicked, this, &DocumentsPage::openStatusMenu);
    // Every load that settles (answered or failed) is told once.
    m_lastState = resource()->state();
    connect(resource(), &ResourceBase::changed, this, [this] {
        // Emits only on the step out of Loading. A change between two other states, or one that
        // stays in Loading, updates m_lastState and tells nobody.
        const ResourceState now = resource()->state();
        const bool settled = m_lastState == ResourceState::Loading && now != ResourceState::Loading;
        m_lastState = now;
        if (settled)
            emit loaded();
    });
}

ListPageBase::Spec DocumentsPage::spec(DocumentsPage *page, bool recent)
{
    Spec spec;
    spec.title = recent ? QStringLiteral("New Documents") : QStringLiteral("Documents");
    spec.searchHint = QStringLiteral("Search documents...");
    // The search filters the loaded rows: nothing to wait for.
    spec.debounce = std::chrono::milliseconds(0);
    spec.searchTrailing = filterButtons();
    spec.introCard = new PageIntroCard(QStringLiteral("documents"), QStringLiteral("Documents"),
        QStringLiteral("Files you've uploaded or I've drafted for you. Search the contents from here."),
        QStringLiteral("What are your"),
        QStringLiteral("the party manifesto draft, last quarter's P&L spreadsheet, the candidate's CV."));
    spec.skeletonRows = kSkeletonCards;
    spec.skeletonRow = [] { return new DocumentCardSkeleton; };
    // Runs when the empty view is needed, not while the spec is built, so the page is complete by
    // then and the wording follows the current search.
    spec.empty = [page](const ListQuery &) {
        auto *empty = new QWidget;
        auto *column = new QVBoxLayout(empty);
        column->addStretch(1);
        auto *title = kit::text(TextRole::HeadlineSmall, page->emptyTitle());
        auto *message = kit::text(TextRole::BodyMedium, page->emptyMessage(), [] { return AppTheme::txtSecondary(); });
        title->setObjectName(QStringLiteral("documentsEmptyTitle"));
        message->setObjectName(QStringLiteral("documentsEmptyMessage"));
        column->addWidget(title, 0, Qt::AlignHCenter);
        column->addWidget(message, 0, Qt::AlignHCenter);
        column->addStretch(1);
        return empty;
    };
    spec.pullToRefresh = true;
    return spec;
}

DocumentsPage::~DocumentsPage() = default;

QStringList DocumentsPage::formatFilter() const
{
    return m_filters->formats;
}

// Gives the list its way to fetch, identify, compare, draw and match documents. The closures that
// need filters hold the shared object rather than a copy of its values, so each call sees the
// latest choice.
ListPage<Document>::Rows DocumentsPage::rows(
    DocumentsPage *page, DioClient &http, const std::shared_ptr<Filters> &filters)
{
    Rows rows;
    rows.pageSize = kPageSize;
    // The repository, not the service: a failure must not read as an empty library.
    rows.fetch = [filters, client = &http](PaginationParams params, ListQuery) {
        // Reads the formats when a page is fetched, which is why toggleFormat() has to reload. The
        // search text is ignored here; `matches` applies it to the loaded rows.
        return DocumentRepository(*client).getAvailableDocuments(filters->formats, params);
    };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.id = [](const Document &document) { return document.id; };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.fingerprint = &cardPrint;
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    // Built once the page is one: the card opens its document through it.
    rows.row = [page](const Document &document, ListRowState) { return page->buildCard(document); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.matches = [filters](const Document &document, const ListQuery &query) {
        // Runs the shared filter on a list of one, so a row is kept when something comes back. The
        // search is lowered first, as applyFilters() expects.
        return !applyFilters({ document }, { filters->recent, query.search.toLower(), filters->status }).isEmpty();
    };
    return rows;
}

// The same three conditions that `matches` uses in rows(); keep the two in step. Formats are
// absent because the fetch has already applied them.
DocumentsFilter DocumentsPage::filter() const
{
    return { m_filters->recent, query().search.toLower(), m_filters->status };
}

// These keys go to the repository unchanged and also set the order of the format menu; the user
// sees only the labels from formatFamilyLabel().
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

// No key gives "All formats", {"images"} gives "Images", and {"images", "data"} gives "2 formats".
// Choosing all four reads "4 formats", since only an empty list stands for no limit.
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

// Keeps the documents that pass every condition set, in their original order. An empty query, an
// absent status or a false `recent` switches that condition off. The query must be in lower case.
QList<Document> DocumentsPage::applyFilters(
    const QList<Document> &documents, const DocumentsFilter &filter, const QDateTime &now)
{
    QList<Document> shown;
    const QDateTime cutoff = now.addSecs(-kRecentSeconds);
    for (const Document &document : documents) {
        // The limit itself is excluded: with `now` at noon on the 15th the cutoff is noon on the
        // 8th, and a document created exactly then is dropped while one created a second later
        // stays.
        if (filter.recent && !(document.createdAt > cutoff))
            continue;
        if (!filter.query.isEmpty()) {
            // One match among the name, description, summary and tags is enough. Tags are compared
            // one by one, so a query cannot match across two of them.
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

// The file name decides first; the MIME type is used only when the name gives no format. "notes"
// with text/plain therefore opens as Markdown. The type must match in full apart from case, so one
// with a parameter, such as "text/csv; charset=utf-8", gives none. With no result the card has no
// panel mark and a click only shows a toast.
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

// Tests the same condition as emptyMessage(), so the title and the message below it always belong
// together.
QString DocumentsPage::emptyTitle() const
{
    return query().search.isEmpty() ? QStringLiteral("No documents yet") : QStringLiteral("No documents found");
}

QString DocumentsPage::emptyMessage() const
{
    return query().search.isEmpty() ? QStringLiteral("Upload documents to get started")
                                    : QStringLiteral("Try adjusting your search terms or filters");
}

// Called while the base class is still being built, so it cannot use the page. The labels start at
// no format and no status, matching the Filters the public constructor creates; the constructor
// connects the clicks later.
QWidget *DocumentsPage::filterButtons()
{
    auto [bar, row] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 8);
    const auto dropdown = [bar = bar](const QString &label, const char *name) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(label + QStringLiteral("  ▾"));
        button->setMinimumHeight(36);
        button->setCursor(Qt::PointingHandCursor);
        return button;
    };
    row->addWidget(dropdown(formatButtonLabel({}), "documentsFormatFilter"));
    row->addWidget(dropdown(statusButtonLabel(std::nullopt), "documentsStatusFilter"));
    return bar;
}

void DocumentsPage::openFormatMenu()
{
    QList<ElegantPopupItem<QString>> items;
    for (const QString &key : formatFamilies())
        items.append({ .value = key, .label = formatFamilyLabel(key), .selected = m_filters->formats.contains(key) });
    // Several families can be toggled in a row: the menu stays open.
    showElegantPopup<QString>(m_formatButton, items, [this](const QString &key) { toggleFormat(key); },
        { .align = PopupAlign::end, .menuWidth = 200, .multiSelect = true });
}

void DocumentsPage::openStatusMenu()
{
    QList<ElegantPopupItem<std::optional<DocumentStatus>>> items;
    // The empty optional is a choice of its own here and clears the filter. It is marked when no
    // status is set; otherwise the comparison below marks the one matching entry, as an empty
    // optional equals none of them.
    items.append({ .value = std::nullopt, .label = QStringLiteral("All statuses"), .selected = !m_filters->status });
    for (const StatusLook &look : kStatusLooks) {
        items.append({ .value = look.status,
            .label = QString::fromLatin1(look.label),
            .selected = m_filters->status == look.status });
    }
    showElegantPopup<std::optional<DocumentStatus>>(m_statusButton, items,
        [this](const std::optional<DocumentStatus> &status) { setStatusFilter(status); },
        { .align = PopupAlign::end, .menuWidth = 200 });
}

void DocumentsPage::setSearchText(const QString &text)
{
    setSearch(text);
}

void DocumentsPage::setStatusFilter(std::optional<DocumentStatus> status)
{
    m_filters->status = status;
    m_statusButton->setText(statusButtonLabel(status) + QStringLiteral("  ▾"));
    // Status is checked on rows already loaded, so refiltering is enough and no request is made.
    refilter();
}

void DocumentsPage::toggleFormat(const QString &key)
{
    // A reference into the shared Filters, so the change is already visible to the fetch closure
    // when reload() runs. Choosing a key again removes it.
    QStringList &formats = m_filters->formats;
    if (formats.contains(key))
        formats.removeAll(key);
    else
        formats.append(key);
    m_formatButton->setText(formatButtonLabel(formats) + QStringLiteral("  ▾"));
    // Loaded rows cannot answer a format change: those left out by the earlier fetch were never
    // received.
    reload();
}

// Builds one card from top to bottom: name, panel mark and status, then the preview, then tags
// beside size and date, then the error. The click closure owns a copy of the document and a
// guarded pointer to the page, so it relies on neither the caller's reference nor the page's
// survival.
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
    auto *title = plainLabel(
        document.fileName,
        [] {
            return QStringLiteral("font-size: 15px; font-weight: 600; color: %1;").arg(AppTheme::txtPrimary().name());
        },
        card);
    // With an Ignored width the label's text no longer sets a minimum, so a very long file name
    // cannot widen the card; the stretch gives it the room the mark and badge leave.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    first->addWidget(title, 1);
    // Uses the same test as openDocument(), so the mark appears exactly on the cards whose click
    // goes on to the panel.
    if (formatFor(document)) {
        auto *panel = plainLabel(
            QStringLiteral("⧉"), [] { return QStringLiteral("color: %1;").arg(AppTheme::txtTertiary().name()); }, card);
        panel->setToolTip(QStringLiteral("Open in panel"));
        first->addWidget(panel);
    }
    first->addWidget(statusBadge(document.status));
    column->addLayout(first);
    if (document.description || document.summary) {
        auto *preview = plainLabel(
            document.descriptionPreview(),
            [] { return QStringLiteral("font-size: 13px; color: %1;").arg(AppTheme::txtSecondary().name()); }, card);
        preview->setWordWrap(true);
        // Room for two lines and 4 pixels more: a line spacing of 17 gives 38. Longer previews are
        // cut off there.
        preview->setMaximumHeight(preview->fontMetrics().lineSpacing() * 2 + 4);
        column->addWidget(preview);
    }
    auto *footer = new QHBoxLayout;
    // At most three tags are shown; with fewer, mid() returns what there is. The search still
    // looks at all of them, so a card can match on a tag it does not show.
    for (const QString &tag : document.tags.mid(0, 3)) {
        footer->addWidget(plainLabel(
            tag,
            [] {
                return QStringLiteral(
                    "background: %1; color: %2; border-radius: 8px; padding: 1px 8px; font-size: 11px;")
                    .arg(AppTheme::bgTertiary().name(), AppTheme::txtSecondary().name());
            },
            card));
    }
    footer->addStretch(1);
    auto *facts = new QVBoxLayout;
    const auto small = [] { return QStringLiteral("font-size: 11px; color: %1;").arg(AppTheme::txtTertiary().name()); };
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
    // Both conditions are needed: an error text on a document with another status is not shown,
    // and a failed document without a text has only its badge.
    if (document.status == DocumentStatus::failed && document.error) {
        auto *error = plainLabel(
            QStringLiteral("⚠ ") + *document.error,
            [] {
                return QStringLiteral(
                    "color: #E53E3E; background: %1; border-radius: 8px; padding: 6px 8px; font-size: 12px;")
                    .arg(AppTheme::errorBg().name());
            },
            card);
        error->setWordWrap(true);
        column->addWidget(error);
    }
    return card;
}

// Takes the document by value because the card that held it may be rebuilt or deleted while the
// coroutine waits. Without a known format it ends in a toast, and without a panel it does nothing.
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
    // The page and the panel can go away independently during a wait, so both are guarded and both
    // are tested after each co_await.
    QPointer<ArtifactPanelController> controller = panel;
    QPointer<DocumentsPage> self = this;
    // Shows the loading state before the request starts; a missing address or an exception ends it
    // again through cancelLoading().
    panel->beginLoading(document.fileName);
    try {
        DocumentService service(m_context.http);
        auto fetch = service.getDocumentById(document.id);
        const std::optional<Document> fresh = co_await std::move(fetch);
        if (!self || !controller)
            co_return;
        // A record that was not found and one without an address get the same answer: the "still
        // processing" notice. The status itself is not consulted.
        if (!fresh || fresh->documentUrl.value_or(QString()).isEmpty()) {
            controller->cancelLoading(kStillProcessing);
            co_return;
        }
        ArtifactOpenRequest request;
        request.url = *fresh->documentUrl;
        // The format comes from the list's row, decided before the fetch, whereas name and id
        // prefer the fresh record and fall back to the row when blank.
        request.format = format;
        request.title = fresh->fileName.isEmpty() ? document.fileName : fresh->fileName;
        const QString id = fresh->id.isEmpty() ? document.id : fresh->id;
        request.backendArtifactId = id;
        // The save address is set only when the record allows saving; otherwise the request keeps
        // its default.
        if (fresh->canSave)
            request.saveUrl = pathsegment::location(QStringLiteral("/documents"), id, QStringLiteral("/content"));
        request.contentHash = fresh->contentHash;
        auto open = controller->openFromUrl(std::move(request));
        co_await std::move(open);
        if (!self || !controller)
            co_return;
        // This is the panel's open document, not this method. It may be null, and a document of
        // another kind has no Markdown buffer, so both are tested.
        if (controller->openDocument()) {
            if (auto *markdown = controller->openDocument()->buffer<MarkdownBuffer>()) {
                // Only a JSON boolean true counts; the string "true", the number 1 or a missing
                // key all give false. The buffer is told in either case.
                const bool manuscript = fresh->metadata
                    && fresh->metadata->value(QStringLiteral("manuscript")).toBool(false)
                    && fresh->metadata->value(QStringLiteral("manuscript")).isBool();
                markdown->markManuscript(manuscript);
            }
        }
    } catch (const std::exception &error) {
        // Covers failures of both the fetch and the opening. A throw skips the tests after the
        // waits, so the page and the panel are tested again here.
        if (self && controller)
            controller->cancelLoading(friendlyErrorMessage(error));
    }
}
