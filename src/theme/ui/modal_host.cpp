/*
 * Shows panels as overlay widgets inside a window and reports how each one ends. A host creates
 * the overlay and keeps weak pointers in opening order; the overlay becomes the panel's parent,
 * places it and keeps mouse presses and keys from the page below. A close by the user goes through
 * requestClose to finish, while content calls finish directly; finish tells the host, emits
 * finished and schedules deletion. An overlay deleted before that emits finished from its
 * destructor, so a coroutine waiting in result resumes either way.
 */
#include "theme/ui/modal_host.h"

#include "state/modal_presence.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/focus_order.h"
#include "theme/ui/main_window_overlays.h"
#include "theme/ui/toast.h"
#include "theme/ui/window_owned.h"
#include "utils/process_wide.h"

#include <QApplication>
#include <QCoroSignal>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {
// The barrier behind centred dialogs; sheets use the blurred window instead.
const QColor kDim = QColor(0, 0, 0, 138);
// Painted over the blurred image; alpha 8 of 255 is about 3 percent black.
const QColor kSheetTint = QColor(0, 0, 0, 8);
} // namespace

// --- ModalOverlay ---

ModalOverlay::ModalOverlay(QWidget *window, QWidget *panel, ModalOptions options)
    : QWidget(window)
    , m_panel(panel)
    , m_options(std::move(options))
    , m_previousFocus(QApplication::focusWidget())
{
    setObjectName(QStringLiteral("modalOverlay"));
    setFocusPolicy(Qt::StrongFocus);
    if (m_options.countsForPresence)
        m_presence = std::make_unique<ModalPresenceGuard>();
    if (m_options.backdrop == ModalBackdrop::Blur)
        captureBackdrop();
    panel->setParent(this);
    // The panel takes its own clicks, so only clicks beside it reach the barrier.
    panel->setAttribute(Qt::WA_NoMousePropagation);
    // Both filters end in eventFilter: the panel's layout requests and the window's resizes each
    // lead to a new placement.
    panel->installEventFilter(this);
    window->installEventFilter(this);
    setGeometry(window->rect());
    relayout();
    show();
    raise();
    panel->show();
    // The overlay takes focus first, so keys arrive here even when the panel holds nothing that
    // can take focus.
    setFocus(Qt::OtherFocusReason);
    if (QWidget *first = FocusOrder::first(panel))
        first->setFocus(Qt::TabFocusReason);
}

ModalOverlay::~ModalOverlay()
{
    // Still unfinished here means a direct delete, by the window going or by the host's clear, and
    // whoever waits gets no value. The host is not told; its weak pointer just turns null.
    if (!m_finished) {
        m_finished = true;
        m_presence.reset();
        emit finished(std::nullopt);
    }
}

ModalOverlay *ModalOverlay::of(const QWidget *widget)
{
    // The walk starts at the widget itself and stops at the nearest overlay.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *overlay = qobject_cast<ModalOverlay *>(const_cast<QWidget *>(w)))
            return overlay;
    }
    return nullptr;
}

void ModalOverlay::finish(std::optional<QVariant> value)
{
    if (m_finished)
        return;
    // Set before the steps below, since hiding, moving focus and emitting can all run code that
    // calls finish again; that second call must do nothing.
    m_finished = true;
    m_result = std::move(value);
    hide();
    if (m_previousFocus)
        m_previousFocus->setFocus(Qt::OtherFocusReason);
    // The guard is released and the host's list updated before finished is emitted, so a slot that
    // asks for the open modals no longer finds this one.
    m_presence.reset();
    if (m_host)
        m_host->closed(this);
    emit finished(m_result);
    // Deferred, because finish can be called from a handler of a widget inside the panel, which is
    // destroyed along with the overlay.
    deleteLater();
}

bool ModalOverlay::requestClose()
{
    if (m_finished)
        return false;
    // Only this route asks canClose; a direct finish skips the question.
    if (m_options.canClose && !m_options.canClose())
        return false;
    finish(std::nullopt);
    return true;
}

QRect ModalOverlay::panelGeometry() const
{
    const int W = width();
    const int H = height();
    // Custom without a place function falls through to the centred case.
    if (m_options.placement == ModalPlacement::Custom && m_options.place)
        return m_options.place(size());
    if (m_options.placement == ModalPlacement::BottomSheet) {
        // A sheet ignores edgeMargin and touches the bottom: in an 800 by 600 window, maxWidth 420
        // and a height of 300 give x 190, y 300.
        const int w = std::min(m_options.maxWidth, W);
        int h = m_panel->hasHeightForWidth() ? m_panel->heightForWidth(w) : m_panel->sizeHint().height();
        h = std::clamp(h, 0, H);
        return QRect((W - w) / 2, H - h, w, h);
    }
    // With maxWidth 420 and edgeMargin 20, a window 400 wide gives a panel of 360. The outer max
    // stops the width going negative in a window narrower than both margins.
    const int w = std::max(0, std::min(m_options.maxWidth, W - 2 * m_options.edgeMargin));
    int h = m_panel->hasHeightForWidth() ? m_panel->heightForWidth(w) : m_panel->sizeHint().height();
    // std::clamp needs an upper bound no lower than its lower one, hence the inner max for very
    // short windows.
    h = std::clamp(h, 0, std::max(0, H - 2 * m_options.edgeMargin));
    return QRect((W - w) / 2, (H - h) / 2, w, h);
}

void ModalOverlay::relayout()
{
    m_panel->setGeometry(panelGeometry());
}

void ModalOverlay::captureBackdrop()
{
    // Render what lies below the overlay once, blur it, and paint that: a
    // live blur of the page would re-render it every frame.
    QWidget *window = parentWidget();
    // m_backdrop is left as it was; while it is still null, paintEvent draws the tint alone.
    if (!window || window->width() <= 0 || window->height() <= 0)
        return;
    const QSize half(std::max(1, window->width() / 2), std::max(1, window->height() / 2));
    QImage full(window->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels, so places no child covers need the window's
    // colour.
    full.fill(window->palette().color(QPalette::Window));
    {
        QPainter p(&full);
        // Qt keeps child widgets in stacking order, lowest first, so drawing them in list order
        // reproduces how they overlap. Other modals and the toasts are left out of the picture.
        for (QObject *child : window->children()) {
            auto *w = qobject_cast<QWidget *>(child);
            if (!w || w == this || !w->isVisible() || qobject_cast<ModalOverlay *>(w) || qobject_cast<ToastColumn *>(w))
                continue;
            w->render(&p, w->pos(), QRegion(), QWidget::DrawChildren);
        }
    }
    m_backdrop = full.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Sigma 8 at full size is sigma 4 at half size.
    BoxPainter::blur(m_backdrop, 4);
}

void ModalOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A barrier colour wins over either backdrop, even when a blur has been captured.
    if (m_options.barrierColor) {
        p.fillRect(rect(), *m_options.barrierColor);
        return;
    }
    if (m_options.backdrop == ModalBackdrop::Blur) {
        if (!m_backdrop.isNull()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(rect()), m_backdrop);
        }
        p.fillRect(rect(), kSheetTint);
    } else {
        p.fillRect(rect(), kDim);
    }
}

void ModalOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_panel->geometry().contains(event->position().toPoint()) && m_options.barrierDismissible
        && m_options.barrierClickCloses)
        requestClose();
}

void ModalOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_options.barrierDismissible)
            requestClose();
        event->accept();
        return;
    }
    // Keys never fall through to the page below.
    event->accept();
}

bool ModalOverlay::focusNextPrevChild(bool next)
{
    // Tab cycles inside the panel only, in reading order: content rebuilt
    // after opening (a filtered list) would otherwise sit at the chain's end.
    FocusOrder::move(m_panel, next);
    // True whether or not focus moved, so Tab counts as handled and does not pass on to the
    // parent.
    return true;
}

bool ModalOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        if (m_options.backdrop == ModalBackdrop::Blur) {
            // The old picture no longer fits the window, so the overlay steps aside while the page
            // is rendered at its new size.
            hide();
            captureBackdrop();
            if (!m_finished)
                show();
        }
        relayout();
    } else if (watched == m_panel && event->type() == QEvent::LayoutRequest) {
        // No layout of the overlay manages the panel, so a change in its content's size must be
        // followed by hand.
        relayout();
    }
    return QWidget::eventFilter(watched, event);
}

// --- ModalHost ---

template class WindowOwned::Shared<ModalHost>;

void MainWindowOverlays::installModals(ModalHost *host)
{
    ModalHost::install(host);
}

ModalHost::ModalHost(QWidget *window)
    : Shared(window, this)
    , m_window(window)
{ }

ModalHost::~ModalHost()
{
    clear();
}

void ModalHost::setWindow(QWidget *window)
{
    m_window = window;
}

ModalOverlay *ModalHost::open(QWidget *context, QWidget *panel, ModalOptions options)
{
    // The registered window wins over the context's; it is held weakly, so once it is gone the
    // context decides.
    QWidget *window = m_window ? m_window.data() : (context ? context->window() : nullptr);
    if (!window) {
        // The caller has handed the panel over, so it is freed here when it cannot be shown.
        delete panel;
        return nullptr;
    }
    auto *overlay = new ModalOverlay(window, panel, std::move(options));
    overlay->m_host = this;
    m_open.append(overlay);
    // Toasts stay above every modal.
    if (ToastColumn *column = ToastQueue::of(window).column(); column && column->parentWidget() == window)
        column->raise();
    emit modalsChanged();
    return overlay;
}

void ModalHost::closed(ModalOverlay *overlay)
{
    m_open.removeAll(overlay);
    // Overlays deleted without finish leave null pointers behind, which are swept out here.
    m_open.removeAll(nullptr);
    emit modalsChanged();
}

QList<ModalOverlay *> ModalHost::openModals() const
{
    QList<ModalOverlay *> result;
    for (const auto &o : m_open) {
        if (o && o->isOpen())
            result.append(o);
    }
    return result;
}

ModalOverlay *ModalHost::topModal() const
{
    const QList<ModalOverlay *> open = openModals();
    // Overlays are appended as they open and raise themselves when built, so the last open one is
    // the topmost.
    return open.isEmpty() ? nullptr : open.last();
}

QCoro::Task<std::optional<QVariant>> ModalHost::result(QPointer<ModalOverlay> overlay)
{
    if (!overlay)
        co_return std::nullopt;
    // A finished overlay lives on until its deferred delete, so its answer can still be read.
    if (!overlay->isOpen())
        co_return overlay->result();
    // The answer is kept as it comes and the wait is on a timer of this
    // frame's own: an await on the overlay's own signal is lost when the
    // overlay goes with its window, since it finishes from its destructor
    // and the await would be delivered to an object no longer there.
    std::optional<QVariant> value;
    QTimer ended;
    ended.setSingleShot(true);
    // The timer is also the connection's context: if this frame is destroyed while waiting, the
    // connection goes with it and the lambda cannot write to a dead value.
    QObject::connect(overlay.data(), &ModalOverlay::finished, &ended, [&value, &ended](std::optional<QVariant> v) {
        value = std::move(v);
        ended.start(0);
    });
    co_await qCoro(&ended, &QTimer::timeout);
    co_return value;
}

void ModalHost::resetForTesting()
{
    clear();
    m_window = nullptr;
}

void ModalHost::clear()
{
    for (const auto &o : m_open) {
        if (o)
            delete o.data();
    }
    m_open.clear();
}

QCoro::Task<std::optional<QVariant>> showModal(QWidget *context, QWidget *panel, ModalOptions options)
{
    // Held weakly, since the overlay can be deleted while this coroutine is suspended.
    QPointer<ModalOverlay> overlay = ModalHost::of(context).open(context, panel, std::move(options));
    co_return co_await ModalHost::result(overlay);
}

void closeModal(const QWidget *inside, std::optional<QVariant> value)
{
    // Goes straight to finish, so canClose is not asked.
    if (ModalOverlay *overlay = ModalOverlay::of(inside))
        overlay->finish(std::move(value));
}
