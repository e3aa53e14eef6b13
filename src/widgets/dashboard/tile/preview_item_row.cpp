/*
 * Builds one preview row from an item: a header line that can be tapped and, when the item has
 * detail blocks, an accordion below it. The constructor settles the leading mark and the trailing
 * text once and then creates the child widgets from them, so a changed item or a later "now" needs
 * a new row. Taps split three ways: the audio mark toggles playback, the chevron area opens the
 * blocks, and the rest of the header calls onTap. The row holds the open flag while it lives and
 * reports each flip to its owner.
 */
#include "widgets/dashboard/tile/preview_item_row.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/tinted_svg.h"
#include "widgets/dashboard/tile/tile_parts.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

using tilerules::LeadingKind;

// Indexed by month minus one, so the month has to be brought into 1 to 12 first.
const char *const kMonths[] = { "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC" };

// The mark at the start of a row, also used as the bullet of detail rows. Its kind decides its
// size, its painting and whether it takes clicks. It keeps its own copy of the item, so the
// playback callback does not depend on the row's member.
class LeadingMark : public QWidget
{
public:
    LeadingMark(tilerules::Leading leading, QColor color, const HomeWidgetPreviewItem &item,
        std::optional<WidgetTileAudioState> audio, QWidget *parent)
        : QWidget(parent)
        , m_leading(std::move(leading))
        , m_color(color)
        , m_item(item)
        , m_audio(std::move(audio))
    {
        // The last value covers the remaining kinds, audio and the file badge. The row reads this
        // width to indent its blocks, so a new size here also moves them.
        const int side = m_leading.kind == LeadingKind::dot ? 12
            : m_leading.kind == LeadingKind::sourceIcon     ? 28
            : m_leading.kind == LeadingKind::dateChip       ? 36
                                                            : 32;
        setFixedSize(side, std::max(side, 12));
        if (m_leading.kind == LeadingKind::audio) {
            setCursor(Qt::PointingHandCursor);
            setToolTip(QStringLiteral("Play"));
        }
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Accepting the press makes this widget the receiver of the release and stops the event
        // from travelling up to the row, which would count it as a tap. Other kinds pass it to the
        // base class, which ignores it, so it does reach the row.
        if (m_leading.kind == LeadingKind::audio)
            event->accept();
        else
            QWidget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_leading.kind != LeadingKind::audio) {
            QWidget::mouseReleaseEvent(event);
            return;
        }
        event->accept();
        // Both the audio state and its callback may be missing; the click is then swallowed
        // without effect.
        if (m_audio && m_audio->onToggle)
            m_audio->onToggle(m_item);
    }

    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        const QRectF r(rect());
        switch (m_leading.kind) {
        case LeadingKind::dot: {
            // A neutral dot takes the widget's colour only when it stands in for a missing marker.
            // A real marker that is neutral keeps the neutral tone colour.
            const QColor c = m_leading.fallback && m_leading.tone == PreviewTone::neutral
                ? m_color
                : tilerules::toneColor(m_leading.tone);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(r.center(), 3, 3);
            break;
        }
        case LeadingKind::audio: {
            p.setPen(Qt::NoPen);
            p.setBrush(m_color);
            p.drawEllipse(r);
            // The audio state is shared by rows, so loading and playing count only if this item is
            // the active one. Any other row shows the play glyph, even while something is playing.
            const bool active = m_audio && m_audio->isActive(m_item);
            // The side of 32 less 9 at each edge leaves 14 for the loading arc; the play and pause
            // glyphs grow by 3 each way to 20.
            const QRectF inner = r.adjusted(9, 9, -9, -9);
            if (active && m_audio->loading) {
                p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
                // Qt counts arcs in sixteenths of a degree, with negative spans running clockwise.
                // This one starts at the top and covers three quarters, ending at the left.
                p.drawArc(inner, 90 * 16, -270 * 16);
            } else {
                tileparts::paintGlyph(p, active && m_audio->playing ? tileparts::Glyph::pause : tileparts::Glyph::play,
                    Qt::white, inner.adjusted(-3, -3, 3, 3));
            }
            break;
        }
        case LeadingKind::sourceIcon: {
            paintFilledRoundedRect(p, r, AppTheme::withOpacity(m_color, 0.10), 8);
            const QRectF icon(r.center().x() - 7, r.center().y() - 7, 14, 14);
            const QImage image = tintedSvg(m_leading.asset, icon.size(), m_color, devicePixelRatioF());
            if (!image.isNull())
                p.drawImage(icon, image);
            break;
        }
        case LeadingKind::dateChip: {
            paintFilledRoundedRect(p, r, AppTheme::accentBgTint(m_leading.accent), 8);
            p.setPen(m_leading.accent);
            p.setFont(TextStyle { 9, 700, 0.4, 1.1, {} }.font());
            // The clamp keeps the table index in bounds: month 0 reads "JAN" and 13 reads "DEC".
            p.drawText(QRectF(0, 4, r.width(), 12), Qt::AlignCenter,
                QString::fromLatin1(kMonths[std::clamp(m_leading.month, 1, 12) - 1]));
            p.setFont(TextStyle { 14, 700, 0, 1.1, {} }.font());
            p.drawText(QRectF(0, 15, r.width(), 18), Qt::AlignCenter, QString::number(m_leading.day));
            break;
        }
        case LeadingKind::fileBadge:
            paintFilledRoundedRect(p, r, AppTheme::subtleOverlay(0.06), 8);
            p.setPen(AppTheme::txtSecondary());
            p.setFont(TextStyle { 9, 700, 0.3, 1.1, {} }.font());
            p.drawText(r, Qt::AlignCenter, m_leading.extension);
            break;
        }
    }

private:
    tilerules::Leading m_leading;
    QColor m_color;
    HomeWidgetPreviewItem m_item;
    std::optional<WidgetTileAudioState> m_audio;
};

// The constructor settles on either an asset path or a drawn glyph, and an empty path is what
// tells paintEvent to use the glyph.
class TrailingGlyph : public QWidget
{
public:
    TrailingGlyph(const QString &icon, QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(16, 16);
        if (icon.startsWith(QLatin1String("svg:"))) {
            const QString asset = icon.mid(4);
            // Only bundled assets are taken. For any other path m_asset stays empty and the
            // default dot is drawn.
            if (tilerules::isBundledAsset(asset))
                m_asset = asset;
        } else if (auto asset = AppTheme::providerIconAsset(icon)) {
            m_asset = *asset;
        } else {
            m_glyph = icon == QLatin1String("forum") ? tileparts::Glyph::forum
                : icon == QLatin1String("work")      ? tileparts::Glyph::work
                                                     : tileparts::Glyph::dot;
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (!m_asset.isEmpty()) {
            const QImage image = tintedSvg(m_asset, QSizeF(14, 14), AppTheme::txtTertiary(), devicePixelRatioF());
            if (!image.isNull())
                p.drawImage(QRectF(1, 1, 14, 14), image);
            // Once an asset is chosen there is no way back to the glyph: an image that can't be
            // read leaves the space blank.
            return;
        }
        tileparts::paintGlyph(p, m_glyph, AppTheme::txtTertiary(), QRectF(rect()));
    }

private:
    QString m_asset;
    tileparts::Glyph m_glyph = tileparts::Glyph::dot;
};

// Expects a value from 0 to 1, which the caller clamps; the bar itself does not check. At 0.4 and
// a width of 200 the filled part is 80 wide.
class MeterBar : public QWidget
{
public:
    MeterBar(double value, QColor color, QWidget *parent)
        : QWidget(parent)
        , m_value(value)
        , m_color(color)
    {
        setFixedHeight(4);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        paintFilledRoundedRect(p, QRectF(rect()), AppTheme::subtleOverlay(0.08), 2);
        p.setBrush(m_color);
        p.drawRoundedRect(QRectF(0, 0, width() * m_value, height()), 2, 2);
    }

private:
    double m_value;
    QColor m_color;
};

ElegantLabel *smallCaps(const QString &text, QWidget *parent)
{
    auto *label = new ElegantLabel(
        text.toUpper(), TextStyle { 10, 600, 0.6, 1.3, {} }, [] { return AppTheme::txtTertiary(); }, parent);
    return label;
}

// Picks the layout by the block's runtime type. A type that matches none of the branches gives an
// empty view, not nullptr, so the caller can add the result to its layout unchecked.
QWidget *detailBlockView(const WidgetDetailBlock &block, const QColor &color, QWidget *parent)
{
    auto *view = new QWidget(parent);
    auto *column = kit::columnLayout(view, { 0, 0, 0, 0 }, 4);
    if (const auto *text = dynamic_cast<const TextDetailBlock *>(&block)) {
        if (text->label)
            column->addWidget(smallCaps(*text->label, view));
        auto *value = new ElegantLabel(text->value, view);
        value->setWordWrap(true);
        value->setStyle(TextStyle { 13, 400, 0, 1.45, {} });
        value->setColorFunction([] { return AppTheme::txtSecondary(); });
        column->addWidget(value);
    } else if (const auto *meter = dynamic_cast<const MeterDetailBlock *>(&block)) {
        // Clamped once for both the text and the bar, so they agree: 1.3 shows as 100% with a full
        // bar, and 0.456 as 46%.
        const double v = std::clamp(meter->value, 0.0, 1.0);
        const QColor tone = tilerules::toneColor(meter->tone);
        auto *line = new QHBoxLayout;
        line->addWidget(smallCaps(meter->label, view), 1);
        auto *percent = new ElegantLabel(QString::number(std::lround(v * 100)) + QLatin1Char('%'), view);
        percent->setObjectName(QStringLiteral("meterPercent"));
        percent->setStyle(TextStyle { 12, 600, 0, 1.3, {} });
        // The tone colour is captured by value because the label keeps the function after this
        // call has returned.
        percent->setColorFunction([tone] { return tone; });
        line->addWidget(percent);
        column->addLayout(line);
        column->addWidget(new MeterBar(v, tone, view));
    } else if (const auto *rows = dynamic_cast<const RowsDetailBlock *>(&block)) {
        column->setSpacing(8);
        for (const WidgetDetailRow &row : rows->items) {
            auto *line = new QHBoxLayout;
            line->setSpacing(8);
            tilerules::Leading leading;
            // Without a marker the tone is neutral and fallback is set, the pair that makes the
            // dot take the widget's colour.
            leading.tone = row.marker ? row.marker->tone : PreviewTone::neutral;
            leading.fallback = !row.marker;
            // The mark's constructor wants an item, but without audio state it never uses one, so
            // an empty item will do.
            HomeWidgetPreviewItem dummy;
            // The icon replaces the dot only if it is an "svg:" one and the row has no marker. A
            // marker wins over the icon, and icons named in other ways fall back to the dot.
            if (row.icon && row.icon->startsWith(QLatin1String("svg:")) && !row.marker) {
                line->addWidget(new TrailingGlyph(*row.icon, view), 0, Qt::AlignTop);
            } else {
                line->addWidget(new LeadingMark(leading, color, dummy, std::nullopt, view), 0, Qt::AlignTop);
            }
            auto *texts = new QVBoxLayout;
            texts->setSpacing(2);
            auto *title = new ElegantLabel(row.title, view);
            title->setWordWrap(true);
            title->setMaxLines(2);
            title->setStyle(TextStyle { 13, 500, 0, 1.35, {} });
            title->setColorFunction([] { return AppTheme::txtPrimary(); });
            texts->addWidget(title);
            if (row.subtitle) {
                auto *subtitle = new ElegantLabel(
                    *row.subtitle, TextStyle { 12, 400, 0, 1.35, {} }, [] { return AppTheme::txtTertiary(); }, view);
                texts->addWidget(subtitle);
            }
            line->addLayout(texts, 1);
            column->addLayout(line);
        }
    }
    return view;
}

// The tinted panel inside the accordion. Its left margin comes from the row, which knows how wide
// the leading mark is.
class ExpansionBody : public QWidget
{
public:
    ExpansionBody(const WidgetItemExpansion &expansion, const QColor &color, int indent, QWidget *parent)
        : QWidget(parent)
    {
        auto *column = kit::columnLayout(this, { indent, 10, 12, 10 }, 12);
        for (const auto &block : expansion.blocks) {
            // Entries may be null and are skipped, since detailBlockView takes a reference.
            if (block)
                column->addWidget(detailBlockView(*block, color, this));
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        paintFilledRoundedRect(p, QRectF(rect()), AppTheme::subtleOverlay(0.03), 8);
    }
};

} // namespace

// m_expanded reads the options member, not the moved parameter; this works because m_options is
// declared before it in the class.
PreviewItemRow::PreviewItemRow(HomeWidgetPreviewItem item, Options options, QWidget *parent)
    : QWidget(parent)
    , m_item(std::move(item))
    , m_options(std::move(options))
    , m_expanded(m_options.expanded)
{
    // Whether audio state was handed in is part of the choice of mark, so this needs m_options to
    // be filled already.
    m_leading = tilerules::resolveLeading(m_item, m_options.audio.has_value());
    const QDateTime now = m_options.now.isValid() ? m_options.now : QDateTime::currentDateTimeUtc();
    if (m_item.trailing)
        m_trailingText = tilerules::formatTrailing(*m_item.trailing, now);

    auto *column = kit::columnLayout(this, { 0, 0, 0, 0 }, 0);

    auto *rowArea = new QWidget(this);
    auto *row = kit::rowLayout(rowArea, { 0, 6, 0, 6 }, 10);
    auto *leading = new LeadingMark(m_leading, m_options.color, m_item, m_options.audio, rowArea);
    row->addWidget(leading, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *title = new ElegantLabel(m_item.title, rowArea);
    title->setObjectName(QStringLiteral("rowTitle"));
    title->setMaxLines(1);
    title->setStyle(TextStyle { 14, 500, 0, 1.35, {} });
    title->setColorFunction([] { return AppTheme::txtPrimary(); });
    texts->addWidget(title);
    if (m_item.subtitle) {
        auto *subtitle = new ElegantLabel(*m_item.subtitle, rowArea);
        subtitle->setMaxLines(1);
        subtitle->setStyle(TextStyle { 12, 400, 0, 1.35, {} });
        subtitle->setColorFunction([] { return AppTheme::txtSecondary(); });
        texts->addWidget(subtitle);
    }
    row->addLayout(texts, 1);

    // The icon goes here only beside a marker; without one, the trailing side stays free of it.
    if (m_item.marker && m_item.icon)
        row->addWidget(new TrailingGlyph(*m_item.icon, rowArea), 0, Qt::AlignVCenter);
    if (!m_trailingText.isEmpty()) {
        auto *chip = new ElegantLabel(m_trailingText, rowArea);
        chip->setObjectName(QStringLiteral("trailingChip"));
        chip->setStyle(TextStyle { 12, 500, 0, 1.3, {} });
        // The text is filled only from m_item.trailing, so a text that isn't empty means the
        // optional is set.
        const PreviewTone tone = m_item.trailing->tone;
        chip->setColorFunction([tone] { return tilerules::toneColor(tone); });
        row->addWidget(chip, 0, Qt::AlignVCenter);
    }
    // An expansion with an empty block list counts as none: no chevron, no accordion, and
    // hasDisclosure() stays false.
    const bool hasBlocks = m_item.expansion && !m_item.expansion->blocks.isEmpty();
    if (hasBlocks) {
        m_chevron = new tileparts::DisclosureChevron(rowArea);
        m_chevron->setOpen(m_expanded);
        // The chevron's own area flips the flag; the rest of the row taps.
        auto *hit = new QWidget(rowArea);
        hit->setObjectName(QStringLiteral("rowDisclosure"));
        hit->setFixedSize(24, 24);
        auto *hitLayout = kit::rowLayout(hit, { 2, 2, 2, 2 });
        // The chevron moves from the row area into the hit area, so it lies within the 24 by 24
        // square that takes the click. The margins of 2 leave it 20 by 20.
        m_chevron->setParent(hit);
        hitLayout->addWidget(m_chevron);
        tileparts::makeTappable(hit, [this] { toggleExpanded(); });
        row->addWidget(hit, 0, Qt::AlignVCenter);
    }
    tileparts::makeTappable(rowArea, [this] {
        if (m_options.onTap)
            m_options.onTap(m_item);
    });
    column->addWidget(rowArea);

    if (hasBlocks) {
        // The indent is the mark's width plus the row spacing of 10, so the blocks line up with
        // the title: a mark of 32 gives 42. The width can be read already because the mark fixed
        // its size in its constructor. The 10 has to follow the spacing given to rowLayout.
        m_accordion = new tileparts::Accordion(
            new ExpansionBody(*m_item.expansion, m_options.color, leading->width() + 10, this), m_expanded, this);
        column->addWidget(m_accordion);
    }
}

// Does nothing for a row without blocks. The accordion and the chevron are created under the same
// condition, so testing one covers both.
void PreviewItemRow::toggleExpanded()
{
    if (!m_accordion)
        return;
    m_expanded = !m_expanded;
    m_accordion->setOpen(m_expanded);
    m_chevron->setOpen(m_expanded);
    // Called last, so an owner that asks isExpanded() from the callback gets the new value. Only
    // flips are reported; the state the row starts with is not.
    if (m_options.onExpandedChanged)
        m_options.onExpandedChanged(m_item.id, m_expanded);
}
