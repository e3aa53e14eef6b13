/*
 * Builds and runs the caption of a frameless window: three buttons, a drag strip and six resize
 * edges, all child widgets of that window, while the overlay itself is a plain QObject. It filters
 * the window's events: a state change re-syncs the maximised look, that or a resize lays the
 * children out by hand, and a new child queues a re-raise. The strip takes no mouse input; it only
 * supplies the area and the visibility that the filter tests before it starts a move.
 */
#include "shell/window_caption_overlay.h"

#include "platform/ui/snap_layouts.h"
#include "platform/ui/window_controls.h"
#include "shell/shell_top_bar_mounted.h"
#include "theme/icon.h"
#include "theme/ui/chrome/caption_room.h"
#include "theme/ui/chrome/shell_look.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

// Close turns red with a white glyph in both themes, so it is settled first. Pressed is tested
// before hovered because a pressed button is normally hovered too, and the other order would hide
// the pressed look. The values are AARRGGBB: 0x0FFFFFFF is white at alpha 15 of 255, a faint tint
// over whatever lies beneath.
CaptionButton::Colors CaptionButton::colorsFor(bool closeButton, bool hovered, bool pressed, bool dark)
{
    const QColor white = Qt::white;
    if (closeButton && (hovered || pressed))
        return { QColor::fromRgba(0xFFC42B1C), white };
    if (pressed)
        return { QColor::fromRgba(dark ? 0x0BFFFFFF : 0x06000000), dark ? white : QColor::fromRgba(0xE4000000) };
    if (hovered)
        return { QColor::fromRgba(dark ? 0x0FFFFFFF : 0x0A000000), dark ? white : QColor::fromRgba(0xE4000000) };
    return { Qt::transparent, QColor::fromRgba(dark ? 0xE4FFFFFF : 0xE4000000) };
}

CaptionButton::CaptionButton(char16_t glyph, bool closeButton, QWidget *parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
    , m_close(closeButton)
{
    setFixedSize(WindowCaptionOverlay::kButtonWidth, WindowCaptionOverlay::kStripHeight);
    // A click on the caption must not take the keyboard focus from the page.
    setFocusPolicy(Qt::NoFocus);
}

void CaptionButton::setGlyph(char16_t glyph)
{
    m_glyph = glyph;
    update();
}

CaptionButton::Colors CaptionButton::currentColors() const
{
    return colorsFor(m_close, m_hovered, m_pressed, ShellLook::isDark());
}

void CaptionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Colors colors = currentColors();
    painter.fillRect(rect(), colors.background);
    Icon::paintGlyph(painter, m_glyph, colors.glyph, QRectF(rect()), 16);
}

void CaptionButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void CaptionButton::leaveEvent(QEvent *event)
{
    // Leaving while pressed must not leave a pressed look behind.
    m_hovered = false;
    m_pressed = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CaptionButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
    // The base class makes clicked() out of the press and the release, so both handlers must pass
    // the event on; m_pressed only drives the colours.
    QAbstractButton::mousePressEvent(event);
}

void CaptionButton::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressed = false;
    update();
    QAbstractButton::mouseReleaseEvent(event);
}

namespace {
// A thin invisible border that resizes the frameless window.
class ResizeEdge : public QWidget
{
public:
    ResizeEdge(Qt::Edges edges, QWidget *parent)
        : QWidget(parent)
        , m_edges(edges)
    {
        // Exactly one edge gives a straight cursor, two give a diagonal one: bottom with right
        // matches the FDiag test, left with bottom falls through to BDiag.
        const bool horizontal = edges == Qt::TopEdge || edges == Qt::BottomEdge;
        const bool vertical = edges == Qt::LeftEdge || edges == Qt::RightEdge;
        setCursor(horizontal ? Qt::SizeVerCursor
                : vertical   ? Qt::SizeHorCursor
                : (edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge))
                ? Qt::SizeFDiagCursor
                : Qt::SizeBDiagCursor);
    }
    Qt::Edges edges() const { return m_edges; }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            WindowControls::startResize(this, m_edges);
    }

private:
    Qt::Edges m_edges;
};
} // namespace

WindowCaptionOverlay::WindowCaptionOverlay(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    // The strip only marks where a press moves the window. It lies over the
    // page's own top bar, so it lets every press through: a press that a
    // control under it takes (Back, a menu, the theme action) stays the
    // control's, and only one that nothing took comes up to the window,
    // which then starts the move (eventFilter).
    m_dragStrip = new QWidget(window);
    m_dragStrip->setObjectName(QStringLiteral("captionDragStrip"));
    m_dragStrip->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_row = new QWidget(window);
    m_row->setObjectName(QStringLiteral("captionButtons"));
    // Records the room the buttons take at the top right, 3 × 46 = 138 by 52 pixels.
    CaptionRoom::setForWindow(window, QSize(kButtonsWidth, kStripHeight));
    auto *layout = new QHBoxLayout(m_row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_minimise = new CaptionButton(ShellLook::Glyph::Minimise, false, m_row);
    m_minimise->setObjectName(QStringLiteral("captionMinimise"));
    m_maximise = new CaptionButton(ShellLook::Glyph::Maximise, false, m_row);
    m_maximise->setObjectName(QStringLiteral("captionMaximise"));
    m_close = new CaptionButton(ShellLook::Glyph::Close, true, m_row);
    m_close->setObjectName(QStringLiteral("captionClose"));
    layout->addWidget(m_minimise);
    layout->addWidget(m_maximise);
    layout->addWidget(m_close);
    SnapLayouts::instance().registerMaximiseButton(m_maximise);

    connect(m_minimise, &QAbstractButton::clicked, this, [this] { WindowControls::minimise(m_window); });
    connect(m_maximise, &QAbstractButton::clicked, this, [this] {
        if (!m_window)
            return;
        if (m_window->isMaximized())
            m_window->showNormal();
        else
            m_window->showMaximized();
    });
    connect(m_close, &QAbstractButton::clicked, this, [this] { WindowControls::close(m_window); });

    // The top corners get no grip of their own. relayout() tells the edges apart by value and its
    // last else places anything unknown at the bottom right, so a new kind needs its own branch
    // there.
    for (Qt::Edges edges : { Qt::Edges(Qt::LeftEdge), Qt::Edges(Qt::RightEdge), Qt::Edges(Qt::BottomEdge),
             Qt::Edges(Qt::TopEdge), Qt::LeftEdge | Qt::BottomEdge, Qt::RightEdge | Qt::BottomEdge })
        m_edges.append(new ResizeEdge(edges, window));

    connect(&ShellTopBarMounted::instance(), &ShellTopBarMounted::changed, this, [this] { relayout(); });
    // Installed after the children above exist, so their own ChildAdded events do not reach the
    // filter. It reports only later changes, hence the two calls that take in the window's present
    // state and size.
    window->installEventFilter(this);
    syncMaximised();
    relayout();
}

void WindowCaptionOverlay::syncMaximised()
{
    // Read synchronously: an asynchronous answer could overwrite a newer event.
    m_maximised = m_window && m_window->isMaximized();
    m_maximise->setGlyph(m_maximised ? ShellLook::Glyph::Restore : ShellLook::Glyph::Maximise);
    m_maximise->setToolTip(m_maximised ? QStringLiteral("Restore") : QStringLiteral("Maximise"));
    for (QWidget *edge : m_edges)
        edge->setVisible(!m_maximised);
}

// Places everything from the window's current size. For 1000 × 700 the buttons start at x = 862,
// the strip is 862 wide, the left edge runs from y = 52 for 644 pixels, and the bottom edge is 992
// wide between two 4 × 4 corners.
void WindowCaptionOverlay::relayout()
{
    if (!m_window)
        return;
    const int w = m_window->width();
    const int h = m_window->height();
    m_row->setGeometry(w - kButtonsWidth, 0, kButtonsWidth, kStripHeight);
    // A window narrower than the buttons would give a negative width, so it stops at 0.
    m_dragStrip->setGeometry(0, 0, qMax(0, w - kButtonsWidth), kStripHeight);
    // Hiding the strip also turns off dragging and the double click, since eventFilter() tests
    // isHidden().
    m_dragStrip->setVisible(!ShellTopBarMounted::instance().value());
    constexpr int edge = 4;
    for (QWidget *widget : m_edges) {
        const Qt::Edges edges = static_cast<ResizeEdge *>(widget)->edges();
        if (edges == Qt::LeftEdge)
            widget->setGeometry(0, kStripHeight, edge, h - kStripHeight - edge);
        else if (edges == Qt::RightEdge)
            widget->setGeometry(w - edge, kStripHeight, edge, h - kStripHeight - edge);
        else if (edges == Qt::BottomEdge)
            widget->setGeometry(edge, h - edge, w - 2 * edge, edge);
        else if (edges == Qt::TopEdge)
            widget->setGeometry(0, 0, w - kButtonsWidth, 2);
        else if (edges == (Qt::LeftEdge | Qt::BottomEdge))
            widget->setGeometry(0, h - edge, edge, edge);
        else
            widget->setGeometry(w - edge, h - edge, edge, edge);
    }
    raiseAll();
}

// The widget raised last ends on top, so the buttons must come last to stay above the strip and
// the edges.
void WindowCaptionOverlay::raiseAll()
{
    m_dragStrip->raise();
    for (QWidget *edge : m_edges)
        edge->raise();
    m_row->raise();
}

bool WindowCaptionOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::WindowStateChange)
            syncMaximised();
        if (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange)
            relayout();
        // The buttons read the theme at each paint, so a repaint is enough to follow a palette
        // change.
        if (event->type() == QEvent::ApplicationPaletteChange)
            m_row->update();
        // The event arrives while the child may still be under construction and before its creator
        // can raise it, so the raise waits for the event loop.
        if (event->type() == QEvent::ChildAdded) // an overlay opened after us
            QMetaObject::invokeMethod(this, &WindowCaptionOverlay::raiseAll, Qt::QueuedConnection);
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // The press position and the strip's geometry are both in the window's coordinates,
            // because the strip is a direct child of the window.
            if (mouse->button() == Qt::LeftButton && !m_dragStrip->isHidden()
                && m_dragStrip->geometry().contains(mouse->position().toPoint())) {
                if (event->type() == QEvent::MouseButtonPress) {
                    emit dragStarted();
                    WindowControls::startMove(m_window);
                } else {
                    WindowControls::toggleMaximised(m_window);
                }
                // Handled here, so the window's own mouse handlers do not see this press.
                mouse->accept();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
