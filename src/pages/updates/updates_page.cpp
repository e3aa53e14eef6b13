/*
 * Shows the latest-updates feed as a paged list that can be narrowed by platform and by day. The
 * base list gets its setup from two static functions, spec() and rows(), and from then on calls
 * their closures to fetch pages, build cards and fill the empty state. The platform travels in the
 * list's query, while the day sits in a holder shared by the page and the fetch closure. Each
 * change of day goes through setDateFilter(), which stores it, redraws the date controls and
 * reloads. Opening a row pushes its detail location together with the update itself.
 */
#include "pages/updates/updates_page.h"

#include "pages/updates/update_rules.h"
#include "services/social/content_service.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/button.h"
#include "theme/ui/clean_list_rows.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_pickers.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/team_cards.h"
#include "theme/ui/tinted_svg.h"
#include "utils/detached_task.h"
#include "utils/path_segment.h"
#include "widgets/composer/screen_context.h"

#include <QAction>
#include <QDebug>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

constexpr char32_t kDayGlyph = 0xE063;
constexpr char32_t kCloseGlyph = 0xE1B2;

// Taken from the service so that both sides agree on a full page: the fetch closure reads anything
// shorter as the end of the feed.
constexpr int kFeedPageSize = ContentService::kPageSize;

QString feedWord(const ListQuery &query)
{
    // An empty filter means that no tab has been chosen, which the feed knows as "all".
    return query.filter.isEmpty() ? QStringLiteral("all") : query.filter;
}

} // namespace

// The day holder and the bar are made here as arguments because the base class needs them while it
// is being built, before this class has any members to keep them in.
UpdatesPage::UpdatesPage(const PageContext &context, QWidget *parent)
    : UpdatesPage(context, std::make_shared<std::optional<QDate>>(), new QWidget, parent)
{ }

// The base is initialised first, so spec() and rows() see `day` before it is moved into m_date.
// The fetch closure has copied the shared pointer by then, and both end up pointing at the same
// day.
UpdatesPage::UpdatesPage(const PageContext &context, DayHolder day, QWidget *dayBar, QWidget *parent)
    : ListPage<SocialUpdate>(context, spec(this, day, dayBar), rows(context.http, day), parent)
    , m_date(std::move(day))
    , m_dayBar(dayBar)
{
    setObjectName(QStringLiteral("updatesPage"));
    m_dateAction = new QAction(QStringLiteral("Date"), this);
    m_dateAction->setObjectName(QStringLiteral("updatesDateAction"));
    connect(
        m_dateAction, &QAction::triggered, this, [this] { detachTask(pickDate(), this, "picking an updates day"); });
    m_platformAction = new QAction(QStringLiteral("Filter by platform"), this);
    m_platformAction->setObjectName(QStringLiteral("updatesPlatformAction"));
    m_platformAction->setToolTip(QStringLiteral("Filter by platform"));
    m_platformAction->setIcon(
        themedIcon(QStringLiteral("assets/icons/filter.svg"), [] { return AppTheme::txtPrimary(); }));
    connect(m_platformAction, &QAction::triggered, this, [this] { openPlatformMenu(); });
    // This order matters: showDate() looks up the label that buildDayBar() creates, and skips it
    // silently when it is not there. It also needs both actions, which is why they are made above.
    buildDayBar();
    showDate();
    // Registered last, when everything the snapshot closure reads from the page is in place.
    m_screen = std::make_unique<ScreenContextRegistrar>(
        this, context.screenContext, [this] { return buildScreenSnapshot(); }, QStringLiteral("/updates"));
}

UpdatesPage::~UpdatesPage() = default;

QJsonObject UpdatesPage::serialize(const SocialUpdate &update)
{
    // The platform here is update.platform(), not the stamped word that platformWord() prefers, so
    // it can differ from the one on the card.
    QJsonObject out { { QStringLiteral("id"), update.id }, { QStringLiteral("title"), update.title },
        { QStringLiteral("platform"), update.platform() } };
    if (update.source && !update.source->isEmpty())
        out.insert(QStringLiteral("source"), *update.source);
    out.insert(QStringLiteral("date"), update.formattedDate());
    // A score of 0 is still written; the key is left out only when the update has no rating.
    if (update.relevanceScore)
        out.insert(QStringLiteral("relevance"), *update.relevanceScore);
    return out;
}

std::optional<ScreenSnapshot> UpdatesPage::buildScreenSnapshot() const
{
    // The empty text repeats the one in summary(), so change both together. The summary builder
    // ignores the serialized rows it is given and asks the page, which also knows the chosen tab.
    const ContextualListView::Config config { .moduleId = QStringLiteral("updates.list"),
        .title = QStringLiteral("Latest updates"),
        .envelopeKey = QStringLiteral("updates"),
        .emptySummary = QStringLiteral("No updates in this window."),
        .summaryBuilder = [this](const QList<QJsonObject> &) { return summary(); } };
    return ContextualListView::buildFrom(config, items(), &UpdatesPage::serialize, m_context.now().toUTC());
}

// Runs before the page's base class exists. `page` may be stored in a closure here but not called.
ListPageBase::Spec UpdatesPage::spec(UpdatesPage *page, const DayHolder &day, QWidget *dayBar)
{
    Spec spec;
    spec.title = QStringLiteral("Latest updates");
    // The word becomes the filter's value, which feedWord() later passes to the feed; the label is
    // only for display. The filters keep the order of tabs().
    for (const updaterules::Tab &tab : updaterules::tabs())
        spec.filters.append({ tab.word, tab.label });
    // The tab is picked in the platform menu; no strip of chips.
    spec.filterChips = false;
    // Still an empty widget at this point; buildDayBar() fills it in the constructor's body.
    spec.intro = dayBar;
    spec.introCard = new PageIntroCard(QStringLiteral("updates"), QStringLiteral("Latest Updates"),
        QStringLiteral("A running newsfeed of everything moving in your world — what I picked up overnight, "
                       "what's breaking, what your team did."),
        std::nullopt, QStringLiteral("\"Your opponent held a press conference at 4pm; here's what they said.\""));
    // Runs later, on the finished page, since emptyState() reads m_date.
    spec.empty = [page](const ListQuery &query) { return page->emptyState(query); };
    spec.skeletonRows = 4;
    spec.pullToRefresh = true;
    spec.failure
        = PageFailureWords { QStringLiteral("Failed to load updates"), QString(), QStringLiteral("Retry"), {} };
    spec.loadMoreWithin = UpdatesPage::kLoadMoreWithin;
    spec.maxWidth = 800;
    spec.padding = QMargins(20, 0, 20, 0);
    return spec;
}

// clang-tidy 16 takes this plain function, whose closure is a coroutine, for one.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
ListPage<SocialUpdate>::Rows UpdatesPage::rows(DioClient &http, const DayHolder &day)
{
    // Nothing here refers to the page. The fetch closure holds its own share of the day holder, so
    // the day stays readable even if the page goes first, but the client is kept as a bare pointer
    // and has to outlive the closure.
    Rows rows;
    rows.pageSize = kFeedPageSize;
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.fetch = [day, client = &http](
                     PaginationParams params, ListQuery query) -> QCoro::Task<PaginatedResponse<SocialUpdate>> {
        // Read before the wait: the closure may be gone once it is under way.
        ContentService content(*client);
        // These locals live in the coroutine's frame and survive the wait. The captures `day` and
        // `client` belong to the closure, so no line after co_await may use them.
        const QString word = feedWord(query);
        // Read afresh for each page from the shared holder, which is why a reload is enough to
        // apply a new day.
        const std::optional<QString> date = updaterules::dateQuery(*day);
        // The list counts its pages from 1, the feed from 0; the first page
        // always goes past the reply cache.
        const qint64 feedPage = params.page - 1;
        qDebug().noquote() << QStringLiteral("[UpdatesPage] loading %1 page %2%3")
                                  .arg(word)
                                  .arg(feedPage)
                                  .arg(date ? QStringLiteral(" for ") + *date : QString());
        // List page 1 becomes feed page 0 and forces a refresh; list page 3 becomes feed page 2
        // and does not.
        const bool forceRefresh = feedPage == 0;
        const std::optional<QList<SocialUpdate>> updates
            = co_await content.fetchContent(word, date, forceRefresh, int(feedPage));
        // The service answers none for a failure; read as "no updates" it
        // would hide that the feed could not be reached.
        if (!updates)
            throw std::runtime_error("Failed to load updates");
        // The reply carries no total, so the end is judged by size alone. When the feed's length
        // is an exact multiple of the page size, the last full page still claims a next one, and
        // the empty page after it ends the list.
        PaginatedResponse<SocialUpdate> reply;
        reply.items = *updates;
        // Answers in the list's own numbering from 1, not with feedPage.
        reply.pagination.page = params.page;
        reply.pagination.limit = kFeedPageSize;
        // A short or empty page is the feed's end.
        reply.pagination.hasNext = updates->size() >= kFeedPageSize;
        reply.pagination.hasPrevious = params.page > 1;
        co_return reply;
    };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.id = [](const SocialUpdate &update) { return update.id; };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTBEGIN(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.fingerprint
        = [](const SocialUpdate &update) { return ordered_json::writeOrderedJson(update.toOrderedJson()); };
    // NOLINTEND(cppcoreguidelines-avoid-reference-coroutine-parameters)
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.row = [](const SocialUpdate &update, ListRowState) { return card(update); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.detailLocation = [](const SocialUpdate &update) -> std::optional<QString> {
        // An id that cannot be made into a path gives no location, and so the row has none.
        const std::optional<QString> location = pathsegment::location(QStringLiteral("/updates"), update.id);
        if (!location)
            return std::nullopt;
        // Encoded so that a character with a meaning in a query cannot split it: "a&b" becomes
        // "a%26b".
        return *location + QStringLiteral("?platform=")
            + QString::fromUtf8(QUrl::toPercentEncoding(updaterules::platformWord(update)));
    };
    return rows;
}

void UpdatesPage::openRow(const QString &id)
{
    // Searches only the rows loaded so far; an id that is not among them does nothing.
    for (const SocialUpdate &update : items()) {
        if (update.id != id)
            continue;
        const std::optional<QString> location = pathsegment::location(QStringLiteral("/updates"), update.id);
        if (!location || !m_context.navigator)
            return;
        // Builds the same location as rows.detailLocation, so keep the two in step. The update
        // goes along as the payload, which lets the detail page draw it without a fetch.
        m_context.navigator->push(*location + QStringLiteral("?platform=")
                + QString::fromUtf8(QUrl::toPercentEncoding(updaterules::platformWord(update))),
            QVariant::fromValue(update));
        return;
    }
}

QWidget *UpdatesPage::card(const SocialUpdate &update)
{
    // Uses no page state, because the row closure calls it without a page. The platform is the
    // stamped word where there is one, and the source takes the author's place.
    CleanUpdateListItem::Params params;
    params.title = update.title;
    params.summary = update.story;
    params.platform = updaterules::platformWord(update);
    params.date = update.formattedDate();
    params.imageUrl = update.imageUrl;
    params.author = update.source;
    params.relevanceScore = update.relevanceScore;
    params.relevanceReason = update.relevanceReason;
    auto *item = new CleanUpdateListItem(params);
    item->setObjectName(QStringLiteral("updateCard"));
    // An empty address counts as no image, so no load is started for it here.
    if (update.imageUrl && !update.imageUrl->isEmpty())
        item->loadImage(*update.imageUrl);
    return item;
}

QWidget *UpdatesPage::emptyState(const ListQuery &query) const
{
    // Uses the label of the tab in the query it was given, and the day as it stands now.
    const updaterules::EmptyTexts texts = updaterules::emptyTexts(updaterules::tabLabel(feedWord(query)), *m_date);
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto *state = new ElegantEmptyState(U'○', texts.title, texts.message);
    state->setObjectName(QStringLiteral("updatesEmpty"));
    column->addWidget(state);
    // The button is offered only when there is a day to clear; an empty platform tab shows the
    // text alone.
    if (*m_date) {
        // The cast is needed because this method is const while clearing the day is not. The
        // guarded pointer turns null when the page is destroyed, so a late click does nothing.
        QPointer<UpdatesPage> self(const_cast<UpdatesPage *>(this));
        auto *clear = new PrimaryButton(QStringLiteral("Clear Date Filter"), [self] {
            if (self)
                self->setDateFilter(std::nullopt);
        });
        clear->setObjectName(QStringLiteral("clearDateButton"));
        column->addWidget(clear, 0, Qt::AlignHCenter);
    }
    return holder;
}

QString UpdatesPage::summary() const
{
    if (items().isEmpty())
        return QStringLiteral("No updates in this window.");
    // Counts the rows loaded so far, not all that the feed holds. One row on the Reddit tab reads
    // "1 Reddit update".
    return updaterules::listSummary(items().size(), updaterules::tabLabel(feedWord(query())));
}

// The day is written through the pointer, never by giving m_date a new holder: the fetch closure
// shares the old one and would go on asking for the old day. It has to be stored first, since both
// showDate() and reload() read it.
void UpdatesPage::setDateFilter(std::optional<QDate> date)
{
    *m_date = date;
    showDate();
    reload();
}

void UpdatesPage::showDate()
{
    // Brings the action, the pill's label and the bar's visibility into line with the stored day.
    // It sends no request, so the constructor can call it too.
    const QString text = updaterules::dateFilterText(*m_date);
    m_dateAction->setText(text);
    m_dateAction->setToolTip(text);
    m_dateAction->setIcon(dateIcon(m_date->has_value()));
    m_dateAction->setProperty("dotted", m_date->has_value());
    // Found by the name that buildDayBar() gives it; rename both together.
    if (auto *label = m_dayBar->findChild<ElegantLabel *>(QStringLiteral("updatesDayText")))
        label->setText(text);
    m_dayBar->setVisible(m_date->has_value());
    setActions({ m_dateAction, m_platformAction });
}

QIcon UpdatesPage::dateIcon(bool dotted)
{
    if (!dotted)
        return themedIcon(QStringLiteral("assets/icons/calendar.svg"), [] { return AppTheme::txtPrimary(); });
    // The calendar with the accent dot on its top-right corner.
    QIcon icon;
    // Drawn once for normal and once for double-density screens, as 22 and 44 pixels a side.
    for (const qreal ratio : { 1.0, 2.0 }) {
        QImage image
            = tintedSvg(QStringLiteral("assets/icons/calendar.svg"), QSizeF(22, 22), AppTheme::txtPrimary(), ratio);
        // If the calendar could not be drawn, a clear image of the same size takes its place, so
        // the painter has something to draw on and the dot still shows that a day is set.
        if (image.isNull()) {
            image = QImage(QSize(22, 22) * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
        }
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::accent());
        // In logical units at either ratio. The dot spans 14.5 to 21.5 across and 0.5 to 7.5 down,
        // so it stays whole inside the 22-unit square.
        p.drawEllipse(QPointF(18, 4), 3.5, 3.5);
        // Painting has to end before the image is turned into a pixmap.
        p.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

void UpdatesPage::buildDayBar()
{
    m_dayBar->setObjectName(QStringLiteral("updatesDayBar"));
    // Installs the bar's layout, so this method is meant to run once per page; Qt refuses a second
    // layout on the same widget.
    auto *row = new QHBoxLayout(m_dayBar);
    row->setContentsMargins(0, 4, 0, 4);
    auto *pill = new QWidget;
    pill->setObjectName(QStringLiteral("updatesDayPill"));
    pill->setAttribute(Qt::WA_StyledBackground);
    const QColor accent = AppTheme::accent();
    // The rule names the pill by its id so that the border and background do not spread to the
    // label and button inside it. HexArgb keeps the alpha in the colour text; the default form of
    // name() would drop it.
    pill->setStyleSheet(QStringLiteral("#updatesDayPill { background: %1; border: 1px solid %2; border-radius: 14px; }")
                            .arg(AppTheme::withOpacity(accent, 0.10).name(QColor::HexArgb),
                                AppTheme::withOpacity(accent, 0.30).name(QColor::HexArgb)));
    auto *line = new QHBoxLayout(pill);
    line->setContentsMargins(10, 4, 6, 4);
    line->setSpacing(6);
    line->addWidget(new GlyphView(kDayGlyph, 14, accent));
    // Starts empty; showDate() sets the text.
    auto *text = kit::text(
        TextRole::LabelMedium, QString(), [] { return AppTheme::accent(); }, 600);
    text->setObjectName(QStringLiteral("updatesDayText"));
    line->addWidget(text);
    QPointer<UpdatesPage> self(this);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("updatesDayClear"));
    close->setToolTip(QStringLiteral("Clear Date Filter"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    // 28 pixels at a ratio of 2 make 14 logical units, matching both the glyph's rectangle and the
    // button's icon size.
    QPixmap cross(QSize(28, 28));
    cross.setDevicePixelRatio(2);
    cross.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is copied into the icon.
        QPainter p(&cross);
        Icon::paintGlyph(p, kCloseGlyph, accent, QRectF(0, 0, 14, 14), 14);
    }
    close->setIcon(QIcon(cross));
    close->setIconSize(QSize(14, 14));
    connect(close, &QToolButton::clicked, this, [self] {
        if (self)
            self->setDateFilter(std::nullopt);
    });
    line->addWidget(close);
    row->addWidget(pill, 0, Qt::AlignLeft);
    row->addStretch(1);
}

void UpdatesPage::openPlatformMenu()
{
    // Under the top bar's button for the action (the page's own bar or the
    // window's), else under the page.
    QWidget *anchor = this;
    // Searches the whole window, since the button may sit outside this page. Hidden buttons are
    // passed over, and if several visible ones carry the action the last one found is used.
    for (QToolButton *button : window()->findChildren<QToolButton *>())
        if (button->defaultAction() == m_platformAction && button->isVisible())
            anchor = button;
    // An empty filter and "all" both mark the All tab. The value is kept from the moment the menu
    // opens and is what the choice is compared with.
    const QString shown = query().filter.isEmpty() ? QStringLiteral("all") : query().filter;
    QList<ElegantPopupItem<QString>> items;
    for (const updaterules::Tab &tab : updaterules::tabs())
        items.append({ .value = tab.word,
            .label = tab.label,
            .svgAsset = QStringLiteral("assets/icons/") + tab.icon + QStringLiteral(".svg"),
            .selected = tab.word == shown });
    QPointer<UpdatesPage> self(this);
    showElegantPopup<QString>(anchor, items, [self, shown](const QString &word) {
        // The tab already shown asks nothing.
        if (self && word != shown)
            self->toggleFilter(word);
    });
}

QCoro::Task<void> UpdatesPage::pickDate()
{
    ElegantDatePickerOptions options;
    options.title = QStringLiteral("Show updates of");
    options.firstDate = QDate(2020, 1, 1);
    // Today is the last day on offer, by the page's own clock.
    options.lastDate = m_context.now().date();
    // Opens on the day already set, or on today when there is none.
    const QDateTime initial = *m_date ? (*m_date)->startOfDay() : m_context.now();
    // Taken before the wait because the page may be destroyed while the picker is open. After it,
    // members are reached only through this pointer, once it has been tested.
    QPointer<UpdatesPage> self(this);
    const std::optional<QDateTime> picked = co_await showElegantDatePicker(this, initial, options);
    // Closing the picker without a choice leaves the present filter as it is and reloads nothing.
    if (!self || !picked)
        co_return;
    // Only the day is kept; the time of the picked value is dropped.
    self->setDateFilter(picked->date());
}
