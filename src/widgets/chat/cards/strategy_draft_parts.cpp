/*
 * Builds the small widgets from which the strategy draft cards are assembled, in a shared look.
 * Each function creates its piece under the given parent and returns it for the caller to place in
 * a layout; nothing is kept between calls. The card's column adds no spacing of its own, so the
 * pieces bring their gaps as margins.
 */
#include "widgets/chat/cards/strategy_draft_parts.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/button.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "widgets/chat/cards/card_glyphs.h"
#include "widgets/chat/cards/card_surface.h"
#include "widgets/chat/cards/card_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A glyph on a faint accent background, drawn as a circle or as a square with 6 px corners. The
// glyph scales with the badge at 55% of its width: 17.6 for the 32 px ribbon badge, 12.1 for the
// 22 px section badge.
class GlyphBadge : public QWidget
{
public:
    GlyphBadge(char32_t glyph, int size, bool round, QWidget *parent)
        : QWidget(parent)
        , m_glyph(glyph)
        , m_round(round)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::withOpacity(QColor::fromRgba(strategy_parts::kAccent), 0.14));
        const QRectF box(rect());
        if (m_round)
            p.drawEllipse(box);
        else
            p.drawRoundedRect(box, 6, 6);
        Icon::paintGlyph(p, m_glyph, QColor::fromRgba(strategy_parts::kDarkAccent), box, width() * 0.55);
    }

private:
    char32_t m_glyph;
    bool m_round;
};

// A line one pixel high across the available width. Its colour is fetched in the paint handler and
// not stored, so a repaint uses the theme's current one.
class Hairline : public QWidget
{
public:
    explicit Hairline(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AppTheme::withOpacity(AppTheme::txtTertiary(), 0.14));
    }
};

} // namespace

namespace strategy_parts {

// Hands back two things: the surface to place and, through `column`, the layout to fill. The
// pointer is written unconditionally, so it must not be null.
QWidget *card(QWidget *parent, QVBoxLayout **column)
{
    auto *surface = new CardSurface(16, parent);
    auto *layout = kit::columnLayout(surface, { 20, 20, 20, 16 }, 0);
    *column = layout;
    return surface;
}

QWidget *ribbon(const QString &title, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = kit::rowLayout(row, { 0, 0, 0, 0 }, 10);
    layout->addWidget(new GlyphBadge(card_glyphs::kSparkles, 32, true, row));
    auto *text = new QVBoxLayout;
    text->setSpacing(0);
    text->addWidget(new CardLabel(
        title, 14, 600, [] { return QColor::fromRgba(kDarkAccent); }, row));
    text->addWidget(new CardLabel(
        QStringLiteral("Dunmir · just now"), 12, 400, [] { return AppTheme::txtTertiary(); }, row));
    layout->addLayout(text, 1);
    return row;
}

// The 8 px bottom margin separates the heading from the content that follows. The text takes the
// spare width, which keeps the badge at the left edge.
QWidget *sectionLabel(char32_t glyph, const QString &text, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = kit::rowLayout(row, { 0, 0, 0, 8 }, 8);
    layout->addWidget(new GlyphBadge(glyph, 22, false, row));
    layout->addWidget(new CardLabel(
                          text, 15, 700, [] { return AppTheme::txtPrimary(); }, row),
        1);
    return row;
}

// The line sits in a box because its own height is fixed at 1 px; the box adds 16 px above and
// below, 33 px in all.
QWidget *divider(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = kit::columnLayout(box, { 0, 16, 0, 16 });
    layout->addWidget(new Hairline(box));
    return box;
}

// The row is created without a parent, so the caller must add it to a layout, while the buttons
// already belong to `parent`. No click handling is attached here; the caller wires both buttons
// through the returned pointers.
RatifyButtons ratifyButtons(QWidget *parent)
{
    RatifyButtons b;
    b.row = new QHBoxLayout;
    b.row->setSpacing(8);
    // The leading stretch takes up the free width and so pushes both buttons to the right.
    b.row->addStretch(1);
    b.refine = new TextActionButton(QStringLiteral("Tweak something"), {}, parent);
    b.refine->setObjectName(QStringLiteral("strategyRefine"));
    b.finalize = new PrimaryButton(QStringLiteral("Lock it in"), {}, parent);
    b.finalize->setObjectName(QStringLiteral("strategyFinalize"));
    b.row->addWidget(b.refine);
    b.row->addWidget(b.finalize);
    return b;
}

} // namespace strategy_parts
