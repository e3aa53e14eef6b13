/*
 * Builds a card whose body is uncovered or covered by one number, m_progress, running from 0 to 1.
 * A tap or key on the header calls toggle, which either flips the state itself or, when the caller
 * owns it, only reports the wish and waits for setExpanded. Both ways lead to animateTo, whose
 * animation feeds setProgress; that shows, measures and repaints the parts. The body clip and the
 * chevron hold no state of their own: they read m_progress through callbacks and apply their own
 * easing.
 */
#include "theme/ui/elegant/elegant_accordion.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"

#include <QBoxLayout>
#include <QEasingCurve>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <cmath>

namespace {

constexpr int kDurationMs = 220;
constexpr char32_t kChevronDown = 0xE06D;

// Slow at both ends: a progress of 0.25 gives 0.0625, and 0.5 gives 0.5.
qreal bodyCurve(qreal t)
{
    return QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(t);
}

// Fast at first: a progress of 0.5 already gives 0.875, so the chevron runs ahead of the body in
// opening.
qreal chevronCurve(qreal t)
{
    return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
}

// The tappable header: hover and press tints inside the card's corners.
class HeaderArea : public QWidget
{
public:
    HeaderArea(std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("accordionHeader"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Keyboard focus gets the same light tint as hovering, so a header reached by Tab can be
        // seen.
        if (!m_pressed && !underMouse() && !hasFocus())
            return;
        SmoothPainter p(this);
        p.fillPath(roundedRectPath(QRectF(rect()), 6), AppTheme::subtleOverlay(m_pressed ? 0.08 : 0.03));
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        m_pressed = true;
        update();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The press has to start here and the release has to fall inside, so dragging off the
        // header cancels the tap.
        const bool tap = m_pressed && rect().contains(event->position().toPoint());
        m_pressed = false;
        update();
        if (tap)
            m_onTap();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            m_onTap();
            return;
        }
        // Other keys go to the base class, which leaves them for the parent widgets.
        QWidget::keyPressEvent(event);
    }
    bool event(QEvent *event) override
    {
        // The tint is painted from underMouse(), so entering and leaving both need a repaint.
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
            update();
        return QWidget::event(event);
    }

private:
    std::function<void()> m_onTap;
    bool m_pressed = false;
};

class Chevron : public QWidget
{
public:
    Chevron(std::function<qreal()> turns, QWidget *parent)
        : QWidget(parent)
        , m_turns(std::move(turns))
    {
        setFixedSize(18, 18);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        // With the origin in the middle, the glyph drawn from -9 to 9 turns about its own centre
        // instead of the widget's corner.
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(m_turns() * 360);
        Icon::paintGlyph(p, kChevronDown, AppTheme::txtSecondary(), QRectF(-9, -9, 18, 18), 18);
    }

private:
    std::function<qreal()> m_turns;
};

// Shows the top part of its content: the content keeps its full height,
// anchored at the top, and this widget's height is the share the animation
// allows.
class BodyClip : public QWidget
{
public:
    BodyClip(QWidget *content, std::function<qreal()> share, QWidget *parent)
        : QWidget(parent)
        , m_content(content)
        , m_share(std::move(share))
    {
        setObjectName(QStringLiteral("accordionBody"));
        content->setParent(this);
        // The filter is how this widget hears that the content's layout has changed, since those
        // events go to the content.
        content->installEventFilter(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // Measured at the given width where the content wraps, since its sizeHint alone would not
    // follow the width.
    int contentHeight(int width) const
    {
        return m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : m_content->sizeHint().height();
    }
    bool hasHeightForWidth() const override { return true; }
    // The layout takes the animated height from here: 160 px of content at a progress of 0.25
    // gives 160 * 0.0625 = 10.
    int heightForWidth(int width) const override { return int(std::lround(contentHeight(width) * m_share())); }
    QSize sizeHint() const override
    {
        // Without a width yet, the content's preferred width stands in for the measurement.
        const int w = width() > 0 ? width() : m_content->sizeHint().width();
        return { m_content->sizeHint().width(), heightForWidth(w) };
    }
    QSize minimumSizeHint() const override { return { 0, 0 }; }

protected:
    // The content gets its full height even while this widget is shorter; the parent's edge clips
    // the rest, so nothing inside is squeezed during the animation.
    void resizeEvent(QResizeEvent *) override { m_content->setGeometry(0, 0, width(), contentHeight(width())); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A body that grows or shrinks while open is measured again.
        if (watched == m_content && event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            // Placed here directly, because a change of content need not change this widget's size
            // and so may bring no resizeEvent.
            m_content->setGeometry(0, 0, width(), contentHeight(width()));
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    QWidget *m_content;
    std::function<qreal()> m_share;
};

} // namespace

// The initialisers depend on the member order in the class: m_options is filled first, and the
// later ones read it rather than the moved-from parameter. An accordion that starts open has
// progress 1 at once and does not animate.
ElegantAccordion::ElegantAccordion(ElegantAccordionOptions options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_controlled(m_options.expanded)
    , m_expanded(m_options.expanded.value_or(m_options.initiallyExpanded))
    , m_progress(m_expanded ? 1 : 0)
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("elegantAccordion"));
    auto *outer = kit::columnLayout(this, { 0, 0, 0, 0 });
    auto *card = new ElegantCard(this);
    card->setPadding({});
    card->setElevation(ElegantElevation::Standard);
    card->setRadius(6);
    outer->addWidget(card);
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(0);

    m_headerArea = new HeaderArea([this] { toggle(); }, card);
    auto *row = kit::rowLayout(m_headerArea, m_options.headerPadding, 0);
    if (m_options.leading) {
        row->addWidget(m_options.leading, 0, Qt::AlignVCenter);
        row->addSpacing(12);
    }
    // Without a header the stretch takes its place and keeps the trailing widget and chevron at
    // the right edge.
    if (m_options.header)
        row->addWidget(m_options.header, 1);
    else
        row->addStretch(1);
    if (m_options.trailing) {
        row->addSpacing(12);
        row->addWidget(m_options.trailing, 0, Qt::AlignVCenter);
    }
    row->addSpacing(8);
    m_chevron = new Chevron([this] { return chevronTurns(); }, m_headerArea);
    m_chevron->setObjectName(QStringLiteral("accordionChevron"));
    row->addWidget(m_chevron, 0, Qt::AlignVCenter);
    column->addWidget(m_headerArea);

    auto [content, inner] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 0);
    inner->addWidget(new ElegantDivider({}, content));
    auto *padded = new QVBoxLayout;
    padded->setContentsMargins(m_options.bodyPadding);
    if (m_options.body)
        padded->addWidget(m_options.body);
    inner->addLayout(padded);
    // The divider is part of the clipped content, so it comes and goes with the body.
    m_clip = new BodyClip(
        content, [this] { return bodyCurve(m_progress); }, card);
    column->addWidget(m_clip);
    m_clip->setVisible(m_progress > 0);

    // Linear on purpose: the body and chevron ease m_progress themselves, and a curve here would
    // ease them twice.
    m_animation->setEasingCurve(QEasingCurve::Linear);
    connect(
        m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setProgress(v.toReal()); });
}

qreal ElegantAccordion::chevronTurns() const
{
    // Halfway through, 0.5 * 0.875 = 0.4375 turns, or 157.5 degrees.
    return 0.5 * chevronCurve(m_progress);
}

int ElegantAccordion::visibleBodyHeight() const
{
    // Also 0 while a parent is hidden, since isVisible() takes the ancestors into account.
    return m_clip->isVisible() ? m_clip->height() : 0;
}

bool ElegantAccordion::isAnimating() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void ElegantAccordion::setProgress(qreal value)
{
    m_progress = value;
    // A closed body is hidden, not just 0 px high, so its controls cannot take keyboard focus.
    m_clip->setVisible(m_progress > 0);
    // The clip's height depends on m_progress, which the layout cannot see; without this call it
    // would keep the old height.
    m_clip->updateGeometry();
    m_chevron->update();
}

void ElegantAccordion::animateTo(bool open)
{
    const qreal target = open ? 1 : 0;
    const qreal from = m_progress;
    const int full = KitMotion::duration(kDurationMs);
    // Reversing mid-way takes only the time for the distance left.
    const int ms = int(std::lround(full * std::abs(target - from)));
    {
        // Reconfiguring a stopped animation re-emits values for its old
        // time; only the run from here counts.
        const QSignalBlocker block(m_animation);
        m_animation->stop();
        if (ms > 0) {
            m_animation->setDuration(ms);
            m_animation->setStartValue(from);
            m_animation->setEndValue(target);
        }
    }
    // Reached when the state is already at its target or the duration is zero. From a progress of
    // 0.25 with a full time of 220, closing takes 55 ms and opening 165 ms.
    if (ms <= 0) {
        setProgress(target);
        return;
    }
    // Started after the blocker's scope has ended, so the values reach setProgress.
    m_animation->start();
}

void ElegantAccordion::toggle()
{
    // Neither m_expanded nor the animation changes here; until setExpanded is called, repeated
    // taps report the same value.
    if (m_controlled) {
        // The caller decides; it hears what the user asked for.
        if (m_options.onExpansionChanged)
            m_options.onExpansionChanged(!m_expanded);
        return;
    }
    m_expanded = !m_expanded;
    animateTo(m_expanded);
    // Reported after the flip, so a callback that asks isExpanded() gets the new state.
    if (m_options.onExpansionChanged)
        m_options.onExpansionChanged(m_expanded);
}

void ElegantAccordion::setExpanded(std::optional<bool> expanded)
{
    const std::optional<bool> previous = m_controlled;
    m_controlled = expanded;
    // An absent value hands the state back to the taps and leaves the body as it is, even in
    // mid-animation.
    if (!expanded || expanded == previous)
        return;
    m_expanded = *expanded;
    animateTo(m_expanded);
}
