/*
 * Lists the broadcasts the user sent, narrowed by a status pill, and builds each card straight
 * from the item's JSON. The chosen status lives in one shared string that both the page and its
 * fetch function hold: setStatusFilter() writes it, redraws the pill and reloads, and the fetch
 * reads it when called. spec() prepares an empty toolbar that the constructor then fills with the
 * pill, and card() relies on countTexts() for the wording and order of its count chips.
 */
#include "pages/broadcasts/broadcast_activity_page.h"

#include "theme/app_theme.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_list_controls.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/kit_text.h"
#include "utils/path_segment.h"

#include <QBoxLayout>
#include <QJsonDocument>

using namespace broadcastview;

namespace {

QWidget *chip(char32_t glyph, const QString &text, std::function<QColor()> color)
{
    GlyphText::Look look;
    look.color = std::move(color);
    look.glyphPx = 13;
    look.textPx = 12;
    auto *chip = new GlyphText(glyph, text, look);
    chip->setObjectName(QStringLiteral("countChip"));
    return chip;
}

QColor secondary()
{
    return AppTheme::txtSecondary();
}

// Wraps a constant colour in the function form that chip() takes. secondary() has the same form
// but asks the theme at each call.
std::function<QColor()> fixed(QRgb color)
{
    return [color] { return QColor::fromRgba(color); };
}

} // namespace

// The shared status is created before delegating, because the base class receives the fetch
// function that reads it while m_status does not exist yet.
BroadcastActivityPage::BroadcastActivityPage(const PageContext &context, QWidget *parent)
    : BroadcastActivityPage(context, std::make_shared<QString>(QStringLiteral("ALL")), parent)
{ }

BroadcastActivityPage::BroadcastActivityPage(
    const PageContext &context, std::shared_ptr<QString> status, QWidget *parent)
    : ListPage<Listed>(context, spec(), rows(this, status, context.http), parent)
    , m_status(std::move(status))
{
    setObjectName(QStringLiteral("broadcastActivityPage"));
    // The toolbar is found by the name spec() gave it and used without a null test, so the two
    // names must stay equal. This can only run once the base class has taken the toolbar into the
    // page.
    auto *toolbar = findChild<QWidget *>(QStringLiteral("broadcastToolbar"));
    m_controls = new ElegantListControls({});
    m_controls->setObjectName(QStringLiteral("broadcastStatusControls"));
    toolbar->layout()->addWidget(m_controls);
    showPill();
}

const QList<BroadcastActivityPage::StatusFilter> &BroadcastActivityPage::statusFilters()
{
    // The values go to the fetch as they stand. The constructor's starting value "ALL" must remain
    // among them, since showPill() takes the pill's label and icon from the matching filter.
    static const QList<StatusFilter> filters {
        { QStringLiteral("ALL"), QStringLiteral("All statuses"), glyph::kAllStatuses },
        { QStringLiteral("IN_PROGRESS"), QStringLiteral("In progress"), glyph::kClock },
        { QStringLiteral("COMPLETED"), QStringLiteral("Completed"), glyph::kCompletedFilter },
        { QStringLiteral("FAILED"), QStringLiteral("Failed"), glyph::kFailed },
    };
    return filters;
}

void BroadcastActivityPage::setStatusFilter(const QString &status)
{
    // Choosing the current status again causes no reload. Otherwise the string itself is
    // overwritten, not the pointer, so that the fetch function sees the new value; this has to
    // happen before reload().
    if (status == *m_status)
        return;
    *m_status = status;
    showPill();
    reload();
}

void BroadcastActivityPage::showPill()
{
    // The whole dropdown is built anew on each change, since the label, the icon and the selected
    // mark all follow the status. With "FAILED" chosen, the pill reads "Failed" and only that
    // option is marked.
    ListControlsDropdown<QString> dropdown;
    for (const StatusFilter &filter : statusFilters()) {
        ElegantPopupItem<QString> item { filter.value, filter.label, filter.glyph };
        item.selected = filter.value == *m_status;
        dropdown.options.append(item);
        if (item.selected) {
            dropdown.label = filter.label;
            dropdown.icon = filter.glyph;
        }
    }
    QPointer<BroadcastActivityPage> self(this);
    dropdown.onSelected = [self](const QString &value) {
        if (self)
            self->setStatusFilter(value);
    };
    m_controls->setFilters({ dropdown.pill() });
}

ListPageBase::Spec BroadcastActivityPage::spec()
{
    Spec spec;
    spec.title = QStringLiteral("My Broadcasts");
    spec.introCard = new PageIntroCard(QStringLiteral("broadcast.activity"), QStringLiteral("Broadcasts I sent"),
        QStringLiteral("Broadcasts I've initiated on your behalf. Each one fans out to multiple supporters, platforms, "
                       "channels."),
        std::nullopt, QStringLiteral("the rally invite I sent to 47 supporters last Friday."));
    // The status pill goes in once the page exists (it calls the page back).
    auto *toolbar = new QWidget;
    toolbar->setObjectName(QStringLiteral("broadcastToolbar"));
    // The layout must exist already here, as the constructor adds the controls through
    // toolbar->layout().
    auto *column = new QVBoxLayout(toolbar);
    column->setContentsMargins(0, 0, 0, 0);
    spec.searchTrailing = toolbar;
    spec.empty = [](const ListQuery &) {
        return emptyState(glyph::kPosts, QStringLiteral("No broadcast history yet"),
            QStringLiteral("Your broadcast history will appear here"));
    };
    spec.skeletonRows = 5;
    spec.skeletonRow = [] { return skeletonCard(true); };
    spec.pullToRefresh = true;
    failLikeTheLists(spec, broadcasts::activityFailure());
    spec.loadMoreAt = 0.9;
    spec.padding = QMargins(12, 0, 12, 16);
    return spec;
}

// Takes the status by value, so a filter change during the request does not alter what was asked
// for. Being static, it uses nothing of the page, but the client behind the pointer has to outlive
// the request.
QCoro::Task<PaginatedResponse<Listed>> BroadcastActivityPage::fetch(
    DioClient *http, PaginationParams params, QString status)
{
    const broadcasts::Page page = co_await broadcasts::fetchActivity(http, int(params.page), status);
    co_return listedPage(page, params);
}

ListPage<Listed>::Rows BroadcastActivityPage::rows(
    BroadcastActivityPage *page, std::shared_ptr<QString> status, DioClient &http)
{
    Rows rows;
    rows.pageSize = broadcasts::kPageSize;
    // Dereferences the status at each call, not when the rows are set up, so later pages and
    // reloads ask with the filter chosen at that time.
    rows.fetch
        = [status, http = &http](PaginationParams params, const ListQuery &) { return fetch(http, params, *status); };
    // The id is the item's index, not its sagaId. Another broadcast at the same index has the same
    // id, and it is the fingerprint over the whole JSON that tells the two apart.
    rows.id = [](const Listed &item) { return QString::number(item.index); };
    rows.fingerprint = [](const Listed &item) { return QJsonDocument(item.json).toJson(QJsonDocument::Compact); };
    // The page is still under construction when rows() runs, so its pointer is only stored here
    // and first used when a row is built.
    rows.row = [page](const Listed &item, ListRowState) { return page->card(item.json); };
    rows.detailLocation = [](const Listed &item) { return detailLocation(item.json); };
    return rows;
}

std::optional<QString> BroadcastActivityPage::detailLocation(const QJsonObject &saga)
{
    // Without a sagaId there is nothing to open; card() uses the same answer to choose between the
    // hand and the arrow cursor.
    const QString id = textOf(saga, QStringLiteral("sagaId"));
    if (id.isEmpty())
        return std::nullopt;
    return pathsegment::location(QStringLiteral("/broadcast/saga"), id);
}

QStringList BroadcastActivityPage::countTexts(const QJsonObject &saga)
{
    // The total always comes first, even as "0 posts", so the list is never empty. The other
    // counters appear only above zero: 5 posts, 3 completed, 2 successful, 0 failed and 1 pending
    // give "5 posts", "3 completed", "2 successful", "1 pending".
    QStringList texts { QString::number(countOf(saga, QStringLiteral("totalPosts"))) + QStringLiteral(" posts") };
    const std::array<std::pair<const char *, const char *>, 4> counters { {
        { "completedPosts", " completed" },
        { "successfulPosts", " successful" },
        { "failedPosts", " failed" },
        { "pendingApprovalPosts", " pending" },
    } };
    // card() pairs these texts with its marks by position, so the keys, their order and the test
    // above zero must match the loop there.
    for (const auto &[key, word] : counters) {
        const qint64 count = countOf(saga, QString::fromLatin1(key));
        if (count > 0)
            texts.append(QString::number(count) + QString::fromLatin1(word));
    }
    return texts;
}

QWidget *BroadcastActivityPage::card(const QJsonObject &saga) const
{
    QBoxLayout *column = nullptr;
    // The namespace has to be written out, as a plain card would find this member function
    // instead. The call also sets column, the layout that everything below is added to.
    CleanContainer *frame = broadcastview::card(column);
    frame->setObjectName(QStringLiteral("sagaCard"));
    frame->setCursor(detailLocation(saga) ? Qt::PointingHandCursor : Qt::ArrowCursor);

    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    auto *title = kit::text(TextRole::BodyLarge,
        textOf(saga, QStringLiteral("conversationTitle"), QStringLiteral("Untitled Broadcast")), {}, 600);
    title->setObjectName(QStringLiteral("sagaTitle"));
    title->setWordWrap(true);
    title->setMaxLines(2);
    head->addWidget(title, 1);
    head->addWidget(
        badgePill(sagaBadge(textOf(saga, QStringLiteral("status"), QStringLiteral("UNKNOWN")))), 0, Qt::AlignTop);
    column->addLayout(head);

    column->addLayout(personRow(personName(saga, QStringLiteral("invokingUser"))));

    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips);
    flow->setContentsMargins(0, 0, 0, 0);
    const QStringList texts = countTexts(saga);
    flow->addWidget(chip(glyph::kPosts, texts.first(), secondary));
    // Index 0 is the total, already placed. The index moves on only for a counter above zero: with
    // 3 completed, 2 successful, 0 failed and 1 pending, the failed mark is passed over and the
    // pending one takes text 3.
    qsizetype next = 1;
    const std::array<std::tuple<const char *, char32_t, QRgb>, 4> kinds { {
        { "completedPosts", glyph::kCompleted, kGreen },
        { "successfulPosts", glyph::kSuccessful, kGreen },
        { "failedPosts", glyph::kFailed, kRed },
        { "pendingApprovalPosts", glyph::kInProgress, kIndigo },
    } };
    for (const auto &[key, mark, color] : kinds)
        if (countOf(saga, QString::fromLatin1(key)) > 0)
            flow->addWidget(chip(mark, texts.value(next++), fixed(color)));
    column->addWidget(chips);

    // The age is measured against the context's clock, not the system's directly, so the text
    // follows whatever time the context supplies.
    column->addLayout(footerRow(relativeDate(textOf(saga, QStringLiteral("createdAt")), m_context.now())));
    return frame;
}
