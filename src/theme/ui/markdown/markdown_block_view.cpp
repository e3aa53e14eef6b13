/*
 * Shows one markdown document as a widget and turns mouse, key and wheel events into selection,
 * link opening, code copying and sideways scrolling. The document holds the text and its layout;
 * painting, size hints and button look-ups first lay it out at the width they need, then read its
 * block rectangles. A press records a button, or else a link and a selection anchor; moves may
 * turn it into a drag, and the release acts on whatever was recorded. Changes to text, variant or
 * colour go through one routine that refreshes both geometry and pixels.
 */
#include "theme/ui/markdown/markdown_block_view.h"

#include "services/clipboard.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/markdown/markdown_link_router.h"
#include "utils/kit_timer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWheelEvent>

namespace {
// A 15 pixel glyph with 6 pixels of padding on each side, 27 in all; paintEvent() takes the same 6
// off again, so the numbers must change together.
constexpr qreal kButtonSize = 15 + 2 * 6;
constexpr qreal kButtonInset = 8;
constexpr char32_t kCopyGlyph = 0xE09E;
constexpr char32_t kDoneGlyph = 0xE06C;
constexpr auto kCopiedFor = std::chrono::milliseconds(1500);
} // namespace

MarkdownBlockView::MarkdownBlockView(MarkdownWidgetVariant variant, QWidget *parent)
    : QWidget(parent)
    , m_document(variant)
{
    // Without the height-for-width flag a parent layout would not ask heightForWidth(), and
    // wrapped text would get the wrong height.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Without tracking, move events come only while a button is held, and the hover look, cursor
    // and tool tip would not follow the mouse.
    setMouseTracking(true);
    // Key presses for copy and select-all reach the view only once it has focus, which a click
    // gives it.
    setFocusPolicy(Qt::ClickFocus);
    // New colours call for a repaint only; the geometry is left alone.
    m_document.setRecolourHandler([this] { update(); });
}

// Defined here, not in the header, because the unique_ptr member needs the complete KitTimer type
// to delete it.
MarkdownBlockView::~MarkdownBlockView() = default;

void MarkdownBlockView::setText(const QString &text)
{
    // The parent layout is disturbed only when the document reports a change.
    if (m_document.setText(text))
        contentChanged();
}

void MarkdownBlockView::setVariant(MarkdownWidgetVariant variant)
{
    m_document.setVariant(variant);
    contentChanged();
}

void MarkdownBlockView::setTextColor(std::optional<QColor> color)
{
    m_document.setTextColor(color);
    contentChanged();
}

void MarkdownBlockView::contentChanged()
{
    updateGeometry();
    update();
}

QSize MarkdownBlockView::sizeHint() const
{
    // Before the widget has a width, 640 stands in so that there is something to wrap to.
    const int w = width() > 0 ? width() : 640;
    m_document.layout(w);
    return QSize(int(std::ceil(m_document.naturalWidth())), int(std::ceil(m_document.height())));
}

QSize MarkdownBlockView::minimumSizeHint() const
{
    return QSize(0, 0);
}

int MarkdownBlockView::heightForWidth(int width) const
{
    // Blank text takes no height at all, whatever the layout would give it.
    if (m_document.text().trimmed().isEmpty())
        return 0;
    return int(std::ceil(m_document.layout(width)));
}

QRectF MarkdownBlockView::copyButtonRect(int codeBlock) const
{
    // The rectangles belong to the latest layout, and a size query may have used another width, so
    // the document is laid out at the real one first.
    m_document.layout(width());
    const auto blocks = m_document.codeBlocks();
    if (codeBlock < 0 || codeBlock >= blocks.size())
        return {};
    // For a box with its right edge at 400 and its top at 0, the button starts at x = 400 - 8 - 27
    // = 365 and y = 8.
    const QRectF box = blocks[codeBlock].rect;
    return QRectF(box.right() - kButtonInset - kButtonSize, box.top() + kButtonInset, kButtonSize, kButtonSize);
}

int MarkdownBlockView::copyButtonAt(const QPointF &pos) const
{
    const int n = int(m_document.codeBlocks().size());
    for (int i = 0; i < n; ++i) {
        if (copyButtonRect(i).contains(pos))
            return i;
    }
    return -1;
}

void MarkdownBlockView::copyCode(int codeBlock)
{
    const auto blocks = m_document.codeBlocks();
    if (codeBlock < 0 || codeBlock >= blocks.size())
        return;
    QString code = blocks[codeBlock].code;
    // Trailing white space is dropped and leading indentation stays: "  ls \n" is copied as "
    // ls".
    while (!code.isEmpty() && code.back().isSpace())
        code.chop(1);
    if (Clipboard *clipboard = Clipboard::current())
        clipboard->setText(code);
    // A second tap restarts the full "Copied" time.
    m_copied = codeBlock;
    if (!m_copyReset)
        m_copyReset = KitTimer::create();
    m_copyReset->stop();
    // The callback may run after the view is gone; the guarded pointer then reads null and nothing
    // is touched.
    m_copyReset->start(kCopiedFor, [guard = QPointer<MarkdownBlockView>(this)] {
        if (!guard)
            return;
        guard->m_copied = -1;
        guard->update();
    });
    update();
}

void MarkdownBlockView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    m_document.layout(width());
    m_document.draw(p, QPointF(0, 0), QRectF(event->rect()));
    const int n = int(m_document.codeBlocks().size());
    for (int i = 0; i < n; ++i) {
        const QRectF button = copyButtonRect(i);
        // Buttons outside the area being repainted are skipped.
        if (!button.intersects(QRectF(event->rect())))
            continue;
        const QPainterPath path = roundedRectPath(button, 6);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(path, AppTheme::withOpacity(AppTheme::bgCard(), 0.6));
        if (i == m_pressedButton)
            p.fillPath(path, AppTheme::subtleOverlay(0.08));
        else if (i == m_hoveredButton)
            p.fillPath(path, AppTheme::subtleOverlay(0.06));
        const QRectF glyph = button.adjusted(6, 6, -6, -6);
        if (i == m_copied)
            Icon::paintGlyph(p, kDoneGlyph, AppTheme::accentAdapted(AppTheme::primary()), glyph, 15);
        else
            Icon::paintGlyph(p, kCopyGlyph, AppTheme::txtSecondary(), glyph, 15);
    }
}

void MarkdownBlockView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    // An anchor exists only when the press missed the copy buttons, so dragging off a button does
    // not select text.
    if (m_selectAnchor && (event->buttons() & Qt::LeftButton)) {
        // Past the drag distance a press becomes a selection, not a tap.
        if (!m_selecting && (pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
            m_selecting = true;
        if (m_selecting) {
            // Where the document has no position for the mouse, the selection keeps its last end.
            if (const auto focus = m_document.positionAt(pos)) {
                m_document.setSelection(*m_selectAnchor, *focus);
                update();
            }
            // Hover and cursor stay as they were during a drag.
            return;
        }
    }
    const int button = copyButtonAt(pos);
    if (button != m_hoveredButton) {
        m_hoveredButton = button;
        update();
    }
    const bool overLink = button < 0 && !m_document.linkAt(pos).isEmpty();
    setCursor(button >= 0 || overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
    setToolTip(button >= 0 ? (button == m_copied ? tr("Copied") : tr("Copy")) : QString());
}

void MarkdownBlockView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressPos = event->position();
    m_selecting = false;
    m_pressedButton = copyButtonAt(event->position());
    // A button lying over text wins: the press then records neither a link nor an anchor.
    m_pressedLink = m_pressedButton < 0 ? m_document.linkAt(event->position()) : QString();
    m_selectAnchor = m_pressedButton < 0 ? m_document.positionAt(event->position()) : std::nullopt;
    if (m_document.hasSelection()) {
        m_document.clearSelection();
    }
    update();
}

void MarkdownBlockView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // The press state is cleared before any early return, so a later release cannot act on an old
    // press.
    const int button = std::exchange(m_pressedButton, -1);
    const QString link = std::exchange(m_pressedLink, QString());
    m_selectAnchor.reset();
    // The end of a drag keeps the selection and does not open a link it began on.
    if (std::exchange(m_selecting, false))
        return;
    if (button >= 0 && copyButtonAt(event->position()) == button) {
        copyCode(button);
        return;
    }
    // A link opens when the press and the release are on the same one.
    if (!link.isEmpty() && m_document.linkAt(event->position()) == link)
        MarkdownLinkRouter::open(link, this);
    update();
}

void MarkdownBlockView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy) && m_document.hasSelection()) {
        if (Clipboard *clipboard = Clipboard::current())
            clipboard->setText(m_document.selectedText());
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        const int last = m_document.blockCount() - 1;
        if (last >= 0) {
            // Half the largest int stands for the end of the last block, whatever its length.
            m_document.setSelection({ 0, 0 }, { last, std::numeric_limits<int>::max() / 2 });
            update();
        }
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString MarkdownBlockView::selectedText() const
{
    return m_document.selectedText();
}

// A sideways wheel (or Shift with the wheel) over a code block scrolls its
// long lines; everything else goes on to the page's scroll area.
void MarkdownBlockView::wheelEvent(QWheelEvent *event)
{
    const QPoint delta = event->angleDelta();
    // A real sideways delta wins over Shift with the vertical one.
    const int sideways = delta.x() != 0 ? delta.x() : ((event->modifiers() & Qt::ShiftModifier) ? delta.y() : 0);
    if (sideways != 0) {
        m_document.layout(width());
        const auto blocks = m_document.codeBlocks();
        for (int i = 0; i < blocks.size(); ++i) {
            // One usual wheel notch of 120 moves the code by 60 pixels against the delta's sign;
            // if scrollCode() returns false, the event goes on to the page.
            if (blocks[i].rect.contains(event->position()) && m_document.scrollCode(i, -sideways / 2.0)) {
                update();
                event->accept();
                return;
            }
        }
    }
    event->ignore();
}

void MarkdownBlockView::leaveEvent(QEvent *event)
{
    m_hoveredButton = -1;
    update();
    QWidget::leaveEvent(event);
}

void MarkdownBlockView::changeEvent(QEvent *event)
{
    // A new palette or style may change sizes as well as colours, so it is handled like new
    // content.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        contentChanged();
    QWidget::changeEvent(event);
}
