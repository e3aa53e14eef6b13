/*
 * Shows one competitor as four keyed sections: a header, the accounts, a fixed notice on follower
 * growth and the recent activity with its platform filter. The page wraps a DetailPage, which
 * reads through fetchDetail and asks content() for the sections; content() pairs each builder with
 * a print of the data it draws. Two pieces of state sit beside that view: m_filter, which
 * setFilter() changes before refreshing the frame, and m_detail, the last record loaded, which
 * serves the title and the screen context when the view has none. Account and activity rows share
 * linkRow(), whose taps end in openAddress().
 */
#include "pages/competitors/competitor_detail_page.h"

#include "pages/competitors/competitor_pieces.h"
#include "pages/playbooks/playbook_pieces.h"
#include "services/external_url_opener.h"
#include "services/work/competitor_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/holder_box.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/select_chip.h"
#include "theme/ui/tap_area.h"
#include "theme/ui/team_cards.h"
#include "utils/detached_task.h"
#include "utils/path_segment.h"
#include "utils/user_facing_error.h"
#include "widgets/composer/screen_context.h"
#include "widgets/page/page_host.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
namespace competitor_detail {

// A rounded box filled with a colour, holding one widget centred.
class TintBox : public FilledBox
{
public:
    // The colour is copied into the closure, so the box keeps the fill it was made with. The
    // layout makes inside a child of the box.
    TintBox(QColor fill, int size, qreal radius, QWidget *inside)
        : FilledBox([fill] { return fill; }, radius)
    {
        setFixedSize(size, size);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(inside, 0, Qt::AlignCenter);
    }
};

// A full-width box with the faint overlay fill and, optionally, a border.
class FaintBox : public QWidget
{
public:
    explicit FaintBox(bool bordered)
        : m_bordered(bordered)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        // Half a pixel in on each side, so the 1 px border lies on whole pixels; drawn along the
        // edge itself, half of its width would be cut off.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        // An alpha of 8 out of 255 is about 3 %: white lifts the box off a dark theme, black sets
        // it off on a light one.
        painter.fillPath(box, AppTheme::isDark() ? QColor(255, 255, 255, 8) : QColor(0, 0, 0, 8));
        if (m_bordered) {
            painter.setPen(QPen(AppTheme::withOpacity(AppTheme::bdrNeutral(), 0.15), 1));
            painter.drawPath(box);
        }
    }

private:
    bool m_bordered;
};

// The holder exists for the margins: 16 px at both sides, the same as in linkRow(), so the line
// starts and ends where the rows' content does.
QWidget *hairline()
{
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(16, 0, 16, 0);
    auto *line = new QWidget;
    line->setFixedHeight(1);
    // Needed for the palette's Window colour to be painted at all, as a plain QWidget leaves its
    // background alone.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    // An alpha of 38 out of 255 is about 15 %.
    palette.setColor(QPalette::Window, AppTheme::isDark() ? QColor(255, 255, 255, 38) : QColor(0, 0, 0, 38));
    line->setPalette(palette);
    row->addWidget(line);
    return holder;
}

// A card of rows with hairlines between them.
ElegantCard *rowsCard(const QString &name, const QList<QWidget *> &rows)
{
    auto *card = new ElegantCard;
    card->setObjectName(name);
    card->setRadius(8);
    card->setPadding(QMargins(0, 4, 0, 4));
    card->contentLayout()->setSpacing(0);
    // A line goes before each row but the first: three rows get two lines, a single row none, and
    // an empty list leaves a card with nothing but its padding.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0)
            card->contentLayout()->addWidget(hairline());
        card->contentLayout()->addWidget(rows.at(i));
    }
    return card;
}

// A row that opens an address when it has one: the trailing link glyph
// shows only then.
QWidget *linkRow(const QString &name, QLayout *body, const std::optional<QUrl> &url, int glyphSize)
{
    auto *row = new TapArea;
    row->setObjectName(name);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(12);
    // body has to come without a parent; addLayout() takes it over, and its widgets become
    // children of the row.
    line->addLayout(body);
    if (url) {
        auto *glyph = new GlyphView(
            playbookglyph::kExternal, glyphSize, [] { return AppTheme::txtTertiary(); }, glyphSize);
        glyph->setObjectName(QStringLiteral("openLink"));
        line->addWidget(glyph, 0, Qt::AlignVCenter);
        // The address is copied into the closure, as the parameter is gone by the time of a tap.
        // It may still be invalid; openAddress() tests that.
        row->setOnTap([url] { CompetitorDetailPage::openAddress(*url); });
        row->setCursor(Qt::PointingHandCursor);
    }
    return row;
}

// Just 1 takes the bare word: 1 gives "1 day", 0 gives "0 days", 3 gives "3 days". It suits words
// whose plural adds an "s".
QString plural(qint64 count, const QString &word)
{
    return QString::number(count) + u' ' + word + (count == 1 ? QString() : QStringLiteral("s"));
}

// The equal stretches share the spare width, so the widget keeps its own size in the middle;
// margin applies above and below.
QWidget *centred(QWidget *inside, int margin)
{
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, margin, 0, margin);
    row->addStretch(1);
    row->addWidget(inside);
    row->addStretch(1);
    return holder;
}

// The failure's own words: the service answers none for a competitor it
// does not know and a failed read alike.
class CompetitorNotLoaded : public UserFacingError
{
public:
    // The default words are for an answer of none; fetchDetail passes the text of a caught
    // exception instead.
    explicit CompetitorNotLoaded(QString message = QStringLiteral("Could not load competitor"))
        : UserFacingError(QStringLiteral("CompetitorNotLoaded"), std::move(message))
    { }
};

// The id is taken by value because the coroutine outlives the call that starts it, and the client
// behind http has to live until the read ends. The result is a full record or an exception; an
// empty record is not used to signal a failure.
QCoro::Task<CompetitorDetail> fetchDetail(DioClient *http, QString competitorUserId)
{
    // A local of the coroutine, so it stays alive in the frame while its own read is awaited.
    CompetitorService service(*http);
    std::optional<CompetitorDetail> detail;
    std::optional<QString> thrown;
    try {
        QCoro::Task<std::optional<CompetitorDetail>> reading = service.getCompetitorDetail(std::move(competitorUserId));
        detail = co_await std::move(reading);
    } catch (const std::exception &error) {
        // Kept as text and thrown below as CompetitorNotLoaded, so a failed call and an answer of
        // none reach the view as one error type. What does not derive from std::exception passes
        // through unchanged.
        thrown = QString::fromUtf8(error.what());
    }
    if (thrown)
        throw CompetitorNotLoaded(*thrown);
    if (!detail)
        throw CompetitorNotLoaded();
    co_return *std::move(detail);
}

} // namespace competitor_detail
} // namespace

using namespace competitor_detail;

// "ALL" comes first, then each platform in upper case at its first appearance, so spellings that
// differ in case share one chip: "twitter", "News", "TWITTER" give "ALL", "TWITTER", "NEWS".
// Without activity the list is just "ALL".
QStringList CompetitorDetailPage::availablePlatforms(const QList<CompetitorActivityItem> &activity)
{
    QStringList values { QStringLiteral("ALL") };
    for (const CompetitorActivityItem &item : activity)
        if (const QString upper = item.platform.toUpper(); !values.contains(upper))
            values.append(upper);
    return values;
}

// filter has to be in upper case, as availablePlatforms() gives it, because just the item's side
// is converted: "NEWS" keeps an item marked "news", while "news" as the filter would keep none.
// The order of the items is preserved.
QList<CompetitorActivityItem> CompetitorDetailPage::filtered(
    const QList<CompetitorActivityItem> &activity, const QString &filter)
{
    if (filter == QLatin1String("ALL"))
        return activity;
    QList<CompetitorActivityItem> kept;
    for (const CompetitorActivityItem &item : activity)
        if (item.platform.toUpper() == filter)
            kept.append(item);
    return kept;
}

// Names for the chips alone; the filter goes on using the upper-case value. A value without a case
// here is shown as it is, so "LINKEDIN" stays "LINKEDIN".
QString CompetitorDetailPage::chipLabel(const QString &value)
{
    if (value == QLatin1String("ALL"))
        return QStringLiteral("All");
    if (value == QLatin1String("TWITTER"))
        return QStringLiteral("X");
    if (value == QLatin1String("YOUTUBE"))
        return QStringLiteral("YouTube");
    if (value == QLatin1String("NEWS"))
        return QStringLiteral("News");
    return value;
}

// Gives the assistant counts in place of the accounts and activity items themselves. The activity
// count covers the whole record and takes no notice of the filter chosen on the page.
QJsonObject CompetitorDetailPage::serialize(const CompetitorDetail &detail)
{
    return { { QStringLiteral("id"), detail.person.competitorUserId }, { QStringLiteral("name"), detail.person.name },
        { QStringLiteral("platforms"), QJsonArray::fromStringList(detail.person.platforms()) },
        { QStringLiteral("trackedAccountCount"), detail.person.accounts.size() },
        { QStringLiteral("recentActivityCount"), detail.activity.size() },
        { QStringLiteral("activityWindowHours"), detail.activityWindowHours } };
}

// Tells whether the address was opened: false at once for an empty or invalid one, else the
// opener's own answer. linkRow() leaves this test to it.
bool CompetitorDetailPage::openAddress(const QUrl &url)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    return ExternalUrlOpener::open(url);
}

CompetitorDetailPage::CompetitorDetailPage(
    // clang-tidy 16 takes this constructor's parameters for a coroutine's.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const PageContext &context, QString competitorUserId, QString routePath, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_competitorUserId(std::move(competitorUserId))
{
    setObjectName(QStringLiteral("competitorDetailPage"));
    // fetch holds the client's address and its own copy of the id, so a running read does not
    // touch the page. title and sections call back into the page, so it has to be there for as
    // long as the view may call them.
    DetailPage<CompetitorDetail>::Spec spec;
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.fetch = [http = &m_context.http, id = m_competitorUserId] { return fetchDetail(http, id); };
    spec.title = [this](const CompetitorDetail *detail) { return titleFor(detail); };
    spec.sections = [this](const CompetitorDetail &detail) { return content(detail); };
    spec.padding = { 16, 16, 16, 24 };
    spec.skeleton = [] { return centred(new CircularLoader(nullptr, 28), 48); };
    m_view = new DetailPage<CompetitorDetail>(m_context, std::move(spec));
    pagehost::fill(this, m_view);
    // m_detail is replaced just when the view has a record, so a change to loading or to an error
    // leaves the last good one for titleFor() and the screen context.
    connect(m_view->resource(), &ResourceBase::changed, this, [this] {
        if (m_view->record())
            m_detail = *m_view->record();
    });
    if (context.screenContext) {
        SingleEntityScreenContext::Config config;
        config.moduleId = QStringLiteral("competitors.detail");
        // Answers from m_detail and not from the view, so the assistant still hears of the last
        // loaded competitor when the view has no record. Before the first load it gives none.
        config.serialize = [this]() -> std::optional<QJsonObject> {
            if (!m_detail)
                return std::nullopt;
            return serialize(*m_detail);
        };
        // A routePath that was passed in is used as it is. An empty one is replaced by the
        // location made from the id, and by the bare list route when the id makes none.
        m_screen = std::make_unique<SingleEntityScreenContext>(this, context.screenContext, std::move(config),
            routePath.isEmpty() ? pathsegment::location(QStringLiteral("/profile/competitors"), m_competitorUserId)
                                      .value_or(QStringLiteral("/profile/competitors"))
                                : std::move(routePath));
    }
}

// Defaulted here, where SingleEntityScreenContext is a complete type; the owning pointer needs
// that to delete it.
CompetitorDetailPage::~CompetitorDetailPage() = default;

// A refresh is asked for separately from the Loading state, so either one counts as loading.
bool CompetitorDetailPage::isLoading() const
{
    const Resource<CompetitorDetail> *read = m_view->resource();
    return read->state() == ResourceState::Loading || read->isRefreshing();
}

std::optional<QString> CompetitorDetailPage::error() const
{
    const Resource<CompetitorDetail> *read = m_view->resource();
    // Both tests are needed before the message is read: the state has to be Error, and the error
    // itself has to be present.
    if (read->state() != ResourceState::Error || !read->error())
        return std::nullopt;
    return read->error()->message;
}

QString CompetitorDetailPage::title() const
{
    return titleFor(m_view->record());
}

// Three steps: the name in the record shown, else the name last loaded, else "Competitor". With
// the middle step, a reload that leaves the view without a record does not drop the title back to
// the general word.
QString CompetitorDetailPage::titleFor(const CompetitorDetail *shown) const
{
    if (shown)
        return shown->person.name;
    return m_detail ? m_detail->person.name : QStringLiteral("Competitor");
}

// The filter is stored first, because the refresh may ask content() for the sections again and the
// activity print starts with m_filter. No request is made here. The value has to be one of
// availablePlatforms().
void CompetitorDetailPage::setFilter(const QString &filter)
{
    m_filter = filter;
    m_view->frame()->refresh();
}

// Each builder holds its own copy of the detail, since the parameter is a reference that is good
// for this call while a builder may run later. The analytics entry has an empty print because it
// draws fixed text. The print of the others has to grow with what they show: a new field on a row
// belongs in it as well.
QList<KeyedColumn::Entry> CompetitorDetailPage::content(const CompetitorDetail &detail) const
{
    const auto *self = this;
    // One line per account, its fields parted by tabs, so text moving from one field to the next
    // still changes the print.
    QStringList accountsPrint;
    for (const CompetitorAccount &account : detail.person.accounts)
        accountsPrint.append(account.id + u'\t' + account.platform + u'\t' + account.platformHandle + u'\t'
            + account.displayName.value_or(QString()) + u'\t' + account.platformUsername.value_or(QString()) + u'\t'
            + account.label.value_or(QString()));
    // Shared by the header and the accounts section: the header shows the name, the counts and a
    // label, all of which follow from these fields.
    const QByteArray people = (detail.person.name + u'\n' + accountsPrint.join(u'\n')).toUtf8();
    // The current time is part of the print because the rows show ages relative to it; without it,
    // the same items would give the same print however old they had become. The filter is in it
    // because it decides the rows and the marked chip.
    QStringList activityPrint { m_filter, QString::number(detail.activityWindowHours), m_context.now().toString() };
    for (const CompetitorActivityItem &item : detail.activity)
        activityPrint.append(item.title + u'\t' + item.platform + u'\t' + item.source + u'\t'
            + item.sourceUrl.value_or(QString()) + u'\t' + item.createdAt.toString(Qt::ISODate));
    return {
        { QStringLiteral("header"), people, [self, detail](QWidget *) { return self->header(detail); }, {} },
        { QStringLiteral("accounts"), people, [self, detail](QWidget *) { return self->accounts(detail); }, {} },
        { QStringLiteral("analytics"), {},
            [](QWidget *) -> QWidget * {
                auto *box = new FaintBox(true);
                box->setObjectName(QStringLiteral("analyticsPlaceholder"));
                auto *row = new QHBoxLayout(box);
                row->setContentsMargins(16, 16, 16, 16);
                row->setSpacing(12);
                row->addWidget(new GlyphView(
                                   playbookglyph::kChart, 20, [] { return AppTheme::txtSecondary(); }, 20),
                    0, Qt::AlignTop);
                auto *texts = new QVBoxLayout;
                texts->setSpacing(4);
                texts->addWidget(
                    kit::text(TextRole::BodyMedium, QStringLiteral("Follower growth — coming soon"), {}, 600));
                auto *line = kit::text(TextRole::BodySmall,
                    QStringLiteral("We'll plot competitor follower counts over time once the collection pipeline "
                                   "ships. Activity feed below works today."),
                    [] { return AppTheme::txtSecondary(); });
                // Without wrapping, the long sentence would ask for its full width in one line.
                line->setWordWrap(true);
                texts->addWidget(line);
                row->addLayout(texts, 1);
                return box;
            },
            {} },
        { QStringLiteral("activity"), activityPrint.join(u'\n').toUtf8(),
            [self, detail](QWidget *) { return self->activity(detail); }, {} },
    };
}

QWidget *CompetitorDetailPage::header(const CompetitorDetail &detail) const
{
    const CompetitorPerson &person = detail.person;
    auto [holder, row] = kit::rowBox(QStringLiteral("competitorHeader"), { 0, 0, 0, 20 }, 16);
    row->addWidget(new competitorpieces::InitialsAvatar(person.name, 56, 8), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *name = kit::text(TextRole::HeadlineSmall, person.name, {}, 600);
    name->setObjectName(QStringLiteral("competitorName"));
    name->setMaxLines(1);
    texts->addWidget(name);
    auto *summary = kit::text(TextRole::BodyMedium,
        competitorpieces::channels(person.accounts.size()) + QStringLiteral(" tracked across ")
            + plural(person.platforms().size(), QStringLiteral("platform")),
        [] { return AppTheme::txtSecondary(); });
    summary->setObjectName(QStringLiteral("competitorSummary"));
    texts->addWidget(summary);
    // The dialog that adds competitors sends one label with each channel, so several accounts can
    // carry the same words. The first label that is not empty is shown and the loop ends there.
    for (const CompetitorAccount &account : person.accounts) {
        if (!account.label || account.label->isEmpty())
            continue;
        auto *label = kit::text(TextRole::BodyMedium, *account.label, [] { return AppTheme::txtSecondary(); });
        label->setObjectName(QStringLiteral("competitorLabel"));
        label->setItalic(true);
        texts->addWidget(label);
        break;
    }
    row->addLayout(texts, 1);
    return holder;
}

// One row per account, in the record's order. profileUrl() may give no address; linkRow() then
// makes a row without the link glyph and without a tap.
QWidget *CompetitorDetailPage::accounts(const CompetitorDetail &detail) const
{
    QList<QWidget *> rows;
    for (const CompetitorAccount &account : detail.person.accounts) {
        const QColor accent = competitorpieces::platformAccent(account.platform);
        auto *body = new QHBoxLayout;
        body->setSpacing(12);
        body->addWidget(new TintBox(AppTheme::withOpacity(accent, 0.10), 32, 6,
                            new competitorpieces::PlatformGlyph(account.platform, 14)),
            0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        // Falls through from the display name to the user name to the handle, which an account has
        // in any case, so the row has a source for its first line. The second line shows the
        // handle regardless of which one was taken.
        const QString shownName
            = account.displayName.value_or(account.platformUsername.value_or(account.platformHandle));
        auto *name = kit::text(TextRole::BodyMedium, shownName, {}, 600);
        name->setObjectName(QStringLiteral("accountName"));
        name->setMaxLines(1);
        texts->addWidget(name);
        auto *line = kit::text(TextRole::BodySmall,
            competitorpieces::platformLabel(account.platform) + QStringLiteral(" · @")
                + competitorpieces::displayHandle(account.platformHandle),
            [] { return AppTheme::txtSecondary(); });
        line->setObjectName(QStringLiteral("accountHandle"));
        texts->addWidget(line);
        body->addLayout(texts, 1);
        rows.append(
            linkRow(QStringLiteral("accountRow:") + account.id, body, competitorpieces::profileUrl(account), 16));
    }
    return kit::insetBox(rowsCard(QStringLiteral("accountsStrip"), rows), { 0, 0, 0, 24 });
}

QWidget *CompetitorDetailPage::activity(const CompetitorDetail &detail) const
{
    // The builders are const, but a chip has to call setFilter(), hence the cast. The chips hold
    // this guarded pointer, which turns null when the page is destroyed, so a late tap does
    // nothing.
    QPointer<CompetitorDetailPage> self(const_cast<CompetitorDetailPage *>(this));
    // Used in the heading and in the empty text, so both name the same window.
    const qint64 days = competitorpieces::windowDays(detail.activityWindowHours);
    auto [holder, column] = kit::columnBox(QStringLiteral("activitySection"), { 0, 24, 0, 0 }, 12);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(8);
    auto *title = kit::text(TextRole::BodyLarge, QStringLiteral("Recent activity"), {}, 600);
    title->setStyle(AppTheme::textStyle(TextRole::BodyLarge).withWeight(600).withSize(18));
    heading->addWidget(title, 0, Qt::AlignVCenter);
    auto *window = kit::text(TextRole::BodyMedium, QStringLiteral("· last ") + plural(days, QStringLiteral("day")),
        [] { return AppTheme::txtTertiary(); });
    window->setObjectName(QStringLiteral("activityWindow"));
    heading->addWidget(window, 0, Qt::AlignVCenter);
    heading->addStretch(1);
    column->addLayout(heading);

    const QStringList values = availablePlatforms(detail.activity);
    // The list starts with "ALL", so two values already mean one platform: the chips are hidden
    // just when there is no activity at all.
    if (values.size() >= 2) {
        auto *chips = new QWidget;
        chips->setObjectName(QStringLiteral("activityFilters"));
        auto *flow = new FlowLayout(chips, 8, 8);
        for (const QString &value : values) {
            auto *chip = new SelectChip(chipLabel(value), value == m_filter, [self, value] {
                if (self)
                    self->setFilter(value);
            });
            chip->setObjectName(QStringLiteral("filterChip:") + value);
            flow->addWidget(chip);
        }
        column->addWidget(chips);
    }

    // The filter outlives a reload, so its platform may be missing from the new activity. The list
    // is then empty although detail.activity is not, and the "ALL" chip above is still there to
    // widen it again.
    const QList<CompetitorActivityItem> items = filtered(detail.activity, m_filter);
    if (items.isEmpty()) {
        auto *box = new FaintBox(false);
        box->setObjectName(QStringLiteral("emptyActivity"));
        auto *inner = new QVBoxLayout(box);
        inner->setContentsMargins(16, 24, 16, 24);
        inner->setSpacing(8);
        inner->addWidget(new GlyphView(
                             playbookglyph::kNewspaper, 24, [] { return AppTheme::txtSecondary(); }, 24),
            0, Qt::AlignHCenter);
        // The test is on the unfiltered activity: nothing in the window names the days, while
        // items hidden by the filter point to the filter.
        auto *text = kit::text(TextRole::BodyMedium,
            detail.activity.isEmpty()
                ? QStringLiteral("No activity from this competitor in the last %1 days.").arg(days)
                : QStringLiteral("No activity matches the current filter."),
            [] { return AppTheme::txtSecondary(); });
        text->setObjectName(QStringLiteral("emptyActivityText"));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        inner->addWidget(text);
        column->addWidget(box);
        return holder;
    }
    // Read once, so the ages in all rows are measured from the same moment.
    const QDateTime now = m_context.now();
    QList<QWidget *> rows;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const CompetitorActivityItem &item = items.at(i);
        const QColor accent = competitorpieces::platformAccent(item.platform);
        auto *body = new QHBoxLayout;
        body->setSpacing(12);
        body->addWidget(new TintBox(AppTheme::withOpacity(accent, 0.10), 24, 4,
                            new competitorpieces::PlatformGlyph(item.platform, 14)),
            0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = kit::text(TextRole::BodyMedium, item.title);
        title->setObjectName(QStringLiteral("activityTitle"));
        title->setWordWrap(true);
        // Wrapping and the limit work together: a long title takes up to two lines, so one item
        // cannot stretch the list without bound.
        title->setMaxLines(2);
        texts->addWidget(title);
        auto *meta = kit::text(TextRole::BodySmall,
            competitorpieces::sourceLabel(item.source) + QStringLiteral(" · ")
                + competitorpieces::relativeTime(item.createdAt, now),
            [] { return AppTheme::txtTertiary(); });
        meta->setObjectName(QStringLiteral("activityMeta"));
        texts->addWidget(meta);
        body->addLayout(texts, 1);
        // A missing and an empty address both leave url unset, and the row gets no link. Tolerant
        // parsing mends small slips such as a raw space; an address still invalid after that is
        // turned down by openAddress().
        std::optional<QUrl> url;
        if (item.sourceUrl && !item.sourceUrl->isEmpty())
            url = QUrl(*item.sourceUrl, QUrl::TolerantMode);
        // The number is the place in the filtered list, not in the record: under "NEWS" the first
        // news item is "activityRow:0" even when it is the fifth in the record.
        rows.append(linkRow(QStringLiteral("activityRow:") + QString::number(i), body, url, 14));
    }
    column->addWidget(rowsCard(QStringLiteral("activityList"), rows));
    return holder;
}
