/*
 * Draws the social media analytics page from a view model the page owns, and a second page that
 * shows a fixed notice about campaign reporting. The page hands its hub a set of callbacks for
 * state, skeleton, failure, empty and rows, and these read the view model when called, so the page
 * keeps no copy of the figures. Tapping a range pill sets the range on the model, and the model's
 * change signal is tied to the section. The free functions build the cards from plain values,
 * while the follower chart paints itself from the series it was given. The hub must go before the
 * model.
 */
#include "pages/ads/social_analytics_page.h"

#include "pages/ads/ads_parts.h"
#include "pages/ads/social_rules.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/pull_to_refresh.h"
#include "theme/ui/shimmer_loader.h"
#include "theme/ui/tinted_svg.h"
#include "utils/format_utils.h"
#include "widgets/composer/screen_context.h"
#include "widgets/page/page_host.h"
#include "widgets/page/sections_page.h"

#include <QCryptographicHash>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPolygonF>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// These code points lie in Unicode's private use area, so they mean something only when drawn with
// the icon font.
constexpr char32_t kUsersGlyph = 0xE1A4;
constexpr char32_t kEngagementGlyph = 0xE07C;
constexpr char32_t kPostsGlyph = 0xE303;
constexpr char32_t kImpressionsGlyph = 0xE497;
constexpr char32_t kAlertGlyph = 0xE193;
constexpr char32_t kCircleGlyph = 0xE07A;
constexpr char32_t kMegaphoneGlyph = 0xE235;

// Turns the shown values into a short key: equal lists give equal bytes, and a changed value gives
// other bytes. MD5 serves here as a compact digest for telling content apart.
QByteArray socialFingerprint(const QStringList &parts)
{
    // The separator keeps neighbouring values apart: without it "1","23" and "12","3" would both
    // join to "123" and get the same key.
    return QCryptographicHash::hash(parts.join(QChar(0x1F)).toUtf8(), QCryptographicHash::Md5);
}

// A glyph of the icon font, or a provider's picture, on a faint tile of its colour.
class GlyphTile : public QWidget
{
public:
    // The glyph is what gets painted when there is no asset or the asset yields no image, so a
    // caller with a picture still passes a glyph.
    GlyphTile(char32_t glyph, QColor color, int size, int glyphSize, std::optional<QString> asset = std::nullopt)
        : m_glyph(glyph)
        , m_color(color)
        , m_glyphSize(glyphSize)
        , m_asset(std::move(asset))
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor tint = m_color;
        // The tile behind is the same colour at a tenth of its opacity; m_color itself stays
        // untouched for the picture or glyph on top.
        tint.setAlphaF(0.10F);
        paintFilledRoundedRect(painter, QRectF(rect()), tint, 6);
        // Centres the inner square: a 32 tile with an 18 glyph leaves (32 - 18) / 2 = 7 on each
        // side.
        const QRectF inner((width() - m_glyphSize) / 2.0, (height() - m_glyphSize) / 2.0, m_glyphSize, m_glyphSize);
        if (m_asset) {
            // The picture is rendered for the screen's pixel ratio, so it stays sharp on scaled
            // displays. A null image falls through to the glyph below.
            const QImage image = tintedSvg(*m_asset, inner.size(), m_color, devicePixelRatioF());
            if (!image.isNull()) {
                painter.drawImage(inner, image);
                return;
            }
        }
        Icon::paintGlyph(painter, m_glyph, m_color, inner, m_glyphSize);
    }

private:
    char32_t m_glyph;
    QColor m_color;
    int m_glyphSize;
    std::optional<QString> m_asset;
};

// Uses the platform's picture in the platform's colour; a circle in that colour stands in when the
// picture cannot be drawn.
QWidget *platformTile(const QString &platform, int size, int glyphSize)
{
    // fromRgba keeps the alpha byte of the value, which the plain QColor constructor from a QRgb
    // would ignore.
    const QColor color = QColor::fromRgba(socialrules::platformColor(platform));
    return new GlyphTile(
        kCircleGlyph, color, size, glyphSize, AppTheme::providerIconAsset(socialrules::glyphWord(platform)));
}

// The card is returned without a parent, so the caller must put it in a layout. The cards share
// one object name; the "label" property tells them apart.
QWidget *metricCard(char32_t glyph, QRgb color, const QString &label, const QString &value)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("socialMetric"));
    card->setProperty("label", label);
    card->setMinimumHeight(104);
    card->contentLayout()->addWidget(new GlyphTile(glyph, QColor::fromRgba(color), 32, 18));
    // Takes up the spare height, which keeps the tile at the top and pushes caption and value to
    // the bottom.
    card->contentLayout()->addStretch(1);
    auto *caption = kit::text(TextRole::BodySmall, label, [] { return AppTheme::txtSecondary(); });
    caption->setMaxLines(1);
    card->contentLayout()->addWidget(caption);
    auto *shown = kit::text(TextRole::HeadlineSmall, value, {}, 600);
    shown->setObjectName(QStringLiteral("socialMetricValue"));
    shown->setMaxLines(1);
    card->contentLayout()->addWidget(shown);
    return card;
}

// Two by two: followers and engagement above, posts and impressions below. The three counts share
// one number format; the engagement rate has a format of its own.
QWidget *metricsGrid(const SocialMediaSummary &summary)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("socialMetrics"));
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    grid->addWidget(
        metricCard(kUsersGlyph, 0xFF0078D4, QStringLiteral("Total Followers"), formatCount(summary.totalFollowers)), 0,
        0);
    grid->addWidget(metricCard(kEngagementGlyph, 0xFF0F7B0F, QStringLiteral("Avg Engagement"),
                        socialrules::averageEngagement(summary.avgEngagementRate)),
        0, 1);
    grid->addWidget(
        metricCard(kPostsGlyph, 0xFF3D4A94, QStringLiteral("Total Posts"), formatCount(summary.totalPosts)), 1, 0);
    grid->addWidget(metricCard(kImpressionsGlyph, 0xFFCA5D00, QStringLiteral("Total Impressions"),
                        formatCount(summary.totalImpressions)),
        1, 1);
    return box;
}

// Stands in while data loads. It repeats the two columns, the 12 spacing and the 104 minimum
// height of metricsGrid, and the block below is as tall as the chart, so change them together or
// the page will jump when the data arrives.
QWidget *skeleton()
{
    auto [box, column] = kit::columnBox(QStringLiteral("socialSkeleton"), { 0, 0, 0, 0 }, 12);
    auto *grid = new QGridLayout;
    grid->setSpacing(12);
    for (int i = 0; i < 4; ++i) {
        auto *card = new ElegantCard;
        card->setMinimumHeight(104);
        card->contentLayout()->addWidget(new ShimmerLoader(32, 32, 16, ShimmerShape::Circle));
        card->contentLayout()->addWidget(new ShimmerLoader(80, 10, 4, ShimmerShape::Rectangle));
        card->contentLayout()->addWidget(new ShimmerLoader(60, 18, 4, ShimmerShape::Rectangle));
        // Fills row by row: i = 2 goes to row 1, column 0, and i = 3 to row 1, column 1.
        grid->addWidget(card, i / 2, i % 2);
    }
    column->addLayout(grid);
    column->addWidget(new ShimmerLoader(ShimmerLoader::fill, 200, 16, ShimmerShape::Rectangle));
    return box;
}

// A centred icon over a wrapped sentence, shared by the failure and empty views. The name goes on
// the box, and with "Text" added on the label, as in "socialErrorText".
QWidget *notice(const QString &name, char32_t glyph, QColor color, const QString &text)
{
    auto [box, column] = kit::columnBox(name, { 0, 48, 0, 48 }, 12);
    auto *icon = new QLabel;
    icon->setPixmap([&] {
        QPixmap pixmap(48, 48);
        // A new pixmap holds undefined pixels, so it must be cleared before the glyph is painted
        // on it.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        Icon::paintGlyph(painter, glyph, color, QRectF(0, 0, 48, 48), 44);
        return pixmap;
    }());
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto *label = kit::text(TextRole::BodyLarge, text, [] { return AppTheme::txtSecondary(); });
    label->setObjectName(name + QStringLiteral("Text"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    column->addWidget(label);
    return box;
}

// The chart and its legend are built from the same series list and take their colours from the
// same platform lookup, so a dot matches its line.
QWidget *chartCard(const QList<PlatformMetricData> &series)
{
    auto [box, column] = kit::columnBox(QStringLiteral("socialChart"), { 0, 0, 0, 0 }, 8);
    column->addWidget(kit::text(TextRole::LabelLarge, QStringLiteral("Follower Growth"), {}, 600));
    column->addWidget(new FollowerChart(series));
    auto *legend = new QWidget;
    legend->setObjectName(QStringLiteral("socialLegend"));
    auto *flow = new FlowLayout(legend, 12, 4);
    for (const PlatformMetricData &platform : series) {
        auto [entry, row] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 6);
        auto *dot = new QWidget;
        // An 8 by 8 square with a 4 px corner radius comes out as a round dot. The style sheet
        // gets the colour as #rrggbb, without alpha.
        dot->setFixedSize(8, 8);
        dot->setStyleSheet(QStringLiteral("background:%1;border-radius:4px;")
                               .arg(QColor::fromRgba(socialrules::platformColor(platform.platform)).name()));
        row->addWidget(dot);
        auto *name = kit::text(TextRole::BodySmall, platform.displayName(), [] { return AppTheme::txtSecondary(); });
        name->setObjectName(QStringLiteral("socialLegendEntry"));
        row->addWidget(name);
        flow->addWidget(entry);
    }
    column->addWidget(legend);
    return box;
}

// Label on the left, value on the right. The value's object name is built from the label, for
// example "stat_Posts", so rewording a label also renames its value widget.
QWidget *statRow(const QString &label, const QString &value)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(kit::text(TextRole::BodySmall, label, [] { return AppTheme::txtSecondary(); }));
    layout->addStretch(1);
    auto *shown = kit::text(TextRole::BodySmall, value, {}, 600);
    shown->setObjectName(QStringLiteral("stat_") + label);
    layout->addWidget(shown);
    return row;
}

// Groups the accounts by platform, with one header and one sideways scrolling strip for each
// group. The hash has no order of its own, so a separate list remembers it: twitter, facebook,
// twitter gives a twitter strip with two cards, then a facebook strip with one.
QWidget *accountCards(const QList<PlatformMetricData> &platforms)
{
    auto [box, column] = kit::columnBox(QStringLiteral("socialAccounts"), { 0, 0, 0, 0 }, 12);
    column->addWidget(kit::text(TextRole::LabelLarge, QStringLiteral("Account Analytics"), {}, 600));
    QStringList order;
    QHash<QString, QList<PlatformMetricData>> groups;
    for (const PlatformMetricData &platform : platforms) {
        // This test must come before the [] access below, because [] inserts the missing key and
        // the platform would then never reach the order list.
        if (!groups.contains(platform.platform))
            order.append(platform.platform);
        groups[platform.platform].append(platform);
    }
    for (const QString &word : order) {
        const QColor color = QColor::fromRgba(socialrules::platformColor(word));
        auto *header = new QHBoxLayout;
        header->setSpacing(8);
        header->addWidget(platformTile(word, 22, 12));
        header->addWidget(kit::text(
            TextRole::BodyMedium, socialrules::capitalized(word), [] { return AppTheme::txtSecondary(); }, 600));
        header->addStretch(1);
        column->addLayout(header);
        auto [strip, row] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 12);
        for (const PlatformMetricData &account : groups.value(word)) {
            auto *card = new ElegantCard;
            card->setObjectName(QStringLiteral("socialAccount"));
            // The fixed width keeps the cards from being squeezed, so a long strip scrolls
            // instead. The strip's scroll area is 160 high, which leaves 20 beyond the card's 140
            // for the horizontal scroll bar.
            card->setFixedSize(170, 140);
            auto *name = kit::text(
                TextRole::BodyMedium, account.displayName(), [color] { return color; }, 500);
            name->setObjectName(QStringLiteral("socialAccountName"));
            name->setMaxLines(1);
            card->contentLayout()->addWidget(name);
            card->contentLayout()->addStretch(1);
            card->contentLayout()->addWidget(statRow(QStringLiteral("Followers"), formatCount(account.followers)));
            card->contentLayout()->addWidget(statRow(QStringLiteral("Posts"), formatCount(account.posts)));
            card->contentLayout()->addWidget(
                statRow(QStringLiteral("Engagement"), socialrules::accountEngagement(account.engagementRate)));
            row->addWidget(card);
        }
        // Keeps a short row of cards at the left when the strip is wider than they need.
        row->addStretch(1);
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        // Lets the strip grow to the width of the viewport; it still cannot shrink below its
        // cards, and that is when the scroll bar appears.
        scroll->setWidgetResizable(true);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll->setWidget(strip);
        scroll->setFixedHeight(160);
        scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
        // Must come after setWidget, which switches automatic background filling on for the widget
        // it takes; the page would otherwise not show through behind the cards.
        strip->setAutoFillBackground(false);
        column->addWidget(scroll);
    }
    return box;
}

} // namespace

// --- chart ---

FollowerChart::FollowerChart(QList<PlatformMetricData> series, QWidget *parent)
    : QWidget(parent)
    , m_series(std::move(series))
{
    // Works out the scale for the whole chart up front: the longest history sets the number of x
    // positions, the largest count over all series sets the height, and the grid step follows from
    // that count. Painting then only reads these values.
    setObjectName(QStringLiteral("followerChart"));
    setFixedHeight(200);
    for (const PlatformMetricData &platform : m_series) {
        // The cast is needed because size() returns a wider type than int and std::max wants both
        // arguments alike.
        m_points = std::max(m_points, int(platform.followerHistory.size()));
        for (const FollowerDataPoint &point : platform.followerHistory)
            m_max = std::max(m_max, point.followers);
    }
    m_step = socialrules::gridStep(m_max);
}

// Gives pairs of point index and date text, and paintEvent turns the index into an x position.
// Without any series the list is empty.
QList<QPair<int, QString>> FollowerChart::bottomLabels() const
{
    // The reference series: the longest, the first of them on a tie.
    const PlatformMetricData *reference = nullptr;
    for (const PlatformMetricData &platform : m_series) {
        if (!reference || platform.followerHistory.size() > reference->followerHistory.size())
            reference = &platform;
    }
    QList<QPair<int, QString>> labels;
    if (!reference)
        return labels;
    // The reference is the longest history, so its length equals m_points and at(i) stays in
    // range. The step must be above zero or the loop would not end; with 30 points and a step of 7
    // the labels fall on 0, 7, 14, 21 and 28.
    const int step = socialrules::axisStep(m_points);
    for (int i = 0; i < m_points; i += step)
        labels.append({ i, socialrules::axisLabel(reference->followerHistory.at(i).date, m_points) });
    return labels;
}

// Paints from back to front: grid lines with their counts, the dates, then for each platform its
// wash and its line. Later platforms therefore lie over earlier ones.
void FollowerChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Leaves 42 on the left for the counts, 8 on the right, 6 above and 22 below for the dates. At
    // the fixed height of 200 the plot is 172 high, from y = 6 to 178. The lower bound of 1 keeps
    // the size positive in a very narrow widget.
    const QRectF area(42, 6, std::max(1, width() - 42 - 8), std::max(1, height() - 22 - 6));
    // Room above the largest count for its line to breathe.
    const double top = std::max(m_step, std::ceil(double(m_max) * 1.1 / m_step) * m_step);
    // The top is a whole number of steps: a maximum of 950 with a step of 250 gives 1045 / 250 =
    // 4.18, rounded up to 5 steps, so 1250. With no followers at all the top is still one step,
    // which keeps this division away from zero. Y grows downwards, hence the subtraction from the
    // bottom.
    const auto yOf = [&](double value) { return area.bottom() - area.height() * value / top; };
    const auto xOf = [&](int index) {
        // A single point sits in the middle, since dividing by m_points - 1 would divide by zero.
        // With 5 points, index 2 lands at half the width.
        return m_points <= 1 ? area.center().x() : area.left() + area.width() * index / double(m_points - 1);
    };
    p.setFont(TextStyle { 9, 400, 0, 1.2, {} }.font());
    // The small allowance makes sure the topmost line is drawn even if repeated adding ends a hair
    // above the top.
    for (double value = 0; value <= top + 0.001; value += m_step) {
        p.setPen(QPen(AppTheme::bdrHairline(), 0.5));
        p.drawLine(QPointF(area.left(), yOf(value)), QPointF(area.right(), yOf(value)));
        p.setPen(AppTheme::txtSecondary());
        // The box is 14 high and centred on its grid line. It ends at x = 38, which leaves a gap
        // of 4 before the plot.
        p.drawText(QRectF(0, yOf(value) - 7, 38, 14), Qt::AlignRight | Qt::AlignVCenter,
            socialrules::compactAxis(qint64(value)));
    }
    for (const auto &[index, label] : bottomLabels()) {
        p.setPen(AppTheme::txtSecondary());
        // A box 60 wide centred under the point, so the text may reach past the plot's edge at the
        // first and last index.
        p.drawText(QRectF(xOf(index) - 30, area.bottom() + 4, 60, 16), Qt::AlignCenter, label);
    }
    for (const PlatformMetricData &platform : m_series) {
        const QList<FollowerDataPoint> &points = platform.followerHistory;
        // A platform without history has no line, and the corner points below need a last index of
        // at least 0.
        if (points.isEmpty())
            continue;
        QPolygonF line;
        line.reserve(points.size() + 2);
        // Points are placed by index, not by date, so a history shorter than the longest one stops
        // before the right edge.
        for (int i = 0; i < points.size(); ++i)
            line.append(QPointF(xOf(i), yOf(double(points.at(i).followers))));
        const QColor color = QColor::fromRgba(socialrules::platformColor(platform.platform));
        QColor faint = color;
        faint.setAlphaF(0.05F);
        // Smoothed edges of a wash this faint cannot be seen, and smoothing
        // an area as wide as the chart costs more than all the rest of it.
        QPolygonF fill = line;
        // Two corners on the baseline, first under the last point and then under the first, close
        // the line into an area. The order matters: swapped, the outline would cross itself.
        fill.append(QPointF(xOf(int(points.size()) - 1), area.bottom()));
        fill.append(QPointF(xOf(0), area.bottom()));
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(faint);
        p.drawPolygon(fill);
        p.setBrush(Qt::NoBrush);
        // The line 2 wide: a solid 1 px core with a smoothed hairline half a
        // pixel above and below it. Hairlines take the painter's fast path;
        // a smoothed 2 px pen is stroked into an outline and filled, which
        // took five times as long for the six lines of a 90-day window.
        QPen hairline(color, 1);
        // A cosmetic pen keeps its width of one device pixel whatever the painter's scale.
        hairline.setCosmetic(true);
        p.setPen(hairline);
        p.drawPolyline(line);
        // The core above is drawn with smoothing still off from the wash; the two hairlines need
        // it on. The next platform switches it off again for its own wash.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.drawPolyline(line.translated(0, -0.5));
        p.drawPolyline(line.translated(0, 0.5));
    }
}

// --- page ---

SocialAnalyticsPage::SocialAnalyticsPage(
    const PageContext &context, std::unique_ptr<SocialAnalyticsViewModel> model, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_model(std::move(model))
{
    // Fills in the hub's spec, builds the hub, adds the one data section and starts loading last.
    // The callbacks capture the page or its model by pointer, so they must not outlive either.
    setObjectName(QStringLiteral("socialAnalyticsPage"));
    SectionsPage::Spec spec;
    spec.title = [] { return QStringLiteral("SM Account Analytics"); };
    spec.introCard = new PageIntroCard(QStringLiteral("analytics"), QStringLiteral("SM analytics"),
        QStringLiteral("Followers, engagement, reach — how your accounts are doing over time."),
        QStringLiteral("What are your"),
        QStringLiteral("your Twitter following grew 12% this month; your top-performing tweet got 8K impressions."));
    spec.header = [this] { return rangeRow(); };
    spec.padding = QMargins(16, 0, 16, 24);
    spec.pullToRefresh = true;
    spec.screenSnapshot = [this] { return buildScreenSnapshot(); };
    spec.screenRoute = QStringLiteral("/analytics");
    m_hub = new SectionsPage(m_context, std::move(spec));
    pagehost::fill(this, m_hub);

    SectionsPage::Shown social;
    social.key = QStringLiteral("social");
    social.state = [this] {
        SectionsPage::ShownState state;
        state.loading = m_model->isLoading();
        state.failure = m_model->error();
        // Counts as empty without a summary or when followers, posts and impressions are all zero.
        // A single post is enough to show the rows, while an engagement rate alone is not.
        const std::optional<SocialMediaSummary> summary = m_model->summary();
        state.empty
            = !summary || (summary->totalFollowers == 0 && summary->totalPosts == 0 && summary->totalImpressions == 0);
        return state;
    };
    // Captures the raw model pointer, which stays valid as long as the page owns the model. The
    // refresh task is handed back for the caller to await.
    social.reload = [model = m_model.get()] { return model->refresh(); };
    social.skeleton = [] { return skeleton(); };
    // No Retry of its own: the pull reads the window again.
    social.failureView = [this](const std::function<void()> &) {
        return notice(QStringLiteral("socialError"), kAlertGlyph, QColor::fromRgba(0xFFE53E3E),
            m_model->error().value_or(QString()));
    };
    social.empty = [] {
        return notice(QStringLiteral("socialEmpty"), kUsersGlyph, AppTheme::txtTertiary(),
            QStringLiteral("Connect social accounts to start tracking"));
    };
    social.rows = [this] { return content(); };
    // The section is moved in, so its callbacks must all be set before this line. It is tied to
    // the model's change signal here, ahead of the load below, so that a change raised by that
    // load is not missed.
    m_hub->addShownSection(m_model.get(), &SocialAnalyticsViewModel::changed, std::move(social));
    m_model->loadIfNeeded();
}

// Qt deletes child widgets in the QWidget destructor, which runs after this class's members are
// gone. Deleting the hub here reverses that order, and a deleted child leaves its parent's list,
// so it is not deleted twice.
SocialAnalyticsPage::~SocialAnalyticsPage()
{
    // deleted at once: its rows and snapshot read the model, which goes next.
    delete m_hub;
}

PageFrame *SocialAnalyticsPage::frame() const
{
    return m_hub->frame();
}

PullToRefresh *SocialAnalyticsPage::pull() const
{
    return m_hub->pull();
}

// Built from the same model values as the rows, with the time taken from the page context.
std::optional<ScreenSnapshot> SocialAnalyticsPage::buildScreenSnapshot() const
{
    return socialrules::snapshot(m_model->range(), m_model->summary(), m_model->platforms(), m_context.now());
}

// One entry with a constant key and the chosen label as its fingerprint, so a new range changes
// the fingerprint but not the key. The same function marks the chosen pill on first build and on
// later updates.
QList<KeyedColumn::Entry> SocialAnalyticsPage::rangeRow()
{
    const SocialRange chosen = m_model->range();
    // The pills stay, only their fill follows: the one tapped is still
    // handling its click.
    const auto choose = [chosen](QWidget *row) {
        // Finds the pills by type anywhere below the row and compares object names, so the
        // "range_" name here must match the one given when the pills are built.
        for (auto *pill : row->findChildren<adsparts::RangePill *>())
            pill->setSelected(pill->objectName() == QStringLiteral("range_") + socialrange::label(chosen));
        return true;
    };
    return { { QStringLiteral("ranges"), socialrange::label(chosen).toUtf8(),
        [this, choose](QWidget *) -> QWidget * {
            auto *chips = new QWidget;
            chips->setObjectName(QStringLiteral("socialRanges"));
            auto *chipRow = new QHBoxLayout(chips);
            // As far from the sections as a frame header stands from its rows.
            chipRow->setContentsMargins(0, 8, 0, 12);
            chipRow->setSpacing(8);
            for (const SocialRange range : socialrange::all()) {
                // Made unselected; choose marks the right one afterwards. The click only sets the
                // range on the model and does not touch the pill.
                auto *pill = new adsparts::RangePill(
                    socialrange::label(range), false, [this, range] { m_model->setRange(range); });
                pill->setObjectName(QStringLiteral("range_") + socialrange::label(range));
                pill->setLook(adsparts::RangePill::Look::Filled);
                // A header squeezed by a short window keeps its pills whole.
                pill->setFixedHeight(28);
                chipRow->addWidget(pill);
            }
            chipRow->addStretch(1);
            // Must follow the loop: the pills become children of the row when they are added to
            // its layout, and choose looks for them among its children.
            choose(chips);
            return chips;
        },
        choose } };
}

// Lists metrics, chart and accounts in that order, leaving out the chart when there is no series
// to draw and the accounts when there are no platforms. Without a summary there are no rows.
QList<KeyedColumn::Entry> SocialAnalyticsPage::content()
{
    QList<KeyedColumn::Entry> list;
    const std::optional<SocialMediaSummary> summary = m_model->summary();
    if (!summary)
        return list;
    // The builders capture copies of the values, so a row built later shows the figures its
    // fingerprint was made from, even if the model has moved on.
    const SocialMediaSummary totals = *summary;
    const QList<PlatformMetricData> platforms = m_model->platforms();
    QStringList print { QString::number(totals.totalFollowers), QString::number(totals.avgEngagementRate),
        QString::number(totals.totalPosts), QString::number(totals.totalImpressions) };
    for (const PlatformMetricData &platform : platforms)
        print << platform.platform << platform.displayName() << QString::number(platform.followers)
              << QString::number(platform.posts) << QString::number(platform.engagementRate)
              << QString::number(platform.followerHistory.size());
    // One fingerprint serves all the rows, so a change in any value it covers marks every row as
    // changed.
    const QByteArray fingerprint = socialFingerprint(print);
    list.append({ QStringLiteral("metrics"), fingerprint, [totals](QWidget *) { return metricsGrid(totals); }, {} });
    const QList<PlatformMetricData> series = socialrules::chartSeries(platforms);
    if (!series.isEmpty())
        list.append({ QStringLiteral("chart"), fingerprint, [series](QWidget *) { return chartCard(series); }, {} });
    if (!platforms.isEmpty())
        list.append({ QStringLiteral("accounts"), fingerprint,
            [platforms](QWidget *) { return accountCards(platforms); }, {} });
    return list;
}

// --- campaigns ---

CampaignsAnalyticsPage::CampaignsAnalyticsPage(const PageContext &context, QWidget *parent)
    : QWidget(parent)
{
    // Needs no view model, so nothing here has to be torn down in a set order and the hub is not
    // kept as a member.
    setObjectName(QStringLiteral("campaignsAnalyticsPage"));
    SectionsPage::Spec spec;
    spec.title = [] { return QStringLiteral("Campaigns Analytics"); };
    spec.introCard = new PageIntroCard(QStringLiteral("analytics.campaigns"), QStringLiteral("Campaigns"),
        QStringLiteral("Performance for the email / WhatsApp / SMS / in-app campaigns I've run."),
        QStringLiteral("What are your"),
        QStringLiteral("the Diwali outreach SMS hit 88% delivery, 14% click-through."));
    spec.maxWidth = 520;
    spec.padding = QMargins(16, 24, 16, 24);
    auto *hub = new SectionsPage(context, std::move(spec));
    pagehost::fill(this, hub);
    // It loads nothing: one notice.
    hub->addRows(QStringLiteral("notice"), [] {
        QList<KeyedColumn::Entry> list;
        list.append({ QStringLiteral("soon"), {},
            [](QWidget *) -> QWidget * {
                auto *box = new QWidget;
                box->setObjectName(QStringLiteral("campaignsSoon"));
                auto *column = new QVBoxLayout(box);
                column->setSpacing(12);
                // No picture is passed, so the tile paints the megaphone glyph itself, at 32 in a
                // tile of 64.
                column->addWidget(
                    new GlyphTile(kMegaphoneGlyph, QColor::fromRgba(0xFF3D4A94), 64, 32), 0, Qt::AlignHCenter);
                auto *heading
                    = kit::text(TextRole::HeadlineSmall, QStringLiteral("Campaign reporting is on the way"), {}, 600);
                heading->setAlignment(Qt::AlignCenter);
                column->addWidget(heading);
                auto *text = kit::text(TextRole::BodyMedium,
                    QStringLiteral("Performance for your email, WhatsApp, SMS, and in-app broadcasts will "
                                   "surface here. The backend is mid-overhaul; this page activates as soon "
                                   "as the per-channel reporting pipeline lands."),
                    [] { return AppTheme::txtSecondary(); });
                text->setAlignment(Qt::AlignCenter);
                text->setWordWrap(true);
                column->addWidget(text);
                return box;
            },
            {} });
        return list;
    });
}
