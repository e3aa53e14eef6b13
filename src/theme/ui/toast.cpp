/*
 * Shows short notices as cards stacked at the bottom of a window. The show functions build a Toast
 * and hand it to a ToastQueue, which picks the host window, merges repeats and holds the list of
 * live toasts. A ToastColumn reads that list back from the queue to place the cards, so the list
 * must be up to date before a relayout. Each AnimatedToast runs its own timer and slide, and when
 * its exit ends it asks the queue to remove it. Objects are held through QPointer because a
 * closing window can delete column and toasts before the queue.
 */
#include "theme/ui/toast.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/main_window_overlays.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/window_owned.h"
#include "utils/kit_timer.h"
#include "utils/process_wide.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>

namespace {
constexpr int kWideBreak = 600;
constexpr int kGap = 8;
constexpr int kBottom = 16;

// Actions are compared by label only, since std::function has no equality. When two toasts match,
// the one on show keeps its own callbacks and duration, and those of the newcomer are dropped.
bool sameToast(const Toast &a, const Toast &b)
{
    if (a.title != b.title || a.message != b.message || a.variant != b.variant || a.actions.size() != b.actions.size())
        return false;
    for (qsizetype i = 0; i < a.actions.size(); ++i) {
        if (a.actions[i].label != b.actions[i].label)
            return false;
    }
    return true;
}

// The close button: a glyph with a round press highlight.
class ToastCloseButton : public KitButtonBase
{
public:
    explicit ToastCloseButton(std::function<void()> onPressed, QWidget *parent)
        : KitButtonBase(parent)
    {
        setObjectName(QStringLiteral("toastClose"));
        setFixedSize(24, 24);
        setOnPressed(std::move(onPressed));
    }

protected:
    // Half of the 24-pixel side, so the focus ring is a circle like the press highlight.
    qreal focusRingRadius() const override { return 12; }

    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        if (m_pressed || m_hovered) {
            p.setPen(Qt::NoPen);
            p.setBrush(AppTheme::subtleOverlay(m_pressed ? 0.10 : 0.05));
            p.drawEllipse(QRectF(rect()).center(), 12, 12);
        }
        Icon::paintGlyph(p, 0xE1B2, AppTheme::txtSecondary(), QRectF(rect()), 16);
    }
};
} // namespace

QColor toastAccent(ToastVariant variant)
{
    switch (variant) {
    case ToastVariant::Success:
        return QColor::fromRgba(0xFF0F7B0F);
    case ToastVariant::Error:
        return AppTheme::error();
    case ToastVariant::Info:
        return QColor::fromRgba(0xFF0078D4);
    case ToastVariant::Warning:
        return QColor::fromRgba(0xFFCA5D00);
    }
    // Reached by a value outside the cases above, which then looks like a success; toastGlyph
    // falls back in the same way.
    return QColor::fromRgba(0xFF0F7B0F);
}

char32_t toastGlyph(ToastVariant variant)
{
    switch (variant) {
    case ToastVariant::Success:
        return 0xE06C;
    case ToastVariant::Error:
        return 0xE1B2;
    case ToastVariant::Info:
        return 0xE0F9;
    case ToastVariant::Warning:
        return 0xE193;
    }
    return 0xE06C;
}

void showToast(QWidget *context, const QString &title, ToastOptions options)
{
    Toast toast;
    toast.title = title;
    toast.message = options.message;
    toast.variant = options.variant;
    toast.actions = options.actions;
    toast.duration = options.duration;
    ToastQueue::of(context).show(context, toast, std::move(options.builder));
}

void showSuccess(QWidget *context, const QString &title, std::optional<QString> message)
{
    showToast(context, title, { .message = std::move(message), .variant = ToastVariant::Success });
}

void showError(QWidget *context, const QString &title, std::optional<QString> message)
{
    showToast(context, title, { .message = std::move(message), .variant = ToastVariant::Error });
}

void showWarning(QWidget *context, const QString &title, std::optional<QString> message)
{
    showToast(context, title, { .message = std::move(message), .variant = ToastVariant::Warning });
}

void showInfo(QWidget *context, const QString &title, std::optional<QString> message)
{
    showToast(context, title, { .message = std::move(message), .variant = ToastVariant::Info });
}

void showSnackBar(QWidget *context, const QString &message, SnackBarOptions options)
{
    // No builder is passed, so a repeated message merges with the one on show just as a plain
    // toast does.
    ToastQueue::of(context).show(context, snackBarToast(message, std::move(options)));
}

// --- ToastQueue ---

template class WindowOwned::Shared<ToastQueue>;

void MainWindowOverlays::installToasts(ToastQueue *queue)
{
    ToastQueue::install(queue);
}

ToastQueue::ToastQueue(QWidget *host)
    : Shared(host, this)
    , m_host(host)
{ }

ToastQueue::~ToastQueue()
{
    clear();
}

void ToastQueue::setHost(QWidget *window)
{
    m_host = window;
}

// Entries whose widget was deleted elsewhere, for instance along with the host window, are
// skipped, so the result can be shorter than count().
QList<AnimatedToast *> ToastQueue::toasts() const
{
    QList<AnimatedToast *> result;
    for (const auto &item : m_items) {
        if (item)
            result.append(item);
    }
    return result;
}

void ToastQueue::show(QWidget *context, Toast toast, ToastBuilder builder)
{
    // The registered main window, never the asking widget's own window: a
    // toast asked for from inside an overlay still belongs to the window.
    QWidget *host = m_host ? m_host.data() : (context ? context->window() : nullptr);
    if (!host)
        return;
    // A toast with a builder is never merged, as its card's content can't be compared. One that is
    // already closing is passed over too, so the repeat gets a new card instead of vanishing with
    // the old one.
    if (!builder) {
        // The same notice twice (a burst of failing requests) shows once
        // and stays for a full duration from the latest.
        for (const auto &item : std::as_const(m_items)) {
            if (item && !item->isClosing() && !item->hasBuilder() && sameToast(item->toast(), toast)) {
                item->restartTimer();
                return;
            }
        }
    }
    if (!m_column || m_column->parentWidget() != host)
        m_column = new ToastColumn(host, this);
    auto *item = new AnimatedToast(std::move(toast), std::move(builder), m_column);
    // The item joins the list before relayout(), because the column asks the queue for its toasts.
    // Placing it before show() means it first appears with its geometry set.
    m_items.append(item);
    m_column->relayout();
    m_column->show();
    m_column->raise();
    item->show();
    emit changed();
}

// Takes a toast out once its exit is over. A toast no longer in the list is ignored, which makes a
// second call harmless.
void ToastQueue::dismiss(AnimatedToast *toast)
{
    const auto index = m_items.indexOf(toast);
    if (index < 0)
        return;
    m_items.removeAt(index);
    toast->hide();
    // The call can come from the toast's own animation signal or its close button, so deletion
    // waits for the event loop; deleting here would destroy an object whose code is still running.
    toast->deleteLater();
    if (m_items.isEmpty()) {
        if (m_column) {
            m_column->hide();
            m_column->deleteLater();
        }
        // Cleared at once, while the widget itself is deleted later, so a toast shown in between
        // gets a new column and not the dying one.
        m_column = nullptr;
    } else if (m_column) {
        m_column->relayout();
    }
    emit changed();
}

void ToastQueue::resetForTesting()
{
    clear();
    m_host = nullptr;
}

// Deletes immediately, with no exit slide and no changed() signal. The toasts' destructor does not
// call back into the queue, so m_items stays unchanged while the loop runs over it.
void ToastQueue::clear()
{
    for (const auto &item : std::as_const(m_items)) {
        if (item)
            delete item.data();
    }
    m_items.clear();
    delete m_column.data();
    m_column = nullptr;
}

// --- ToastColumn ---

ToastColumn::ToastColumn(QWidget *host, ToastQueue *queue)
    : QWidget(host)
    , m_queue(queue)
{
    setObjectName(QStringLiteral("toastColumn"));
    // The column is a plain child that no layout resizes, so it watches its host and places itself
    // again when the host changes size.
    host->installEventFilter(this);
}

bool ToastColumn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        relayout();
    return QWidget::eventFilter(watched, event);
}

// Sizes the column and places the cards in it. In an 800x600 host with cards 60 and 80 high, a
// card is 380 wide at x 404. The total is 156, each card counting its gap, so the column starts at
// y 416 and is 180 high. Inside it the newest card spans 88 to 168, ending at 584 in the host, 16
// above the bottom edge; the older one starts at 20.
void ToastColumn::relayout()
{
    QWidget *host = parentWidget();
    if (!host)
        return;
    const QList<AnimatedToast *> items = this->items();
    const int W = host->width();
    const int H = host->height();
    const bool wide = W >= kWideBreak;
    const int room = AnimatedToast::shadowRoom;
    const int cardW = wide ? std::min(380, std::max(280, W - 32)) : std::max(0, W - 24);
    const int cardLeft = wide ? W - 16 - cardW : 12;

    // Column: the cards' area plus shadow room, within the window.
    QList<int> heights;
    int total = 0;
    for (AnimatedToast *item : items) {
        // Heights are asked for at the final card width, since wrapped text makes the height
        // depend on it.
        const int h = item->cardHeightFor(cardW);
        heights.append(h);
        total += h + kGap;
    }
    const QRect wanted(cardLeft - room, H - kBottom - total - room, cardW + 2 * room, total + 2 * room);
    const QRect area = wanted.intersected(QRect(0, 0, W, H - kBottom + room));
    setGeometry(area);

    // Newest lowest: lay out from the bottom up.
    int bottom = wanted.bottom() - room + 1 - area.top();
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const int h = heights[i];
        const QRect card(cardLeft - area.left(), bottom - h, cardW, h);
        // Each toast widget is larger than its card by the shadow room on every side, so the
        // shadow can be painted within it. Neighbours therefore overlap: with a gap of 8 and 12 of
        // room each, by 16 pixels.
        items[i]->setGeometry(card.adjusted(-room, -room, room, room));
        items[i]->setRestGeometry(QRect(room, room, cardW, h), wide);
        bottom -= h + kGap;
    }
}

QList<AnimatedToast *> ToastColumn::items() const
{
    return m_queue ? m_queue->toasts() : QList<AnimatedToast *>();
}

QList<QRect> ToastColumn::cardRects() const
{
    QList<QRect> result;
    for (AnimatedToast *item : items()) {
        // Undoes the shadow margin added in relayout(). The toast widget stays put while only its
        // card slides, so this is the resting place even in mid-animation.
        const QRect r = item->geometry().adjusted(AnimatedToast::shadowRoom, AnimatedToast::shadowRoom,
            -AnimatedToast::shadowRoom, -AnimatedToast::shadowRoom);
        result.append(r.translated(pos()));
    }
    return result;
}

// --- ToastCard ---

ToastCard::ToastCard(const Toast &toast, std::function<void()> close, QWidget *parent)
    : QWidget(parent)
    , m_toast(toast)
{
    setObjectName(QStringLiteral("toastCard"));
    const QColor accent = toastAccent(toast.variant);
    auto *row = new QHBoxLayout(this);
    // Stripe (4) + icon area (12 + 28 + 12) on the left are painted.
    row->setContentsMargins(4 + 12 + 28 + 12, 12, 0, 12);
    row->setSpacing(0);

    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    m_title = new ElegantLabel(toast.title, this);
    m_title->setObjectName(QStringLiteral("toastTitle"));
    m_title->setStyle(TextStyle { 14, 600, 0.2, 1.4, {} });
    m_title->setColorFunction([] { return AppTheme::txtPrimary(); });
    m_title->setMaxLines(2);
    column->addWidget(m_title);
    if (toast.message) {
        column->addSpacing(2);
        m_message = new ElegantLabel(*toast.message, this);
        m_message->setObjectName(QStringLiteral("toastMessage"));
        m_message->setStyle(TextStyle { 12, 300, 0.6, 1.4, {} });
        m_message->setColorFunction([] { return AppTheme::txtSecondary(); });
        m_message->setMaxLines(3);
        column->addWidget(m_message);
    }
    if (!toast.actions.isEmpty()) {
        column->addSpacing(8);
        auto *actions = new QHBoxLayout;
        actions->setSpacing(8);
        int index = 0;
        for (const ToastAction &action : toast.actions) {
            auto run = action.run;
            auto *button = new TextActionButton(
                action.label,
                [run, close] {
                    // The callback may be empty; the button then only closes the toast.
                    if (run)
                        run();
                    close();
                },
                this);
            button->setObjectName(QStringLiteral("toastAction%1").arg(index++));
            button->setPadding(QMargins(8, 4, 8, 4));
            button->setFontPx(12, 600);
            button->setTextStyleColor([accent] { return accent; });
            actions->addWidget(button);
        }
        actions->addStretch(1);
        column->addLayout(actions);
    }
    row->addLayout(column, 1);
    row->addSpacing(8);
    auto *closeButton = new ToastCloseButton(close, this);
    row->addWidget(closeButton, 0, Qt::AlignVCenter);
    row->addSpacing(12);
}

void ToastCard::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    BoxDecoration box = AppTheme::cleanCardDecorationThemed({ .borderRadius = 6 });
    box.shadows.clear(); // the wrapper paints them, outside the card
    const QRectF r = rect();
    const QPainterPath path = BoxPainter::roundedPath(r, box);
    p.fillPath(path, box.color);
    const QColor accent = toastAccent(m_toast.variant);
    p.save();
    // The stripe is a plain rectangle, so it is clipped to the card's outline to follow the
    // rounded left corners.
    p.setClipPath(path);
    p.fillRect(QRectF(0, 0, 4, r.height()), accent);
    p.restore();
    // The circle spans x 16 to 44; the layout's left margin of 56 leaves 12 pixels between it and
    // the text.
    const QRectF circle(4 + 12, (r.height() - 28) / 2, 28, 28);
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::withOpacity(accent, 0.12));
    p.drawEllipse(circle);
    Icon::paintGlyph(p, toastGlyph(m_toast.variant), accent, circle, 16);
    // A stroke is centred on its path, so the outline moves in by half the border width to stay
    // inside the widget. It is drawn last, over the stripe.
    const qreal inset = box.borderWidth / 2;
    p.setPen(QPen(box.borderColor, box.borderWidth));
    p.setBrush(Qt::NoBrush);
    p.drawPath(BoxPainter::roundedPath(r.adjusted(inset, inset, -inset, -inset), box));
}

// --- AnimatedToast ---

AnimatedToast::AnimatedToast(Toast toast, ToastBuilder builder, QWidget *parent)
    : QWidget(parent)
    , m_toast(std::move(toast))
    , m_hasBuilder(bool(builder))
    , m_opacity(new QGraphicsOpacityEffect(this))
    , m_animation(new QVariantAnimation(this))
    , m_timer(KitTimer::create())
{
    setObjectName(QStringLiteral("toast"));
    // Handed to the card's buttons, a custom builder and the timer, any of which may call it late;
    // the QPointer turns a call after the toast is gone into nothing.
    auto closeFn = [guard = QPointer<AnimatedToast>(this)] {
        if (guard)
            guard->close();
    };
    if (builder) {
        m_card = builder(closeFn);
        m_card->setParent(this);
    } else {
        m_card = new ToastCard(m_toast, closeFn, this);
    }
    setGraphicsEffect(m_opacity);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setEasingCurve(KitMotion::easeOutCubic());
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toReal();
        applyProgress();
    });
    // The same animation serves entering and leaving, so finished also arrives after the enter
    // slide; m_closing tells the two apart.
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        if (m_closing)
            leaveQueue();
    });
    // The duration counts from creation, the enter slide included.
    m_timer->start(m_toast.duration, closeFn);
    const int duration = KitMotion::duration(220);
    // A duration of 0 means no animation: the toast starts fully shown. Otherwise the
    // applyProgress() below hides it before the first animation step.
    if (duration == 0) {
        m_progress = 1;
    } else {
        m_animation->setDuration(duration);
        m_animation->start();
    }
    applyProgress();
}

AnimatedToast::~AnimatedToast()
{
    m_timer->stop();
    m_animation->stop();
}

// Does nothing if the parent is not a ToastColumn or the column's queue has already been
// destroyed.
void AnimatedToast::leaveQueue()
{
    // The column it sits in belongs to one queue.
    if (auto *column = qobject_cast<ToastColumn *>(parentWidget()); column && column->queue())
        column->queue()->dismiss(this);
}

void AnimatedToast::close()
{
    m_timer->stop();
    if (m_closing)
        return;
    m_closing = true;
    const int duration = KitMotion::duration(220);
    // With no animation, or with the card still fully transparent, there is nothing to slide out,
    // so the toast leaves at once.
    if (duration == 0 || m_progress <= 0) {
        leaveQueue();
        return;
    }
    // Leave from wherever the enter animation stands.
    const qreal from = m_progress;
    m_animation->stop();
    // The exit time shrinks with the distance left: from progress 0.5 a 220 ms exit takes 110 ms.
    // At least 1 ms is kept, so that the animation still runs and its finished signal removes the
    // toast.
    m_animation->setDuration(qMax(1, int(duration * from)));
    m_animation->setStartValue(from);
    m_animation->setEndValue(0.0);
    m_animation->setEasingCurve(QEasingCurve::InCubic);
    m_animation->start();
}

void AnimatedToast::restartTimer()
{
    m_timer->stop();
    m_timer->start(m_toast.duration, [guard = QPointer<AnimatedToast>(this)] {
        if (guard)
            guard->close();
    });
}

// Tries the card's own height-for-width, then its layout's, and last the size hint, which suits a
// custom card whose height does not depend on its width.
int AnimatedToast::cardHeightFor(int width) const
{
    if (m_card->hasHeightForWidth())
        return m_card->heightForWidth(width);
    if (m_card->layout() && m_card->layout()->hasHeightForWidth())
        return m_card->layout()->totalHeightForWidth(width);
    return m_card->sizeHint().height();
}

void AnimatedToast::setRestGeometry(const QRect &cardRect, bool wide)
{
    m_rest = cardRect;
    m_wide = wide;
    // Applies the current progress to the new place, so a relayout during a slide moves the card
    // without restarting its animation.
    applyProgress();
}

// Turns progress into offset and opacity, 0 being hidden and 1 at rest. A wide layout slides
// sideways by up to 40 % of the card's width: at progress 0.5 a 380-pixel card sits 76 pixels to
// the right. A narrow one slides vertically, so a 60-pixel card starts 24 pixels low.
void AnimatedToast::applyProgress()
{
    const qreal t = 1.0 - m_progress;
    QPoint offset = m_wide ? QPoint(qRound(0.4 * m_rest.width() * t), 0) : QPoint(0, qRound(0.4 * m_rest.height() * t));
    m_card->setGeometry(m_rest.translated(offset));
    m_opacity->setOpacity(m_progress);
    // The effect renders through an offscreen buffer: only while fading.
    m_opacity->setEnabled(m_progress < 1.0);
    // The shadow is painted by this widget around the card's current position, so it has to be
    // repainted whenever the card moves.
    update();
}

void AnimatedToast::paintEvent(QPaintEvent *)
{
    // Only the standard card gets its shadow here; a custom card has to bring its own.
    if (m_hasBuilder)
        return;
    QPainter p(this);
    BoxDecoration box
        = AppTheme::cleanCardDecorationThemed({ .borderRadius = 6, .shadow = AppTheme::shadowThemedMd() });
    BoxPainter::paintShadows(p, m_card->geometry(), box);
}
