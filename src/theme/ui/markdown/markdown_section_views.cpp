/*
 * Implements two kinds of special piece: a tinted box that hands its text to a nested
 * MarkdownBlockView, and a URL row that measures, paints and handles clicks itself. In the row,
 * setLine() sets both the click target and the shown text. shownLines() then wraps that text for
 * heightForWidth() as well as for paintEvent(), so the reserved height and the painted lines
 * follow the same rule. A left press and a left release inside the row together send the target to
 * MarkdownLinkRouter.
 */
#include "theme/ui/markdown/markdown_section_views.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/markdown/markdown_block_view.h"
#include "theme/ui/markdown/markdown_link_router.h"
#include "theme/ui/smooth_painter.h"
#include "utils/markdown_special_sections.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {
constexpr char32_t kOpenOutsideGlyph = 0xE0B9;
const TextStyle kUrlStyle { 14, 500, 0, 1.4, QColor::fromRgba(0xFFD97548) };
constexpr qreal kUrlPadH = 16;
constexpr qreal kUrlPadV = 12;
constexpr qreal kLeadIcon = 18;
constexpr qreal kTrailIcon = 16;
constexpr qreal kGap = 12;
} // namespace

MarkdownSectionBox::MarkdownSectionBox(Tone tone, MarkdownWidgetVariant variant, QWidget *parent)
    : QWidget(parent)
    , m_tone(tone)
    , m_content(new MarkdownBlockView(variant, this))
{
    auto *layout = kit::columnLayout(this, { 16, 10, 16, 10 });
    layout->addWidget(m_content);
}

void MarkdownSectionBox::setText(const QString &text)
{
    m_content->setText(text);
}

void MarkdownSectionBox::paintEvent(QPaintEvent *)
{
    const bool why = m_tone == Tone::WhyThisMatters;
    SmoothPainter p(this);
    // Inset by half the 0.5 pen width, so the outline's outer edge meets the widget's edge and is
    // not cut off.
    const QPainterPath path = roundedRectPath(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 8);
    p.fillPath(path, QColor::fromRgba(why ? 0x0A2D8B3D : 0x0A4A7FBF));
    p.setPen(QPen(QColor::fromRgba(why ? 0x1F2D8B3D : 0x1F4A7FBF), 0.5));
    p.drawPath(path);
}

MarkdownUrlBox::MarkdownUrlBox(QWidget *parent)
    : QWidget(parent)
{
    // The vertical policy is fixed because heightForWidth() gives the exact height, which changes
    // only when the text wraps differently.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setCursor(Qt::PointingHandCursor);
}

void MarkdownUrlBox::setLine(const QString &line)
{
    m_url = urlBoxTarget(line);
    m_shown = urlBoxDisplayText(m_url);
    // The tooltip carries the address a click opens, since the shown text may be shortened.
    kit::setPlainToolTip(this, m_url);
    // New text can need a different number of lines, so the layout has to ask for the height
    // again; a repaint alone would keep the old one.
    updateGeometry();
    update();
}

// Splits the shown text into at most two lines. Breaks may fall anywhere, as a URL often has no
// spaces to break at.
QStringList MarkdownUrlBox::shownLines(qreal width) const
{
    const QFont font = kUrlStyle.font();
    // At width 320 this leaves 320 - 32 - 18 - 16 - 24 = 230 for text. The floor of 10 keeps the
    // line width positive when the row is very narrow.
    const qreal textWidth = std::max<qreal>(width - 2 * kUrlPadH - kLeadIcon - kTrailIcon - 2 * kGap, 10);
    QTextLayout layout(m_shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(textWidth);
        // One line is already stored, so this is the last: it takes all the remaining text, elided
        // at the right if it does not fit.
        if (lines.size() == 1) {
            lines.append(QFontMetricsF(font).elidedText(m_shown.mid(line.textStart()), Qt::ElideRight, textWidth));
            break;
        }
        lines.append(m_shown.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    return lines;
}

QSize MarkdownUrlBox::sizeHint() const
{
    return QSize(320, heightForWidth(320));
}

int MarkdownUrlBox::heightForWidth(int width) const
{
    // One line is 14 * 1.4 = 19.6 high, which gives 8 + 24 + 19.6 + 8 = 59.6, rounded up to 60;
    // two lines give 80.
    const qreal lines = std::max<qsizetype>(1, shownLines(width).size());
    const qreal text = lines * kUrlStyle.px * kUrlStyle.lineHeight;
    return int(std::ceil(8 + 2 * kUrlPadV + std::max(text, kLeadIcon) + 8));
}

void MarkdownUrlBox::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    const QColor secondary = AppTheme::txtSecondary();
    // The 8 above and below is the outer margin that heightForWidth() adds; the extra half pixel
    // keeps the 1 px outline inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 8.5, -0.5, -8.5);
    const QPainterPath path = roundedRectPath(box, 12);
    p.fillPath(path, AppTheme::withOpacity(secondary, 0.1));
    if (m_pressed)
        p.fillPath(path, AppTheme::subtleOverlay(0.08));
    else if (m_hovered)
        p.fillPath(path, AppTheme::subtleOverlay(0.04));
    p.setPen(QPen(AppTheme::withOpacity(secondary, 0.2), 1));
    p.drawPath(path);

    const qreal cy = box.center().y();
    Icon::paint(p, QStringLiteral("link"), AppTheme::withOpacity(secondary, 0.8),
        QRectF(box.left() + kUrlPadH, cy - kLeadIcon / 2, kLeadIcon, kLeadIcon));
    Icon::paintGlyph(p, kOpenOutsideGlyph, AppTheme::withOpacity(secondary, 0.6),
        QRectF(box.right() - kUrlPadH - kTrailIcon, cy - kTrailIcon / 2, kTrailIcon, kTrailIcon), kTrailIcon);

    QFont font = kUrlStyle.font();
    font.setUnderline(true);
    p.setFont(font);
    p.setPen(kUrlStyle.color);
    const QStringList lines = shownLines(width());
    const qreal lh = kUrlStyle.px * kUrlStyle.lineHeight;
    const qreal left = box.left() + kUrlPadH + kLeadIcon + kGap;
    // Centres the lines as a group: two lines of 19.6 start 19.6 above the middle.
    qreal y = cy - lines.size() * lh / 2;
    for (const QString &line : lines) {
        p.drawText(QRectF(left, y, box.right() - kUrlPadH - kTrailIcon - kGap - left, lh),
            Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lh;
    }
}

// The base handler, which would ignore the event, is not called, so the press stays here and does
// not go on to the parent.
void MarkdownUrlBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
}

void MarkdownUrlBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Qt sends the release to the widget that took the press, even when the pointer has left it,
    // so dragging off the row cancels the tap.
    const bool tapped = m_pressed && rect().contains(event->position().toPoint());
    m_pressed = false;
    update();
    if (tapped)
        MarkdownLinkRouter::open(m_url, this);
}

void MarkdownUrlBox::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void MarkdownUrlBox::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}
