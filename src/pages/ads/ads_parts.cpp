/*
 * Builds the painted and widget pieces of the ads pages: tone chips, window pills, the summary
 * block, placeholder and message cards, and the campaigns table with its fade. Wording, tones and
 * the sort order come from adsrules, so what is settled here is geometry, colour and which widget
 * appears. The table's cells are painted rather than made of widgets, so painting, taps and
 * tooltips recompute the same rectangles from the cell box through campaignCellParts and
 * kebabRect. CampaignsSection builds its widgets once; show() then sets the dimming, swaps table
 * and empty card, hands over rows and columns and fixes the heights, in that order. Taps leave
 * through the Hooks callbacks, any of which may be unset.
 */
#include "pages/ads/ads_parts.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace adsparts {

namespace {

constexpr char32_t kAlertGlyph = 0xE193;
constexpr char32_t kMoreGlyph = 0xE0B6;
// Used for the table's row height and again in show() to work out the table's total height, so the
// two cannot drift apart. The campaign cell puts its chip 36 pixels down, which leaves 28 of a
// 64-pixel box for it.
constexpr int kCampaignRowHeight = 64;
// Up to 20 rows the table is as tall as its content. From the 21st on the height stops growing and
// the table's own view may show a vertical scroll bar.
constexpr int kMaxShownRows = 20;
// The table's minimum width, and also the width under which fitHeight makes room for a horizontal
// scroll bar. Both uses have to share the value, or the bar would cover part of the last row.
constexpr int kTableMinWidth = 920;
constexpr qreal kDimmedOpacity = 0.55;
constexpr int kFadeMs = 180;

// Measuring in toneChipSize and drawing in paintToneChip both take the font from here; with two
// different fonts a label could outgrow its chip.
QFont chipFont()
{
    return TextStyle { 11, 700, 0.2, 1.2, {} }.font();
}

QColor grey()
{
    return QColor::fromRgba(kGreyRgb);
}

// Vertical centring is added here, so callers pass the horizontal alignment alone. The painter's
// font and pen stay changed afterwards.
void paintLine(
    QPainter &p, const QRect &box, const QString &text, const QColor &color, Qt::Alignment align, const QFont &font)
{
    p.setFont(font);
    p.setPen(color);
    // Elided with the metrics of the font set just above; asked before setFont, the painter would
    // measure the text in the previous font.
    const QString shown = p.fontMetrics().elidedText(text, Qt::ElideRight, box.width());
    p.drawText(box, int(align | Qt::AlignVCenter | Qt::TextSingleLine), shown);
}

QFont numberFont()
{
    return TextStyle { 14, 300, 0, 1.4, {} }.font();
}

class SkelBox : public QWidget
{
public:
    // A width of zero or less means "take what the layout gives": skelBox's default of -1 ends in
    // the expanding branch. The height is fixed either way.
    SkelBox(int height, int width, int radius, QWidget *parent)
        : QWidget(parent)
        , m_radius(radius)
    {
        setFixedHeight(height);
        if (width > 0)
            setFixedWidth(width);
        else
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor color = grey();
        color.setAlphaF(0.18F);
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }

private:
    int m_radius;
};

} // namespace

// Leaves 8 pixels beside the label at either end and 3 above and below, since the label is drawn
// centred: a text of 40 by 13 gives a chip of 56 by 19. campaignCellParts uses the same size, so
// the tooltip area and the mark beside the chip follow the drawn chip.
QSize toneChipSize(const QString &text)
{
    const QFontMetrics metrics(chipFont());
    return { metrics.horizontalAdvance(text) + 16, metrics.height() + 6 };
}

QRect paintToneChip(QPainter &painter, const QPoint &topLeft, const QString &text, ElegantTone tone)
{
    const QRect chip(topLeft, toneChipSize(text));
    const QColor colour = toneColor(tone);
    QColor fill = colour;
    fill.setAlphaF(0.12F);
    // The painter belongs to the caller, who may go on drawing in the same cell, so the hint, font
    // and pen set below are put back before returning.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintFilledRoundedRect(painter, QRectF(chip), fill, 4);
    painter.setFont(chipFont());
    painter.setPen(colour);
    painter.drawText(chip, Qt::AlignCenter, text);
    painter.restore();
    return chip;
}

void paintRejectionMark(QPainter &painter, const QRect &box)
{
    Icon::paintGlyph(painter, kAlertGlyph, QColor::fromRgba(kAccentRgb), QRectF(box), 14);
}

QString rejectionTooltip(const AdRejection &rejection)
{
    QString text = rejection.plainEnglish;
    // The suggestion is optional. Without one the tooltip is the plain explanation alone, with no
    // trailing blank lines.
    if (rejection.suggestedAction)
        text += QStringLiteral("\n\nTry: ") + *rejection.suggestedAction;
    return text;
}

// Fills a column with the plain explanation, the suggestion if there is one, and last the
// platform's raw reason in grey. The finished column travels to the dialog as options.bodyWidget,
// so it has to be complete before openElegantConfirm is called.
void showRejectionDetails(QWidget *over, const AdRejection &rejection)
{
    auto [body, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 8);
    auto *plain = kit::text(TextRole::BodyMedium, rejection.plainEnglish);
    plain->setWordWrap(true);
    column->addWidget(plain);
    if (rejection.suggestedAction) {
        column->addWidget(kit::text(
            TextRole::LabelLarge, QStringLiteral("What I would try"), [] { return AppTheme::txtSecondary(); }, 600));
        auto *action = kit::text(TextRole::BodyMedium, *rejection.suggestedAction);
        action->setWordWrap(true);
        column->addWidget(action);
    }
    auto *code = kit::text(TextRole::BodySmall, QStringLiteral("Platform code: ") + rejection.platformReason, grey);
    code->setObjectName(QStringLiteral("rejectionCode"));
    column->addWidget(code);
    ElegantConfirmOptions options;
    options.title = QStringLiteral("Heads up — there's an issue");
    options.confirmLabel = QStringLiteral("Got it");
    options.cancelLabel = QString();
    options.bodyWidget = body;
    openElegantConfirm(over, options);
}

QWidget *skelBox(int height, int width, int radius, QWidget *parent)
{
    return new SkelBox(height, width, radius, parent);
}

// A pill reports a tap through onTap and leaves m_selected alone; the owner moves the selection
// with setSelected or by building new pills. The label doubles as the accessible name because the
// text is painted and no child label carries it.
RangePill::RangePill(const QString &label, bool selected, std::function<void()> onTap, QWidget *parent)
    : KitButtonBase(parent)
    , m_label(label)
    , m_selected(selected)
{
    setOnPressed(std::move(onTap));
    setAccessibleName(label);
}

// Measured at weight 600, the heavier of the weights paintEvent uses. The Filled look draws an
// unselected label at 500, so measuring that one would make the pill too narrow once it is chosen.
// The padding is 12 pixels at either end.
QSize RangePill::sizeHint() const
{
    const QFontMetrics metrics(TextStyle { 13, 600, 0, 1.2, {} }.font());
    return { metrics.horizontalAdvance(m_label) + 24, 28 };
}

void RangePill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_look == Look::Filled) {
        // Half a pixel in on each side keeps the one-pixel border within the widget. Drawn on the
        // bare rectangle, the outer half of the line would be cut off.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = box.height() / 2.0;
        p.setPen(QPen(m_selected ? QColor::fromRgba(kIndigoRgb) : AppTheme::bdrLight(), 1));
        p.setBrush(m_selected ? QColor::fromRgba(kIndigoRgb) : AppTheme::bgSecondary());
        p.drawRoundedRect(box, radius, radius);
        p.setFont(TextStyle { 13, m_selected ? 600 : 500, 0, 1.2, {} }.font());
        p.setPen(m_selected ? QColor(Qt::white) : AppTheme::txtSecondary());
        p.drawText(rect(), Qt::AlignCenter, m_label);
        return;
    }
    // A chosen pill gets the accent colour at 12 % as a wash under a label in full accent; the
    // others use the secondary background as the theme gives it.
    QColor fill = m_selected ? QColor::fromRgba(kAccentRgb) : AppTheme::bgSecondary();
    if (m_selected)
        fill.setAlphaF(0.12F);
    paintFilledRoundedRect(p, QRectF(rect()), fill, height() / 2.0);
    p.setFont(TextStyle { 13, 600, 0, 1.2, {} }.font());
    QColor text = m_selected ? QColor::fromRgba(kAccentRgb) : AppTheme::txtSecondary();
    // An inert pill keeps its fill and shows its state through a half-transparent label. The
    // Filled look has returned above, so this belongs to the Accent look.
    if (isInert())
        text.setAlphaF(0.5F);
    p.setPen(text);
    p.drawText(rect(), Qt::AlignCenter, m_label);
}

// Selection and busy state are given at construction, so a new state means calling this again for
// a new row. While busy the pills get an empty callback and a spinner follows them, which keeps a
// second window from being requested through the picker during a load.
QWidget *timeRangePicker(AdsTimeRange range, bool busy, std::function<void(AdsTimeRange)> onChanged)
{
    auto [row, layout] = kit::rowBox(QStringLiteral("adsTimeRange"), { 0, 0, 0, 0 }, 8);
    layout->addWidget(
        kit::text(TextRole::BodyMedium, QStringLiteral("Looking at"), [] { return AppTheme::txtSecondary(); }));
    for (const AdsTimeRange option : adsrange::all()) {
        // onChanged and option are captured by copy: the pill lives on after this function has
        // returned and the loop variable is gone.
        auto *pill = new RangePill(
            adsrange::shortLabel(option), option == range,
            busy ? std::function<void()> {} : [onChanged, option] { onChanged(option); }, row);
        pill->setObjectName(QStringLiteral("range_") + adsrange::shortLabel(option));
        pill->setToolTip(adsrange::tooltip(option));
        layout->addWidget(pill);
    }
    if (busy) {
        auto *spinner = new CircularLoader(row, 12, 2);
        spinner->setObjectName(QStringLiteral("adsRangeSpinner"));
        layout->addWidget(spinner);
    }
    layout->addStretch(1);
    return row;
}

// Shows up to two sections, which appear independently: one platform with spend yields an
// observation but no advice, so the second heading is left out. When both lists are empty, as with
// no spend, no impressions and no campaigns, a single explaining card takes their place.
QWidget *synthesisBlock(const adsrules::SynthesisFigures &figures)
{
    const QStringList seen = adsrules::observations(figures);
    const QList<adsrules::Advisory> advice = adsrules::recommendations(figures);
    auto [block, column] = kit::columnBox(QStringLiteral("adsSynthesis"), { 0, 0, 0, 0 }, 8);
    if (seen.isEmpty() && advice.isEmpty()) {
        auto *card = new ElegantCard(block);
        card->setObjectName(QStringLiteral("adsSynthesisEmpty"));
        card->contentLayout()->addWidget(makeElegantSectionLabel(QStringLiteral("What I am seeing")));
        auto *text = kit::text(TextRole::BodyMedium,
            QStringLiteral("Nothing is running yet — once an ad goes live I'll start summarising spend, CTR and "
                           "what's worth doing next here."),
            [] { return AppTheme::txtSecondary(); });
        text->setWordWrap(true);
        card->contentLayout()->addWidget(text);
        column->addWidget(card);
        return block;
    }
    if (!seen.isEmpty()) {
        column->addWidget(makeElegantSectionLabel(QStringLiteral("What I am seeing")));
        auto *card = new ElegantCard(block);
        card->setObjectName(QStringLiteral("adsObservations"));
        for (const QString &line : seen)
            card->contentLayout()->addWidget(new ElegantBulletRow(line));
        column->addWidget(card);
    }
    if (!advice.isEmpty()) {
        column->addWidget(makeElegantSectionLabel(QStringLiteral("What I would do next")));
        for (const adsrules::Advisory &item : advice) {
            auto *card = new ElegantAdvisoryCard(item.when, item.text, item.tone, block);
            card->setObjectName(QStringLiteral("adsAdvisory"));
            column->addWidget(card);
        }
    }
    return block;
}

// Made without a parent, so the caller has to put it into a layout or otherwise own it. The
// message takes the stretch and the warning sign keeps its natural width.
QWidget *errorBanner(const QString &message)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("adsErrorBanner"));
    card->setAccent(QColor::fromRgba(kAccentRgb));
    auto *row = new QHBoxLayout;
    auto *icon = kit::text(TextRole::BodyLarge, QStringLiteral("⚠"), [] { return QColor::fromRgba(kAccentRgb); });
    row->addWidget(icon);
    auto *text = kit::text(TextRole::BodyMedium, message);
    text->setObjectName(QStringLiteral("adsErrorText"));
    row->addWidget(text, 1);
    card->contentLayout()->addLayout(row);
    return card;
}

// The label inside is named after the card plus "Text". CampaignsSection depends on that: it looks
// up "adsEmptyCampaignsText" to change the words later, and with another suffix the lookup would
// give null, which show() dereferences. Like errorBanner, the card comes back without a parent.
QWidget *messageCard(const QString &name, const QString &message)
{
    auto *card = new ElegantCard;
    card->setObjectName(name);
    auto *text = kit::text(TextRole::BodyMedium, message, [] { return AppTheme::txtSecondary(); });
    text->setObjectName(name + QStringLiteral("Text"));
    text->setWordWrap(true);
    card->contentLayout()->addWidget(text);
    return card;
}

// Uses still blocks in roughly the shapes of the loaded page: three 28-pixel pills as in
// timeRangePicker, a card of text lines, an accent card for advice, and five rows with a name, a
// chip and two figures. A change to the real layout should be followed here, or the page jumps
// when the data arrives.
QWidget *loadingSkeleton()
{
    auto [box, column] = kit::columnBox(QStringLiteral("adsSkeleton"), { 0, 0, 0, 0 }, 12);
    auto *range = new QHBoxLayout;
    range->addWidget(skelBox(14, 70));
    for (int i = 0; i < 3; ++i)
        range->addWidget(skelBox(28, 48, 14));
    range->addStretch(1);
    column->addLayout(range);
    column->addWidget(skelBox(12, 120));
    auto *seen = new ElegantCard(box);
    for (const int width : { 520, 420, 300 })
        seen->contentLayout()->addWidget(skelBox(12, width));
    column->addWidget(seen);
    column->addWidget(skelBox(12, 140));
    auto *advice = new ElegantCard(box);
    advice->setAccent(QColor::fromRgba(kAccentRgb));
    auto *adviceRow = new QHBoxLayout;
    adviceRow->addWidget(skelBox(20, 64, 10));
    // With no width given this block stretches, filling the card beside the 64-pixel one.
    adviceRow->addWidget(skelBox(12));
    advice->contentLayout()->addLayout(adviceRow);
    column->addWidget(advice);
    column->addWidget(skelBox(32, 150, 16));
    column->addWidget(skelBox(12, 120));
    auto *rows = new ElegantCard(box);
    for (int i = 0; i < 5; ++i) {
        // Dividers stand between rows, so five rows get four.
        if (i > 0)
            rows->contentLayout()->addWidget(new ElegantDivider);
        auto *row = new QHBoxLayout;
        auto *left = new QVBoxLayout;
        left->addWidget(skelBox(14, 220));
        auto *chips = new QHBoxLayout;
        chips->addWidget(skelBox(16, 56, 8));
        chips->addWidget(skelBox(10, 80));
        chips->addStretch(1);
        left->addLayout(chips);
        row->addLayout(left, 1);
        for (int cell = 0; cell < 2; ++cell) {
            auto *metric = new QVBoxLayout;
            metric->addWidget(skelBox(14, 48), 0, Qt::AlignRight);
            metric->addWidget(skelBox(8, 32), 0, Qt::AlignRight);
            row->addLayout(metric);
        }
        rows->contentLayout()->addLayout(row);
    }
    column->addWidget(rows);
    return box;
}

// Stacks the name over the chip and puts the rejection mark to the chip's right. For a box at 0,0
// the name starts at y 10 and the chip at y 36; a chip 56 wide ends at x 55, so the mark starts at
// 55 + 1 + 6 = 62. The +1 is there because QRect::right() is the last pixel inside. With neither
// lock nor status, chip and mark stay null rectangles.
CampaignCellParts campaignCellParts(const QRect &box, const AdCampaignMetrics &campaign)
{
    CampaignCellParts parts;
    const int top = box.top() + 10;
    parts.name = QRect(box.left(), top, box.width(), 22);
    const bool locked = campaign.accountLocked.value_or(false);
    int x = box.left();
    const int chipTop = top + 26;
    if (locked || campaign.status) {
        // A lock outranks the status. If the campaign is not locked, the condition above has
        // established that status is set, which makes the dereference valid.
        const QString label = locked ? QStringLiteral("Locked") : campaign_status::label(*campaign.status);
        parts.chip = QRect(QPoint(x, chipTop), toneChipSize(label));
        x = parts.chip.right() + 1 + 6;
        if (campaign.rejection)
            parts.rejection = QRect(x, chipTop, 16, parts.chip.height());
    }
    return parts;
}

// Painting, the tap test and the rectangle given to the actions hook share this square. A 36 by 64
// box at 0,0 has its centre at 17,31, so the square starts at 6,20.
QRect kebabRect(const QRect &box)
{
    return QRect(box.center().x() - 11, box.center().y() - 11, 22, 22);
}

CampaignsSection::CampaignsSection(Hooks hooks, QWidget *parent)
    : QWidget(parent)
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("adsCampaigns"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A narrow window scrolls the table sideways rather than squeezing the
    // campaign names to nothing.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("adsCampaignsScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The table fills a wide viewport, while its minimum width makes the area scroll once the
    // viewport is narrower than that.
    m_scroll->setWidgetResizable(true);
    // This area is made as tall as the table, so vertical scrolling is left to the table's own
    // view when there are more than 20 rows.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Created without a parent because setWidget below makes the scroll area its owner.
    m_table = new ElegantTable<AdCampaignMetrics>;
    m_table->setObjectName(QStringLiteral("adsCampaignsTable"));
    m_table->setMinimumWidth(kTableMinWidth);
    m_table->setRowHeight(kCampaignRowHeight);
    m_table->setOnRowTap([this](const AdCampaignMetrics &row) {
        if (m_hooks.open)
            m_hooks.open(row);
    });
    m_table->setOnSortChanged([this](std::optional<ElegantTableSort> sort) {
        if (m_hooks.sort)
            m_hooks.sort(sort);
    });
    m_scroll->setWidget(m_table);
    layout->addWidget(m_scroll);
    m_emptyCard = messageCard(QStringLiteral("adsEmptyCampaigns"), QString());
    // Kept so that show() can change the words without rebuilding the card.
    m_empty = m_emptyCard->findChild<ElegantLabel *>(QStringLiteral("adsEmptyCampaignsText"));
    layout->addWidget(m_emptyCard);
    m_fade = new QGraphicsOpacityEffect(this);
    m_fade->setOpacity(1.0);
    // Drawn through the effect only while dimmed or fading: a whole table
    // painted through it costs a frame's worth.
    m_fade->setEnabled(false);
    setGraphicsEffect(m_fade);
    m_fadeAnimation = new QVariantAnimation(this);
    connect(m_fadeAnimation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { m_fade->setOpacity(value.toDouble()); });
    // The signal comes when a fade reaches its end, not when it is stopped halfway, so m_dimmed is
    // the state faded to: dimmed keeps the effect on for its opacity, plain turns it off.
    connect(m_fadeAnimation, &QVariantAnimation::finished, this, [this] { m_fade->setEnabled(m_dimmed); });
}

// The pointer is shut out or let back in at once, ahead of the early return, while the opacity may
// take up to the length of the fade. The attribute covers the child widgets too, so no row can be
// tapped while the section is dimmed.
void CampaignsSection::setDimmed(bool dimmed)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, dimmed);
    if (dimmed == m_dimmed)
        return;
    m_dimmed = dimmed;
    const qreal target = dimmed ? kDimmedOpacity : 1.0;
    // Stopped first, so that a fade still running cannot write its next value over the opacity set
    // below.
    m_fadeAnimation->stop();
    const int ms = KitMotion::duration(kFadeMs);
    // Without a duration there is no animation and so no finished signal; the effect's final state
    // has to be set here.
    if (ms == 0) {
        m_fade->setOpacity(target);
        m_fade->setEnabled(dimmed);
        return;
    }
    // Turned on before the fade starts, since a disabled effect draws the widget plain whatever
    // its opacity.
    m_fade->setEnabled(true);
    m_fadeAnimation->setDuration(ms);
    // Starts from the opacity on screen: a section called back at 0.8 fades from 0.8 and does not
    // jump to either end.
    m_fadeAnimation->setStartValue(m_fade->opacity());
    m_fadeAnimation->setEndValue(target);
    m_fadeAnimation->start();
}

// Nothing is sorted here: the rows come in their final order and sort is passed on to the table.
// The name hides QWidget::show() for callers holding a CampaignsSection, who need setVisible(true)
// to make the widget itself visible.
void CampaignsSection::show(const QList<AdCampaignMetrics> &rows, std::optional<ElegantTableSort> sort,
    bool withActions, const QString &emptyText, bool dimmed)
{
    setDimmed(dimmed);
    m_scroll->setVisible(!rows.isEmpty());
    m_emptyCard->setVisible(rows.isEmpty());
    m_empty->setText(emptyText);
    m_table->setSort(sort);
    m_table->setRows(rows, columns(withActions), adsrules::rowLabel);
    // Three rows give 44 + 192 + 16 = 252 pixels. With 25 rows the count stops at 20, giving 1340,
    // and the rest is reached through the table's scroll bar.
    const int shown = int(std::min<qsizetype>(rows.size(), kMaxShownRows));
    m_table->tableView()->setVerticalScrollBarPolicy(
        rows.size() > kMaxShownRows ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Header, rows and the card's own room for its shadow.
    m_table->setFixedHeight(44 + shown * kCampaignRowHeight + 16);
    // Has to come after the table's height is set, because fitHeight reads it back.
    fitHeight();
}

void CampaignsSection::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitHeight();
}

// setFixedHeight in show() also sets the minimum height, so minimumHeight() returns the table's
// current height. Below 920 pixels the horizontal bar's height is added, leaving the last row
// uncovered. resizeEvent repeats this because the answer depends on the section's width.
void CampaignsSection::fitHeight()
{
    const bool sideways = width() < kTableMinWidth;
    m_scroll->setFixedHeight(
        m_table->minimumHeight() + (sideways ? m_scroll->horizontalScrollBar()->sizeHint().height() : 0));
}

// The order of the columns is a contract: adsrules::sorted turns a sort's column index straight
// into a CampaignColumn, so positions here must match that enum. The tap lambdas capture this, so
// the columns must not be used after the section is gone.
QList<ElegantTableColumn<AdCampaignMetrics>> CampaignsSection::columns(bool withActions) const
{
    using Row = AdCampaignMetrics;
    using Column = ElegantTableColumn<Row>;
    QList<Column> list;
    Column name;
    name.label = QStringLiteral("Campaign");
    name.size = ElegantColumnSizeFlex { 4 };
    name.sortKey = [](const Row &row) { return QVariant(row.name.toLower()); };
    name.text = [](const Row &row) { return row.name; };
    name.paint = [](QPainter &p, const QRect &box, const Row &row, const ElegantCellState &) {
        const CampaignCellParts parts = campaignCellParts(box, row);
        paintLine(p, parts.name, row.name.isEmpty() ? QStringLiteral("(untitled)") : row.name, AppTheme::txtPrimary(),
            Qt::AlignLeft, TextStyle { 16, 500, 0, 1.3, {} }.font());
        // Tests lock before status, as campaignCellParts does. In another order the text drawn
        // could differ from the one the chip was measured for.
        if (row.accountLocked.value_or(false))
            paintToneChip(p, parts.chip.topLeft(), QStringLiteral("Locked"), ElegantTone::Critical);
        else if (row.status)
            paintToneChip(
                p, parts.chip.topLeft(), campaign_status::label(*row.status), adsrules::statusTone(*row.status));
        if (!parts.rejection.isEmpty())
            paintRejectionMark(p, parts.rejection);
    };
    // Answers true when the tap hit the rejection mark, even if no hook is set, and false
    // elsewhere in the cell. Four extra pixels on each side widen the 16-pixel mark to a 24-pixel
    // target.
    name.tap = [this](const QRect &box, const QPoint &at, const Row &row) {
        const CampaignCellParts parts = campaignCellParts(box, row);
        if (row.rejection && parts.rejection.adjusted(-4, -4, 4, 4).contains(at)) {
            if (m_hooks.rejection)
                m_hooks.rejection(*row.rejection);
            return true;
        }
        return false;
    };
    // The mark is tried first, then the chip, which explains itself only when it stands for a
    // locked account.
    name.tooltip = [](const QRect &box, const QPoint &at, const Row &row) -> QString {
        const CampaignCellParts parts = campaignCellParts(box, row);
        if (row.rejection && parts.rejection.contains(at))
            return rejectionTooltip(*row.rejection);
        if (row.accountLocked.value_or(false) && parts.chip.contains(at))
            return adsrules::lockedReason(row.accountLockReason, row.platform);
        return {};
    };
    list.append(name);

    Column account;
    account.label = QStringLiteral("Account");
    account.size = ElegantColumnSizeFlex { 2 };
    account.sortKey = [](const Row &row) { return QVariant(adsrules::accountText(row).toLower()); };
    account.text = [](const Row &row) { return adsrules::accountText(row); };
    account.paint = [](QPainter &p, const QRect &box, const Row &row, const ElegantCellState &) {
        const QString text = adsrules::accountText(row);
        // The dash is merely drawn: for a campaign without an account the column's text and
        // tooltip stay empty.
        paintLine(p, box, text.isEmpty() ? QStringLiteral("—") : text, text.isEmpty() ? grey() : AppTheme::txtPrimary(),
            Qt::AlignLeft, AppTheme::textStyle(TextRole::BodyMedium).font());
    };
    account.tooltip = [](const QRect &, const QPoint &, const Row &row) { return adsrules::accountText(row); };
    list.append(account);

    Column platform;
    platform.label = QStringLiteral("Platform");
    platform.sortKey = [](const Row &row) { return QVariant(row.platform); };
    platform.text = [](const Row &row) { return adsrules::platformTag(row.platform) + QStringLiteral("    "); };
    platform.paint = [](QPainter &p, const QRect &box, const Row &row, const ElegantCellState &) {
        const QString tag = adsrules::platformTag(row.platform);
        const QSize size = toneChipSize(tag);
        paintToneChip(p, QPoint(box.left(), box.center().y() - size.height() / 2), tag, ElegantTone::Neutral);
    };
    list.append(platform);

    Column created;
    created.label = QStringLiteral("Created");
    created.size = ElegantColumnSizeFixed { 110 };
    // Sorts by the raw date text, not the displayed one. ISO dates written in the same form order
    // by time as plain text, while "Apr 2, 2024" would come before "Jan 5, 2024".
    created.sortKey = [](const Row &row) { return QVariant(row.createdAt.value_or(QString())); };
    created.paint = [](QPainter &p, const QRect &box, const Row &row, const ElegantCellState &) {
        const auto text = adsrules::formatCreated(row.createdAt);
        paintLine(p, box, text.value_or(QStringLiteral("—")), text ? AppTheme::txtPrimary() : grey(), Qt::AlignLeft,
            AppTheme::textStyle(TextRole::BodyMedium).font());
    };
    created.text = [](const Row &row) { return adsrules::formatCreated(row.createdAt).value_or(QStringLiteral("—")); };
    list.append(created);

    // Builds a right-aligned figure column. A dormant campaign shows a grey dash in place of its
    // figure, yet still sorts by the number behind it. The callbacks are captured by copy because
    // the column outlives this call.
    const auto number = [](const QString &label, qreal width, std::function<QVariant(const Row &)> key,
                            std::function<QString(const Row &)> text, std::function<QColor(const Row &)> colour) {
        Column column;
        column.label = label;
        column.size = ElegantColumnSizeFixed { width };
        column.textAlign = Qt::AlignRight;
        column.sortKey = std::move(key);
        column.text = [text](const Row &row) { return adsrules::isDormant(row) ? QStringLiteral("—") : text(row); };
        column.paint = [text, colour](QPainter &p, const QRect &box, const Row &row, const ElegantCellState &) {
            const bool dormant = adsrules::isDormant(row);
            paintLine(p, box, dormant ? QStringLiteral("—") : text(row), dormant ? grey() : colour(row), Qt::AlignRight,
                numberFont());
        };
        return column;
    };
    list.append(number(
        QStringLiteral("Impressions"), 110, [](const Row &row) { return QVariant(row.metrics.impressions); },
        [](const Row &row) { return compactNumber(double(row.metrics.impressions)); },
        [](const Row &) { return AppTheme::txtPrimary(); }));
    list.append(number(
        QStringLiteral("Spend"), 100, [](const Row &row) { return QVariant(row.metrics.spend); },
        [](const Row &row) { return formatMoney(row.metrics.spend, true, row.metrics.currency); },
        [](const Row &) { return AppTheme::txtPrimary(); }));
    // metrics.ctr is a percentage while pct() takes a fraction, hence the division: 2.5 becomes
    // 0.025 and reads "2.50%". ctrTone takes the percentage as it stands.
    list.append(number(
        QStringLiteral("CTR"), 80, [](const Row &row) { return QVariant(row.metrics.ctr); },
        [](const Row &row) { return adsrules::pct(row.metrics.ctr / 100.0); },
        [](const Row &row) { return toneColor(adsrules::ctrTone(row.metrics.ctr)); }));

    // Comes last, so leaving it out moves no other column's index.
    if (withActions) {
        Column kebab;
        kebab.size = ElegantColumnSizeFixed { 36 };
        kebab.textAlign = Qt::AlignCenter;
        kebab.paint = [](QPainter &p, const QRect &box, const Row &, const ElegantCellState &) {
            Icon::paintGlyph(p, kMoreGlyph, grey(), QRectF(kebabRect(box)), 18);
        };
        // Six extra pixels on each side make a 34-pixel target of the 22-pixel square. The hook
        // receives the square without that margin.
        kebab.tap = [this](const QRect &box, const QPoint &at, const Row &row) {
            if (!kebabRect(box).adjusted(-6, -6, 6, 6).contains(at))
                return false;
            if (m_hooks.actions)
                m_hooks.actions(row, kebabRect(box));
            return true;
        };
        kebab.tooltip = [](const QRect &, const QPoint &, const Row &) { return QStringLiteral("Actions"); };
        list.append(kebab);
    }
    return list;
}

} // namespace adsparts
