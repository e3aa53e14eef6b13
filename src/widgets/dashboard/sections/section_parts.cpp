/*
 * Paints the small dashboard pieces straight onto widgets, with one shared drawing function for
 * the glyphs. The mark and the action button both send their glyphs through it, and it either
 * strokes shapes scaled from the box or hands over to an icon or a tinted SVG. Widgets that take a
 * colour function call it on each paint, while those that take a plain colour keep the one they
 * were built with. The badge and the button size themselves from font metrics, so the numbers in
 * sizeHint and paintEvent must change together.
 */
#include "widgets/dashboard/sections/section_parts.h"

#include "theme/icon.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/progress_ring.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/tinted_svg.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// False when the asset cannot be read, so the caller can draw a stand-in.
bool paintAsset(QPainter &painter, const QString &asset, const QRectF &box, const QColor &color)
{
    // The SVG is rendered for the pixel density of the device being painted, so it stays sharp on
    // scaled screens. A painter without a device counts as 1.0.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage image = tintedSvg(asset, box.size(), color, ratio);
    if (image.isNull())
        return false;
    painter.drawImage(box, image);
    return true;
}

} // namespace

SectionGlyph channelGlyph(const QString &channel)
{
    if (channel == QLatin1String("email"))
        return SectionGlyph::email;
    if (channel == QLatin1String("whatsapp"))
        return SectionGlyph::whatsapp;
    if (channel == QLatin1String("voice"))
        return SectionGlyph::voice;
    // The comparisons are exact and case sensitive, so "Email" or an empty word also ends up here.
    return SectionGlyph::general;
}

// Draws in the given box and restores the painter afterwards, so callers keep their own pen, brush
// and font.
void paintSectionGlyph(QPainter &painter, SectionGlyph glyph, const QRectF &box, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The shorter side sets the scale and the centre is the origin, so a box that isn't square
    // still gets an undistorted stroked glyph. A side of 18 gives a pen 2 wide and h = 3.96; below
    // 12.6 the pen stops shrinking at 1.4.
    const qreal s = qMin(box.width(), box.height());
    const QPointF c = box.center();
    QPen pen(color, qMax<qreal>(1.4, s / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal h = s * 0.22;
    switch (glyph) {
    case SectionGlyph::chevronDown:
        painter.drawPolyline(
            QPolygonF({ c + QPointF(-h * 1.4, -h * 0.6), c + QPointF(0, h * 0.8), c + QPointF(h * 1.4, -h * 0.6) }));
        break;
    case SectionGlyph::chevronRight:
        painter.drawPolyline(
            QPolygonF({ c + QPointF(-h * 0.6, -h * 1.4), c + QPointF(h * 0.8, 0), c + QPointF(-h * 0.6, h * 1.4) }));
        break;
    case SectionGlyph::check:
        painter.drawPolyline(
            QPolygonF({ c + QPointF(-h * 1.6, 0), c + QPointF(-h * 0.4, h * 1.2), c + QPointF(h * 1.7, -h * 1.2) }));
        break;
    case SectionGlyph::forward:
        painter.drawLine(c + QPointF(-h * 1.5, 0), c + QPointF(h * 1.5, 0));
        painter.drawPolyline(
            QPolygonF({ c + QPointF(h * 0.4, -h * 1.1), c + QPointF(h * 1.5, 0), c + QPointF(h * 0.4, h * 1.1) }));
        break;
    case SectionGlyph::edit:
        Icon::paint(painter, QStringLiteral("square-pen"), color, box);
        break;
    case SectionGlyph::cancel:
        Icon::paint(painter, QStringLiteral("x"), color, box);
        break;
    case SectionGlyph::email:
        paintAsset(painter, QStringLiteral("assets/icons/email.svg"), box, color);
        break;
    case SectionGlyph::voice:
        paintAsset(painter, QStringLiteral("assets/icons/mic.svg"), box, color);
        break;
    case SectionGlyph::whatsapp:
        // There are two ways to miss: no asset for the provider, or one that can't be read. Either
        // way the message circle is drawn. The order of the test matters, because the optional may
        // only be dereferenced once it is known to be set.
        if (const std::optional<QString> asset = AppTheme::providerIconAsset(QStringLiteral("whatsapp"));
            !asset || !paintAsset(painter, *asset, box, color))
            Icon::paint(painter, QStringLiteral("message-circle"), color, box);
        break;
    case SectionGlyph::general:
        Icon::paint(painter, QStringLiteral("message-circle"), color, box);
        break;
    case SectionGlyph::play: {
        // The triangle is filled without an outline, since the round pen set above would make it
        // larger. Its corners lie at -1.1h, -1.1h and 1.7h, which puts its centre of mass close to
        // the centre of the box.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        QPainterPath path;
        path.moveTo(c + QPointF(-h * 1.1, -h * 1.6));
        path.lineTo(c + QPointF(h * 1.7, 0));
        path.lineTo(c + QPointF(-h * 1.1, h * 1.6));
        path.closeSubpath();
        painter.drawPath(path);
        break;
    }
    // The bars run from -1.4h to -0.5h and from 0.5h to 1.4h, leaving a gap of h around the
    // centre.
    case SectionGlyph::pause:
        paintFilledRoundedRect(painter, QRectF(c.x() - h * 1.4, c.y() - h * 1.6, h * 0.9, h * 3.2), color, 1);
        painter.drawRoundedRect(QRectF(c.x() + h * 0.5, c.y() - h * 1.6, h * 0.9, h * 3.2), 1, 1);
        break;
    }
    painter.restore();
}

ElegantLabel *sectionLabel(
    const QString &text, const TextStyle &style, std::function<QColor()> color, int maxLines, QWidget *parent)
{
    auto *label = new ElegantLabel(text, style, std::move(color), parent);
    label->setMaxLines(maxLines);
    // Just one line turns wrapping off; any other limit needs it for the text to reach a second
    // line.
    label->setWordWrap(maxLines != 1);
    return label;
}

GlyphMark::GlyphMark(SectionGlyph glyph, std::function<QColor()> color, int size, QWidget *parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_color(color)
{
    setFixedSize(size, size);
}

void GlyphMark::setGlyph(SectionGlyph glyph)
{
    m_glyph = glyph;
    update();
}

void GlyphMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintSectionGlyph(painter, m_glyph, QRectF(rect()), m_color());
}

SpinnerMark::SpinnerMark(QColor color, int size, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_spin(new ProgressRingSpin(this))
{
    setFixedSize(size, size);
    connect(m_spin, &ProgressRingSpin::changed, this, qOverload<>(&QWidget::update));
    // Started only after the signal is connected, so each change of phase schedules a repaint that
    // reads the new phase.
    m_spin->setRunning(true);
}

void SpinnerMark::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    ProgressRing::paint(painter, QRectF(rect()).adjusted(1, 1, -1, -1), 2, m_color, std::nullopt, m_spin->phase());
}

StatusDot::StatusDot(QColor color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
{
    setFixedSize(6, 6);
}

void StatusDot::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(rect()));
}

namespace {

// Shared by measuring and painting; a different font in either place would make the text miss its
// box.
QFont badgeFont()
{
    QFont font = TextStyle { 10, 600, 0.4, 1.2, {} }.font();
    return font;
}

} // namespace

MiniBadge::MiniBadge(QString text, std::function<QColor()> color, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MiniBadge::sizeHint() const
{
    const QFontMetrics metrics(badgeFont());
    // Leaves 6 px at each side and 2 px above and below: text 30 wide and 12 high gives a badge of
    // 42 by 16.
    return { metrics.horizontalAdvance(m_text) + 12, metrics.height() + 4 };
}

void MiniBadge::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    const QColor color = m_color();
    paintFilledRoundedRect(painter, QRectF(rect()), AppTheme::withOpacity(color, 0.14), 4);
    painter.setPen(color);
    painter.setFont(badgeFont());
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

SectionAction::SectionAction(Look look, QString label, QColor accent, std::function<void()> onPressed,
    std::optional<SectionGlyph> glyph, QWidget *parent)
    : KitButtonBase(parent)
    , m_look(look)
    , m_label(std::move(label))
    , m_accent(accent)
    , m_glyph(glyph)
{
    setOnPressed(std::move(onPressed));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Reads the member because the parameter has already been moved from.
    setAccessibleName(m_label);
}

QSize SectionAction::sizeHint() const
{
    const QFontMetrics metrics(TextStyle { 13, 600, 0, 1.2, {} }.font());
    // Both looks need 18 px: a gap of 4, a glyph of 12 and 2 spare for the accent, or a glyph of
    // 14 and a gap of 4 for the ghost. A label 60 wide with a glyph gives 60 + 18 + 20 = 98.
    const int glyphRoom = (m_look == Look::accent || m_glyph) ? 18 : 0;
    return { metrics.horizontalAdvance(m_label) + glyphRoom + 20, 30 };
}

void SectionAction::paintEvent(QPaintEvent *)
{
    SmoothPainter painter(this);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QFont font = TextStyle { 13, 600, 0, 1.2, {} }.font();
    painter.setFont(font);
    const int textWidth = QFontMetrics(font).horizontalAdvance(m_label);
    if (m_look == Look::accent) {
        QColor fill = isInert() ? AppTheme::txtTertiary() : m_accent;
        // Pressed is tested first because a pressed button is normally hovered as well, and the
        // darker shade has to win.
        if (isPressed())
            fill = fill.darker(118);
        else if (isHovered())
            fill = fill.darker(108);
        paintFilledRoundedRect(painter, box, fill, 4);
        painter.setPen(Qt::white);
        const QRectF text(10, 0, textWidth, height());
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, m_label);
        // The accent look draws the forward arrow whatever glyph was passed in; m_glyph only shows
        // in the ghost look.
        paintSectionGlyph(
            painter, SectionGlyph::forward, QRectF(text.right() + 4, height() / 2.0 - 6, 12, 12), Qt::white);
    } else {
        const QColor color = isHovered() ? AppTheme::txtPrimary() : AppTheme::txtSecondary();
        qreal x = 10;
        if (m_glyph) {
            paintSectionGlyph(painter, *m_glyph, QRectF(x, height() / 2.0 - 7, 14, 14), color);
            x += 18;
        }
        painter.setPen(color);
        painter.drawText(QRectF(x, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
    }
}
