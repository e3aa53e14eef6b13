/*
 * Lays out a titled card of rows with dividers between them. The section card moves each
 * ElegantListRow into a tile, and the tile builds its line from left to right: icon slot, texts,
 * optional mark, optional trailing widget, chevron. Taps and the pressed state come from
 * PressTile; the tile itself only paints the tint, behind its child widgets.
 */
#include "theme/ui/elegant/elegant_list_section_card.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/glyph_view.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/tinted_svg.h"

#include <QBoxLayout>
#include <QPainter>

namespace {

constexpr char32_t kChevronRight = 0xE06F;
// A fixed colour, unlike the others here, which are asked from the theme.
const QColor kOrange = QColor::fromRgba(0xFFD97548);

QColor iconColor()
{
    return AppTheme::withOpacity(AppTheme::txtSecondary(), 0.8);
}

// The 20 px leading slot: the SVG, else the glyph, else nothing (the slot
// stays so titles line up).
class LeadingIcon : public QWidget
{
public:
    LeadingIcon(std::optional<QString> svg, std::optional<char32_t> glyph, QWidget *parent)
        : QWidget(parent)
        , m_svg(std::move(svg))
        , m_glyph(glyph)
    {
        setObjectName(QStringLiteral("listRowIcon"));
        setFixedSize(20, 20);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (m_svg && !m_svg->isEmpty()) {
            const QImage image = tintedSvg(*m_svg, QSizeF(20, 20), iconColor(), devicePixelRatioF());
            if (!image.isNull())
                p.drawImage(QRectF(0, 0, 20, 20), image);
            // Returns even when the image is null: a glyph is used only if no SVG was named, not
            // as a fallback for one that did not render.
            return;
        }
        if (m_glyph)
            Icon::paintGlyph(p, *m_glyph, iconColor(), QRectF(rect()), 20);
    }

private:
    std::optional<QString> m_svg;
    std::optional<char32_t> m_glyph;
};

// The small mark of a row whose marked flag is set.
class Dot : public QWidget
{
public:
    explicit Dot(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("listRowDot"));
        setFixedSize(8, 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(kOrange);
        p.drawEllipse(QRectF(rect()));
    }
};

} // namespace

// The base class is initialised first and takes a copy of onTap, so the row is still whole when it
// is moved into m_row. From then on the body reads m_row, not the parameter.
ElegantListRowTile::ElegantListRowTile(ElegantListRow row, QWidget *parent)
    : PressTile(row.onTap, parent)
    , m_row(std::move(row))
{
    setObjectName(QStringLiteral("listRowTile"));
    setAttribute(Qt::WA_Hover);
    setAccessibleName(m_row.title);
    auto *line = kit::rowLayout(this, { 16, 16, 16, 16 }, 0);
    line->addWidget(new LeadingIcon(m_row.svgAsset, m_row.icon, this), 0, Qt::AlignVCenter);
    line->addSpacing(14);
    auto *title = new ElegantLabel(m_row.title, this);
    title->setObjectName(QStringLiteral("listRowTitle"));
    title->setStyle(TextStyle { 16, 500, 0.2, 1.55, {} });
    title->setColorFunction([] { return AppTheme::txtPrimary(); });
    title->setMaxLines(2);
    m_title = title;
    // An empty subtitle counts as none, so the title is centred alone instead of sitting above a
    // blank line.
    if (m_row.subtitle && !m_row.subtitle->isEmpty()) {
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(title);
        auto *subtitle = new ElegantLabel(*m_row.subtitle, this);
        subtitle->setObjectName(QStringLiteral("listRowSubtitle"));
        subtitle->setStyle(TextStyle { 13, 400, 0, 1.4, {} });
        subtitle->setColorFunction([] { return AppTheme::txtSecondary(); });
        subtitle->setWordWrap(true);
        subtitle->setMaxLines(2);
        m_subtitle = subtitle;
        texts->addWidget(subtitle);
        // The stretch of 1, here and for a lone title, gives the texts the spare width and pushes
        // whatever follows to the right edge.
        line->addLayout(texts, 1);
    } else {
        line->addWidget(title, 1, Qt::AlignVCenter);
    }
    if (m_row.marked) {
        line->addWidget(new Dot(this), 0, Qt::AlignVCenter);
        line->addSpacing(10);
    }
    if (m_row.trailing) {
        // The tile becomes the owner and deletes the widget with itself, so one trailing widget
        // cannot serve two rows.
        m_row.trailing->setParent(this);
        line->addWidget(m_row.trailing, 0, Qt::AlignVCenter);
        line->addSpacing(8);
    }
    line->addWidget(
        new GlyphView(
            kChevronRight, 18, [] { return AppTheme::withOpacity(AppTheme::txtSecondary(), 0.35); }, 18, this),
        0, Qt::AlignVCenter);
}

// Uses the same test as LeadingIcon's paintEvent and has to change with it. It tells which source
// was chosen, so it says "svg" even when the image turns out null.
QString ElegantListRowTile::leadingKind() const
{
    if (m_row.svgAsset && !m_row.svgAsset->isEmpty())
        return QStringLiteral("svg");
    return m_row.icon ? QStringLiteral("glyph") : QStringLiteral("blank");
}

void ElegantListRowTile::paintEvent(QPaintEvent *)
{
    // A row that cannot be tapped shows no tint, even under the mouse.
    if (!isTappable() || (!isPressed() && !underMouse() && !hasFocus()))
        return;
    QPainter p(this);
    p.fillRect(rect(), AppTheme::subtleOverlay(isPressed() ? 0.08 : 0.03));
}

ElegantListSectionCard::ElegantListSectionCard(const QString &title, QList<ElegantListRow> rows, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("listSectionCard"));
    auto *column = kit::columnLayout(this, { 0, 0, 0, 0 }, 0);
    auto *heading = new ElegantLabel(title, this);
    heading->setObjectName(QStringLiteral("listSectionTitle"));
    heading->setStyle(TextStyle { 12, 500, 1.0, 1.4, {} });
    heading->setColorFunction([] { return AppTheme::txtPrimary(); });
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(4, 0, 0, 12);
    titleRow->addWidget(heading);
    column->addLayout(titleRow);
    // Without a title the heading's margins go too, so the 12 px gap below it does not push the
    // card down.
    if (title.isEmpty()) {
        heading->hide();
        titleRow->setContentsMargins(0, 0, 0, 0);
    }

    auto *card = new ElegantCard(this);
    card->setPadding({});
    card->setElevation(ElegantElevation::Standard);
    card->setRadius(6);
    card->contentLayout()->setSpacing(0);
    for (int i = 0; i < rows.size(); ++i) {
        // Dividers go only between rows: three rows get two, and one row or an empty list gets
        // none. Their 16 px side insets match the tiles' margins.
        if (i > 0) {
            card->contentLayout()->addWidget(new ElegantDivider({ 16, 0, 16, 0 }, card));
            ++m_dividers;
        }
        // The list was taken by value and the index operator detaches shared data, so moving a row
        // out leaves the caller's list intact.
        auto *tile = new ElegantListRowTile(std::move(rows[i]), card);
        card->contentLayout()->addWidget(tile);
        m_tiles.append(tile);
    }
    column->addWidget(card);
}
