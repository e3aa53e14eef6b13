/*
 * Builds the detail view of one ad campaign: its header, figures, a describing sentence, a daily
 * trend chart and the audiences, which open to show their ads. AdDetailPage hands these to a
 * SectionsPage as keyed rows, AdsSparkline paints the trend, and AdSetsSection fetches audiences
 * and ads. All data comes from the campaign handed in or from the shared AdsViewModel. Showing the
 * audiences or opening one asks the model to load; its changed signal then leads to a redraw from
 * what it holds. Rows carry a key and, where their content varies, a fingerprint of it.
 */
#include "pages/ads/ad_detail_page.h"

#include "pages/ads/ads_parts.h"
#include "pages/ads/ads_rules.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/media/media_tile.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/tap_area.h"
#include "utils/detached_task.h"
#include "view_models/ads_view_model.h"
#include "widgets/page/page_host.h"
#include "widgets/page/sections_page.h"

#include <QCryptographicHash>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainterPath>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr QRgb kGrey = adsparts::kGreyRgb;
constexpr QRgb kAccent = adsparts::kAccentRgb;

// fromRgba keeps the alpha part of the constant, which the plain QColor(QRgb) constructor would
// ignore.
QColor greyText()
{
    return QColor::fromRgba(kGrey);
}

// Gives a short digest of a row's content for its KeyedColumn entry. The separator character keeps
// neighbouring parts apart: "ab", "c" and "a", "bc" would join to the same text without it.
QByteArray detailFingerprint(const QStringList &parts)
{
    return QCryptographicHash::hash(parts.join(QChar(0x1F)).toUtf8(), QCryptographicHash::Md5);
}

ElegantLabel *secondary(const QString &text, TextRole role = TextRole::BodyMedium)
{
    auto *label = kit::text(role, text, [] { return AppTheme::txtSecondary(); });
    label->setWordWrap(true);
    return label;
}

// A painted tone chip as a widget, for rows laid out by layouts.
QWidget *chip(const QString &text, ElegantTone tone, bool filled = false)
{
    auto *widget = new ElegantToneChip(text, tone, filled);
    widget->setObjectName(QStringLiteral("chip"));
    return widget;
}

// The rejection mark, with its tooltip and the details on a tap.
class RejectionBadge : public TapArea
{
public:
    using TapArea::TapArea;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        adsparts::paintRejectionMark(painter, rect());
    }
};

// The badge has no parent yet; the layout it is added to gives it one. `over` is the widget the
// details are shown against.
QWidget *rejectionBadge(const AdRejection &rejection, QWidget *over)
{
    auto *badge = new RejectionBadge;
    badge->setObjectName(QStringLiteral("rejectionBadge"));
    badge->setFixedSize(18, 18);
    kit::setPlainToolTip(badge, adsparts::rejectionTooltip(rejection));
    badge->setCursor(Qt::PointingHandCursor);
    // QPointer turns null when the widget is destroyed, so a later tap does nothing instead of
    // using a dangling pointer. The rejection is captured as a copy because the reference belongs
    // to the caller's ad or audience.
    QPointer<QWidget> anchor(over);
    badge->setOnTap([anchor, rejection] {
        if (anchor)
            adsparts::showRejectionDetails(anchor, rejection);
    });
    return badge;
}

// The fixed width lines the figures of successive rows up in columns. Without a tone an empty
// colour function is passed, which leaves the colour to kit::text.
QWidget *metricCell(const QString &label, const QString &value, std::optional<ElegantTone> tone)
{
    auto *cell = new QWidget;
    cell->setFixedWidth(64);
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *shown = kit::text(TextRole::BodyLarge, value,
        tone ? std::function<QColor()>([t = *tone] { return toneColor(t); }) : std::function<QColor()> {}, 600);
    shown->setAlignment(Qt::AlignRight);
    // The name includes the label, as in "metric_Spend" and "metric_CTR", so the two figures of a
    // row can be told apart.
    shown->setObjectName(QStringLiteral("metric_") + label);
    column->addWidget(shown);
    auto *caption = kit::text(TextRole::LabelSmall, label, greyText);
    caption->setAlignment(Qt::AlignRight);
    column->addWidget(caption);
    return cell;
}

QString ctrText(double ctr)
{
    return adsrules::formatPct(ctr);
}

// Used both for the audience list and for the ads under one audience. It stands above the items
// rather than replacing them, so a partly failed answer still shows what did arrive.
QWidget *errorsBanner(const QStringList &errors)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("adsAccountsErrors"));
    card->setAccent(QColor::fromRgba(kAccent));
    auto *heading
        = kit::text(TextRole::BodyMedium, QStringLiteral("⚠  ") + addetail::errorsHeading(int(errors.size())), {}, 600);
    heading->setObjectName(QStringLiteral("adsAccountsErrorsHeading"));
    card->contentLayout()->addWidget(heading);
    for (const QString &error : errors)
        card->contentLayout()->addWidget(secondary(QStringLiteral("• ") + error));
    return card;
}

// `divided` is false for the first ad, so lines stand between rows and not above the first. `over`
// is passed on to the rejection badge.
QWidget *adRow(const Ad &ad, QWidget *over, bool divided)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("adRow"));
    auto *outer = new QVBoxLayout(box);
    outer->setContentsMargins(0, 0, 0, 0);
    if (divided)
        outer->addWidget(new ElegantDivider);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    // The picture is chosen in order: the ad's own assets, then the preview address, then a
    // placeholder. An empty list or empty address counts as missing and moves on to the next
    // choice.
    if (ad.assets && !ad.assets->isEmpty()) {
        row->addWidget(new MediaCarousel(*ad.assets));
    } else if (ad.creativePreviewUrl && !ad.creativePreviewUrl->isEmpty()) {
        // The single preview is wrapped as an image asset so that the same carousel can show it.
        MediaAsset asset;
        asset.type = MediaAssetType::image;
        asset.url = *ad.creativePreviewUrl;
        row->addWidget(new MediaCarousel({ asset }));
    } else {
        auto *placeholder = new MediaPlaceholder(4);
        placeholder->setFixedSize(48, 48);
        row->addWidget(placeholder);
    }
    auto *text = new QVBoxLayout;
    auto *name
        = kit::text(TextRole::BodyMedium, ad.name.isEmpty() ? QStringLiteral("(untitled ad)") : ad.name, {}, 500);
    name->setMaxLines(2);
    text->addWidget(name);
    auto *facts = new QWidget;
    auto *flow = new FlowLayout(facts, 8, 4);
    if (ad.status)
        flow->addWidget(chip(campaign_status::label(*ad.status), adsrules::bucketTone(ad.statusBucket())));
    if (ad.rejection)
        flow->addWidget(rejectionBadge(*ad.rejection, over));
    if (ad.metrics) {
        flow->addWidget(secondary(
            compactNumber(double(ad.metrics->impressions)) + QStringLiteral(" impressions"), TextRole::BodySmall));
        // Zero clicks are left out, whereas zero impressions are still written: an ad with 500
        // impressions and no clicks shows just the impressions.
        if (ad.metrics->clicks > 0)
            flow->addWidget(
                secondary(compactNumber(double(ad.metrics->clicks)) + QStringLiteral(" clicks"), TextRole::BodySmall));
    }
    if (ad.creativeType && !ad.creativeType->isEmpty()) {
        auto *kind = kit::text(TextRole::BodySmall, ad.creativeType->toLower(), greyText);
        kind->setItalic(true);
        flow->addWidget(kind);
    }
    text->addWidget(facts);
    // The stretch of 1 gives the text the spare width, which pushes the figures to the right edge.
    row->addLayout(text, 1);
    if (ad.metrics) {
        row->addWidget(metricCell(
            QStringLiteral("Spend"), formatMoney(ad.metrics->spend, true, ad.metrics->currency), std::nullopt));
        row->addWidget(metricCell(QStringLiteral("CTR"), ctrText(ad.metrics->ctr), adsrules::ctrTone(ad.metrics->ctr)));
    }
    outer->addLayout(row);
    return box;
}

// The body's still placeholder while the campaigns load.
QWidget *detailSkeleton()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    auto *header = new QHBoxLayout;
    header->addWidget(adsparts::skelBox(20, 60, 10));
    header->addWidget(adsparts::skelBox(12, 160));
    header->addStretch(1);
    column->addLayout(header);
    column->addWidget(adsparts::skelBox(12, 100));
    auto *tiles = new QWidget;
    auto *flow = new FlowLayout(tiles, 8, 8);
    // The tiles are 140 wide, the minimum width of the real figure tiles, so the layout shifts
    // little when the data arrives.
    for (int i = 0; i < 6; ++i) {
        auto *tile = new ElegantCard;
        tile->setFixedWidth(140);
        tile->contentLayout()->addWidget(adsparts::skelBox(20, 70));
        tile->contentLayout()->addWidget(adsparts::skelBox(10, 50));
        flow->addWidget(tile);
    }
    column->addWidget(tiles);
    column->addWidget(adsparts::skelBox(12, 120));
    auto *card = new ElegantCard;
    for (const int width : { 420, 320, 200 })
        card->contentLayout()->addWidget(adsparts::skelBox(12, width));
    column->addWidget(card);
    return box;
}

} // namespace

// --- sparkline ---

AdsSparkline::AdsSparkline(QList<addetail::TrendPoint> points, QWidget *parent)
    : QWidget(parent)
    , m_points(std::move(points))
{
    setObjectName(QStringLiteral("adsSparkline"));
    setFixedHeight(180);
    setMouseTracking(true);
    // The peak is found once here, as no method below alters the points; the axis, the grid and
    // the curve are all scaled from it.
    for (const addetail::TrendPoint &point : m_points)
        m_max = std::max(m_max, point.impressions);
}

// Leaves about a tenth of headroom above the peak and rounds up: a peak of 95 gives 104.5, hence
// 105. A peak of 0 gives 1, because at() and paintEvent() divide by this value.
qint64 AdsSparkline::axisTop() const
{
    return m_max == 0 ? 1 : qint64(std::ceil(double(m_max) * 1.1));
}

// Picks evenly spaced points, beginning with the first: with 7 points and a step of 3 the labels
// fall on 0, 3 and 6. The loop relies on labelStep() returning at least 1, or it would not
// advance.
QList<QPair<int, QString>> AdsSparkline::bottomLabels() const
{
    QList<QPair<int, QString>> labels;
    const int step = addetail::labelStep(int(m_points.size()));
    for (int i = 0; i < m_points.size(); i += step)
        labels.append({ i, addetail::dateLabel(m_points.at(i).date) });
    return labels;
}

// Keeps 36 pixels on the left for the axis figures, 8 on the right, 6 above and 22 below for the
// dates. A widget 400 wide and 180 high gets a plot of 356 by 152. The lower bound of 1 keeps the
// area from turning empty or negative in a very narrow widget.
QRectF AdsSparkline::plot() const
{
    return QRectF(36, 6, std::max(1, width() - 36 - 8), std::max(1, height() - 22 - 6));
}

// Maps a point to widget coordinates; the index must be a valid one. Of five points, index 1 sits
// a quarter of the way across. A single point is centred, since dividing by count - 1 would mean
// dividing by zero. Widget y grows downwards, so the height is subtracted from the bottom edge.
QPointF AdsSparkline::at(int index) const
{
    const QRectF area = plot();
    const int count = int(m_points.size());
    const double x = count <= 1 ? area.center().x() : area.left() + area.width() * index / double(count - 1);
    const double y = area.bottom() - area.height() * double(m_points.at(index).impressions) / double(axisTop());
    return { x, y };
}

// Paints from back to front: grid and axis figures, dates, the shaded area, then the curve, which
// therefore stays on top of its own shading.
void AdsSparkline::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = plot();
    // Grid lines are spaced by thirds of the peak and not of the axis top. A peak of 30 gives
    // lines at 0, 10, 20 and 30, and the next one at 40 lies beyond the axis. With a peak of 0 the
    // step is 1, because a step of 0 would keep the loop below from ending.
    const double step = m_max == 0 ? 1.0 : double(m_max) / 3.0;
    QFont small = TextStyle { 9, 400, 0, 1.2, {} }.font();
    p.setFont(small);
    // The small tolerance keeps a line that should land on the axis top from being lost to
    // rounding in the repeated additions.
    for (double value = 0; value <= double(axisTop()) + 0.001; value += step) {
        const double y = area.bottom() - area.height() * value / double(axisTop());
        p.setPen(QPen(AppTheme::bdrHairline(), 0.5));
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        p.setPen(greyText());
        // The text box is 14 high and starts 7 above the line, which centres the figure on it.
        // Truncation drops the fraction that dividing by three can leave.
        p.drawText(QRectF(0, y - 7, 32, 14), Qt::AlignRight | Qt::AlignVCenter, compactNumber(std::trunc(value)));
    }
    for (const auto &[index, label] : bottomLabels()) {
        const QPointF point = at(index);
        p.setPen(greyText());
        p.drawText(QRectF(point.x() - 24, area.bottom() + 4, 48, 16), Qt::AlignCenter, label);
    }
    // Everything from here on needs at least one point, beginning with at(0); an empty chart keeps
    // just its grid.
    if (m_points.isEmpty())
        return;
    // Joins the points with cubic curves whose handles are level with their own end points. This
    // makes the curve flat at each point and keeps it between the two values, so it shows no peak
    // or dip that the data lacks. For points 50 pixels apart each handle is 18 pixels long.
    QPainterPath line(at(0));
    for (int i = 1; i < m_points.size(); ++i) {
        const QPointF from = at(i - 1);
        const QPointF to = at(i);
        const double dx = (to.x() - from.x()) * 0.18 * 2;
        line.cubicTo(from + QPointF(dx, 0), to - QPointF(dx, 0), to);
    }
    // The copy is taken down to the baseline and closed for filling. The original path stays open,
    // so the stroke does not run along the sides and the bottom.
    QPainterPath fill = line;
    fill.lineTo(at(int(m_points.size()) - 1).x(), area.bottom());
    fill.lineTo(at(0).x(), area.bottom());
    fill.closeSubpath();
    QLinearGradient gradient(0, area.top(), 0, area.bottom());
    QColor top = QColor::fromRgba(kAccent);
    top.setAlphaF(0.18F);
    // The lower colour is the same accent with zero alpha, so the shading fades out without
    // changing hue.
    QColor bottom = top;
    bottom.setAlphaF(0);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    p.fillPath(fill, gradient);
    p.setPen(QPen(QColor::fromRgba(kAccent), 2));
    p.drawPath(line);
}

// The tooltip is answered here because its text depends on the pointer's position. Any other
// event, and a tooltip request on an empty chart, goes on to QWidget.
bool AdsSparkline::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && !m_points.isEmpty()) {
        auto *help = static_cast<QHelpEvent *>(event);
        int nearest = 0;
        for (int i = 1; i < m_points.size(); ++i) {
            // Horizontal distance alone decides, so the pointer need not be near the curve. The
            // strict comparison keeps the earlier point on a tie: with points at x 36 and 86, a
            // pointer at 61 picks the first.
            if (std::abs(at(i).x() - help->pos().x()) < std::abs(at(nearest).x() - help->pos().x()))
                nearest = i;
        }
        QToolTip::showText(help->globalPos(),
            kit::plainToolTip(
                m_points.at(nearest).date + u'\n' + compactNumber(double(m_points.at(nearest).impressions))),
            this);
        return true;
    }
    return QWidget::event(event);
}

// --- audiences ---

AdSetsSection::AdSetsSection(AdsViewModel &model, AdsPlatform platform, QString campaignId, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_platform(platform)
    , m_campaignId(std::move(campaignId))
{
    setObjectName(QStringLiteral("adSetsSection"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Must exist before the first redraw(), which uses it at once.
    m_column = std::make_unique<KeyedColumn>(this, layout);
    connect(&m_model, &AdsViewModel::changed, this, &AdSetsSection::redraw);
    // Draws straight away, because the model may already hold these audiences and then has no
    // reason to signal. The model is kept by reference and has to outlive the section.
    redraw();
}

// Loading waits until the section is really shown; the redraw in the constructor runs while it is
// still hidden and so asks for nothing.
void AdSetsSection::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    askIfNeeded();
}

// Can be called on every redraw: it returns early when a request is already queued, when the
// audiences are held, or when the model is loading them.
void AdSetsSection::askIfNeeded()
{
    // After this turn: a change the model is still notifying about must not
    // start a fetch in the middle of it.
    if (m_asking || m_model.adSetsFor(m_platform, m_campaignId) || m_model.isLoadingAdSets(m_platform, m_campaignId))
        return;
    // Several redraws may happen before the timer fires; this flag merges them into one request.
    m_asking = true;
    QTimer::singleShot(0, this, [this] {
        // The flag is cleared before the visibility check, so a section hidden in the meantime can
        // ask again when it is next shown. With `this` as the timer's context, the callback is
        // dropped if the section is destroyed first.
        m_asking = false;
        if (isVisible())
            detachTask(m_model.loadAdSetsFor(m_platform, m_campaignId), this, "AdSetsSection::load");
    });
}

// Several audiences can be open at once. Opening one asks the model for its ads, closing one just
// forgets the id. The set is changed before redraw(), which reads it to decide the arrow and the
// fingerprint.
void AdSetsSection::toggle(const QString &adSetId)
{
    if (m_open.contains(adSetId)) {
        m_open.remove(adSetId);
    } else {
        m_open.insert(adSetId);
        detachTask(m_model.loadAdsFor(m_platform, adSetId, m_campaignId), this, "AdSetsSection::ads");
    }
    redraw();
}

// Works in two stages whose order matters: syncing the outer column may run the builder that
// creates the audiences card and its inner column, and the rows can be filled in after that.
void AdSetsSection::redraw()
{
    m_column->sync(entries());
    const std::optional<AdSetsResult> result = m_model.adSetsFor(m_platform, m_campaignId);
    // The rows are touched while the column still holds the very card that m_rows was made for.
    // When an answer has no audiences the "sets" entry is missing, and the older card must not be
    // filled.
    if (m_rows && m_setsCard && m_column->child(QStringLiteral("sets")) == m_setsCard && result)
        m_rows->sync(rowEntries(result->items));
    if (isVisible())
        askIfNeeded();
}

// Describes each audience as a keyed row with a divider before all but the first. For audiences a,
// b and c the keys run set:a, divider:b, set:b, divider:c, set:c.
QList<KeyedColumn::Entry> AdSetsSection::rowEntries(const QList<AdSet> &sets)
{
    QList<KeyedColumn::Entry> list;
    for (int i = 0; i < sets.size(); ++i) {
        const AdSet &set = sets.at(i);
        const bool open = m_open.contains(set.id);
        // Ads are looked up for open audiences alone; a closed row gets none even if the model
        // holds them.
        const std::optional<AdsResult> ads = open ? m_model.adsFor(m_platform, set.id) : std::nullopt;
        // The open flag is part of the fingerprint, "0" or "1", so a toggle changes it. Ads that
        // arrive add their ids and names, and errors add their texts.
        QStringList print { set.id, set.name, QString::number(open) };
        if (ads) {
            for (const Ad &ad : ads->items)
                print << ad.id << ad.name;
            print << ads->errors;
        }
        // The divider is keyed by the audience below it, so the pair stays together when the order
        // changes.
        if (i > 0)
            list.append({ QStringLiteral("divider:") + set.id, {},
                [](QWidget *) -> QWidget * {
                    auto *divider = new ElegantDivider;
                    divider->setObjectName(QStringLiteral("adSetDivider"));
                    return divider;
                },
                {} });
        // The builder holds copies of the audience and its ads and does not depend on the lists
        // passed to this method.
        list.append({ QStringLiteral("set:") + set.id, detailFingerprint(print),
            [this, set, open, ads](QWidget *) { return adSetRow(set, open, ads); }, {} });
    }
    return list;
}

// Builds the complete row, including the ads beneath it when open. `ads` is none both for a closed
// row and for an open one still waiting, so `open` is needed to tell them apart.
QWidget *AdSetsSection::adSetRow(const AdSet &set, bool open, const std::optional<AdsResult> &ads)
{
    // A row of the audiences card: a tap, Enter or Space opens or closes it.
    auto *card = new TapArea([this, id = set.id] { toggle(id); });
    card->setObjectName(QStringLiteral("adSetRow"));
    // Lets code that finds the widget learn which audience it stands for, since all rows share one
    // object name.
    card->setProperty("adSetId", set.id);
    auto *content = new QVBoxLayout(card);
    content->setContentsMargins(16, 12, 16, 12);
    auto *row = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *name = kit::text(
        TextRole::BodyLarge, set.name.isEmpty() ? QStringLiteral("(untitled audience)") : set.name, {}, 500);
    name->setMaxLines(2);
    left->addWidget(name);
    auto *facts = new QWidget;
    auto *flow = new FlowLayout(facts, 8, 4);
    if (set.status)
        flow->addWidget(chip(campaign_status::label(*set.status), adsrules::statusTone(*set.status)));
    if (set.rejection)
        flow->addWidget(rejectionBadge(*set.rejection, this));
    if (set.metrics)
        flow->addWidget(secondary(
            compactNumber(double(set.metrics->impressions)) + QStringLiteral(" impressions"), TextRole::BodySmall));
    if (const auto budget = addetail::budgetLabel(set))
        flow->addWidget(secondary(*budget, TextRole::BodySmall));
    if (set.optimizationGoal && !set.optimizationGoal->isEmpty()) {
        auto *goal = kit::text(TextRole::BodySmall, addetail::objectiveText(*set.optimizationGoal), greyText);
        goal->setItalic(true);
        flow->addWidget(goal);
    }
    left->addWidget(facts);
    // The text column takes the spare width; the figures that follow keep their fixed width.
    row->addLayout(left, 2);
    if (set.metrics) {
        row->addWidget(metricCell(
            QStringLiteral("Spend"), formatMoney(set.metrics->spend, true, set.metrics->currency), std::nullopt));
        row->addWidget(
            metricCell(QStringLiteral("CTR"), ctrText(set.metrics->ctr), adsrules::ctrTone(set.metrics->ctr)));
    }
    row->addSpacing(8);
    row->addWidget(kit::text(TextRole::BodyMedium, open ? QStringLiteral("▴") : QStringLiteral("▾"), greyText));
    content->addLayout(row);
    if (open) {
        auto *adsBox = new QWidget;
        auto *column = new QVBoxLayout(adsBox);
        column->setContentsMargins(0, 8, 0, 0);
        // No answer yet shows a skeleton, and an answer with neither ads nor errors shows the
        // empty message. Anything else lists the errors first and then the ads, so an answer made
        // of errors alone is not presented as an audience without ads.
        if (!ads) {
            auto *skeleton = new QWidget;
            skeleton->setObjectName(QStringLiteral("adsSkeleton"));
            auto *lines = new QVBoxLayout(skeleton);
            for (int k = 0; k < 2; ++k) {
                auto *line = new QHBoxLayout;
                line->addWidget(adsparts::skelBox(32, 32));
                line->addWidget(adsparts::skelBox(12));
                line->addWidget(adsparts::skelBox(14, 48));
                lines->addLayout(line);
            }
            column->addWidget(skeleton);
        } else if (ads->items.isEmpty() && ads->errors.isEmpty()) {
            column->addWidget(
                adsparts::messageCard(QStringLiteral("adsEmpty"), QStringLiteral("No ads under this audience yet.")));
        } else {
            if (!ads->errors.isEmpty())
                column->addWidget(errorsBanner(ads->errors));
            for (int k = 0; k < ads->items.size(); ++k)
                column->addWidget(adRow(ads->items.at(k), this, k > 0));
        }
        content->addWidget(adsBox);
    }
    return card;
}

// Lists the section's parts from top to bottom. No answer, or an answer with nothing in it, yields
// a single entry and returns early; otherwise errors, the audiences card and the footnote follow,
// each when it applies.
QList<KeyedColumn::Entry> AdSetsSection::entries()
{
    QList<KeyedColumn::Entry> list;
    const std::optional<AdSetsResult> result = m_model.adSetsFor(m_platform, m_campaignId);
    if (!result) {
        list.append({ QStringLiteral("skeleton"), {},
            [](QWidget *) -> QWidget * {
                auto *card = new ElegantCard;
                card->setObjectName(QStringLiteral("adSetsSkeleton"));
                for (int i = 0; i < 3; ++i) {
                    auto *row = new QHBoxLayout;
                    auto *lines = new QVBoxLayout;
                    lines->addWidget(adsparts::skelBox(14, 200));
                    lines->addWidget(adsparts::skelBox(10, 120));
                    row->addLayout(lines, 1);
                    row->addWidget(adsparts::skelBox(18, 56));
                    card->contentLayout()->addLayout(row);
                }
                return card;
            },
            {} });
        return list;
    }
    if (result->items.isEmpty() && result->errors.isEmpty()) {
        // The wording depends on the platform, so the text itself serves as the fingerprint.
        const QString text = addetail::audiencesEmpty(m_platform);
        list.append({ QStringLiteral("empty"), detailFingerprint({ text }),
            [text](QWidget *) { return adsparts::messageCard(QStringLiteral("adSetsEmpty"), text); }, {} });
        return list;
    }
    if (!result->errors.isEmpty()) {
        const QStringList errors = result->errors;
        list.append({ QStringLiteral("errors"), detailFingerprint(errors),
            [errors](QWidget *) { return errorsBanner(errors); }, {} });
    }
    if (!result->items.isEmpty()) {
        // One card holds the audiences, a divider between each two; its rows
        // are kept by id like the section's own parts.
        list.append({ QStringLiteral("sets"), {},
            [this](QWidget *) -> QWidget * {
                auto *card = new ElegantCard;
                card->setObjectName(QStringLiteral("adSetsCard"));
                card->setRadius(6);
                card->setPadding({ 0, 0, 0, 0 });
                card->contentLayout()->setSpacing(0);
                // Besides building the card, this stores it with its inner column for redraw(),
                // which adds the rows. The entry's fingerprint is empty because changes to the
                // audiences are handled by that inner column and not by this entry.
                m_setsCard = card;
                m_rows = std::make_unique<KeyedColumn>(card, card->contentLayout());
                return card;
            },
            {} });
    }
    // The note explains the rows above it, so it is left out when there are none.
    if (m_platform == AdsPlatform::linkedin && !result->items.isEmpty()) {
        list.append({ QStringLiteral("footnote"), {},
            [](QWidget *) -> QWidget * {
                auto [box, line] = kit::rowBox(QStringLiteral("adSetsFootnote"), { 0, 0, 0, 0 }, 6);
                auto *info = new QLabel;
                info->setObjectName(QStringLiteral("adSetsFootnoteIcon"));
                // The pixmap is made for the device pixel ratio of the box, which keeps the small
                // icon sharp on dense screens.
                info->setPixmap(Icon::pixmap(QStringLiteral("info"), greyText(), 12, box->devicePixelRatioF()));
                line->addWidget(info, 0, Qt::AlignTop);
                auto *note = kit::text(TextRole::LabelSmall,
                    QStringLiteral("LinkedIn doesn't break audiences out as a separate layer the way Meta and "
                                   "Google do — their \"Campaign\" already sits at the audience tier."),
                    greyText);
                note->setWordWrap(true);
                line->addWidget(note, 1);
                return box;
            },
            {} });
    }
    return list;
}

// --- page ---

AdDetailPage::AdDetailPage(const PageContext &context, AdsViewModel &model, QString platform, QString campaignId,
    std::optional<AdCampaignMetrics> campaign, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_model(model)
    , m_platformWord(std::move(platform))
    , m_platform(adsplatform::fromWireOrMeta(m_platformWord))
    , m_campaignId(std::move(campaignId))
    , m_handed(std::move(campaign))
{
    // The platform is held in two forms: the raw word for the exact match in shown(), the enum for
    // labels and model calls. The enum is computed from the stored word, so m_platformWord has to
    // be declared before m_platform in the class.
    setObjectName(QStringLiteral("adDetailPage"));
    SectionsPage::Spec spec;
    // Passed as a function because the title changes once the campaign has been found.
    spec.title = [this] { return title(); };
    spec.maxWidth = 1100;
    spec.padding = QMargins(16, 8, 16, 24);
    m_hub = new SectionsPage(m_context, std::move(spec));
    pagehost::fill(this, m_hub);

    // The window's one model: the campaign is looked up in what it holds.
    SectionsPage::Shown body;
    body.key = QStringLiteral("campaign");
    // A handed campaign returns at once, so loading or a failure in the model does not hide it.
    // Otherwise failure is settled first, loading excludes it, and empty requires that neither
    // holds; at most one of the three applies.
    body.state = [this] {
        SectionsPage::ShownState state;
        if (m_handed)
            return state;
        // Until its first load has answered; a failed one is told as such,
        // not as a campaign that is gone.
        state.failure = m_model.error();
        state.loading = !m_model.hasLoaded() && !state.failure;
        state.empty = !state.loading && !state.failure && !shown();
        return state;
    };
    body.reload = [this] { return m_model.load(true); };
    body.skeleton = [] { return detailSkeleton(); };
    body.empty = [] {
        auto *text = secondary(QStringLiteral("I couldn't find that campaign. It may have been paused "
                                              "or removed since you last opened the list."));
        text->setAlignment(Qt::AlignCenter);
        return text;
    };
    body.rows = [this] { return content(); };
    m_hub->addShownSection(&m_model, &AdsViewModel::changed, std::move(body));
    if (!m_handed)
        QTimer::singleShot(0, this, [this] { detachTask(m_model.load(), this, "AdDetailPage::load"); });
}

AdDetailPage::~AdDetailPage() = default;

PageFrame *AdDetailPage::frame() const
{
    return m_hub->frame();
}

// The handed campaign wins over the model's list, so a page opened with one keeps those figures
// after the model reloads. The result is a copy and stays valid when that list changes.
std::optional<AdCampaignMetrics> AdDetailPage::shown() const
{
    if (m_handed)
        return m_handed;
    if (!m_model.hasLoaded())
        return std::nullopt;
    // The exact route word: a word that names no platform finds nothing.
    for (const AdCampaignMetrics &campaign : m_model.campaigns()) {
        // Both parts must match: an id is compared within its platform, not across platforms.
        if (campaign.id == m_campaignId && campaign.platform == m_platformWord)
            return campaign;
    }
    return std::nullopt;
}

// Uses the same waiting condition as the body. After a failed load with no campaign found, or for
// a campaign without a name, the title is "Campaign" instead of staying at "Loading…".
QString AdDetailPage::title() const
{
    if (!m_handed && !m_model.hasLoaded() && !m_model.error())
        return QStringLiteral("Loading…");
    const auto campaign = shown();
    return campaign && !campaign->name.isEmpty() ? campaign->name : QStringLiteral("Campaign");
}

// Describes the page body from top to bottom, or nothing when no campaign is found. Section labels
// have fixed texts and so carry an empty fingerprint.
QList<KeyedColumn::Entry> AdDetailPage::content()
{
    QList<KeyedColumn::Entry> list;
    const std::optional<AdCampaignMetrics> campaign = shown();
    if (!campaign)
        return list;
    const AdCampaignMetrics &row = *campaign;
    const AdsPlatform platform = m_platform;
    const QString label = adsplatform::label(platform);
    // Shared by the header and the figures, so a change in the name, impressions, spend or status
    // marks both rows as different.
    QStringList print { row.id, row.name, QString::number(row.metrics.impressions), QString::number(row.metrics.spend),
        row.status ? campaign_status::memberName(*row.status) : QString() };
    // `row` refers to a local value that ends with this call; capturing it by value gives the
    // builder its own copy.
    list.append({ QStringLiteral("header"), detailFingerprint(print),
        [row, label](QWidget *) -> QWidget * {
            auto *box = new QWidget;
            box->setObjectName(QStringLiteral("adDetailHeader"));
            auto *flow = new FlowLayout(box, 8, 4);
            flow->addWidget(chip(label, ElegantTone::Neutral));
            if (row.status)
                flow->addWidget(chip(campaign_status::label(*row.status), adsrules::statusTone(*row.status)));
            if (row.objective && !row.objective->isEmpty()) {
                auto *objective = kit::text(TextRole::BodySmall, addetail::objectiveText(*row.objective), greyText);
                objective->setItalic(true);
                flow->addWidget(objective);
            }
            flow->addWidget(kit::text(TextRole::BodySmall, QStringLiteral("Campaign · ") + row.id, greyText));
            return box;
        },
        {} });
    list.append({ QStringLiteral("numbersLabel"), {},
        [](QWidget *) -> QWidget * { return makeElegantSectionLabel(QStringLiteral("The numbers")); }, {} });
    list.append({ QStringLiteral("numbers"), detailFingerprint(print),
        [row](QWidget *) -> QWidget * {
            auto *box = new QWidget;
            box->setObjectName(QStringLiteral("adNumbers"));
            auto *flow = new FlowLayout(box, 8, 8);
            for (const auto &[name, value] : addetail::numbers(row.metrics)) {
                auto *tile = new ElegantStatTile(value, name, ElegantTone::Neutral);
                tile->setObjectName(QStringLiteral("stat_") + name);
                // 140 at least; a full amount in a wide currency
                // widens its tile rather than being cut.
                tile->setMinimumWidth(140);
                flow->addWidget(tile);
            }
            return box;
        },
        {} });
    // Worked out before the entry is made, because it is both the text shown and the fingerprint.
    const QString sentence = addetail::describe(row, platform);
    list.append({ QStringLiteral("seeingLabel"), {},
        [](QWidget *) -> QWidget * { return makeElegantSectionLabel(QStringLiteral("What I am seeing")); }, {} });
    list.append({ QStringLiteral("seeing"), detailFingerprint({ sentence }),
        [sentence](QWidget *) -> QWidget * {
            auto *card = new ElegantCard;
            auto *text = kit::text(TextRole::BodyMedium, sentence);
            text->setObjectName(QStringLiteral("adDescribe"));
            text->setWordWrap(true);
            card->contentLayout()->addWidget(text);
            return card;
        },
        {} });
    // The trend is selected by platform alone, so two campaigns on the same platform show the same
    // curve.
    const QList<addetail::TrendPoint> trend = addetail::dailyTrend(m_model.daily(), adsplatform::wireName(platform));
    const bool loading = m_model.isLoading();
    // Loading belongs in the fingerprint because the text for an empty trend depends on it: the
    // row has to change from fetching to no data even when no points arrive.
    QStringList trendPrint { QString::number(loading) };
    for (const addetail::TrendPoint &point : trend)
        trendPrint << point.date << QString::number(point.impressions);
    list.append({ QStringLiteral("trendLabel"), {},
        [](QWidget *) -> QWidget * { return makeElegantSectionLabel(QStringLiteral("Daily trend")); }, {} });
    list.append({ QStringLiteral("trend"), detailFingerprint(trendPrint),
        [trend, loading, label](QWidget *) -> QWidget * {
            auto *card = new ElegantCard;
            card->setObjectName(QStringLiteral("adTrend"));
            card->contentLayout()->addWidget(secondary(label + QStringLiteral("'s daily impressions in this window")));
            if (!trend.isEmpty()) {
                card->contentLayout()->addWidget(new AdsSparkline(trend));
            } else {
                auto *empty = kit::text(TextRole::BodyMedium,
                    loading ? QStringLiteral("Fetching the trend...")
                            : QStringLiteral("No daily data for this window yet."),
                    greyText);
                empty->setObjectName(QStringLiteral("adTrendEmpty"));
                empty->setAlignment(Qt::AlignCenter);
                // The same height as the chart, so the card does not jump when points replace the
                // text.
                empty->setFixedHeight(180);
                card->contentLayout()->addWidget(empty);
            }
            card->contentLayout()->addWidget(kit::text(TextRole::LabelSmall,
                QStringLiteral("This is ") + label
                    + QStringLiteral("-wide. The backend doesn't break daily numbers out per campaign yet."),
                greyText));
            return card;
        },
        {} });
    list.append({ QStringLiteral("audiencesLabel"), {},
        [](QWidget *) -> QWidget * { return makeElegantSectionLabel(QStringLiteral("Audiences in this campaign")); },
        {} });
    // Just the campaign id is fingerprinted, so new figures do not mark this row as changed. The
    // section follows the model by itself and holds which audiences are open, a state that a
    // rebuilt section would lose.
    list.append({ QStringLiteral("audiences"), detailFingerprint({ row.id }),
        [this, platform, id = row.id](QWidget *) -> QWidget * { return new AdSetsSection(m_model, platform, id); },
        {} });
    return list;
}
