/*
 * Shows one of a persona's loading lines at a time beside a pulsing dot. The timer calls tick(),
 * which draws another index, starts a cross-fade and asks for a new layout, as the next line may
 * wrap differently. Two animations feed paintEvent(): m_fade mixes the old and new line, and m_dot
 * sets the dot's opacity. The size methods and the painting share the same font and insets, so
 * they have to change together. With no lines the strip has zero size and paints nothing.
 */
#include "widgets/onboarding/onboarding_flavor_strip.h"

#include "theme/app_theme.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/smooth_painter.h"
#include "utils/process_wide.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QVariantAnimation>

namespace {

// Stands in for the random generator while set; null makes draw() use the generator again.
OnboardingFlavorStrip::Pick g_pick;
const ProcessWide::Registrar kPickReset("OnboardingFlavorStrip", [] { g_pick = nullptr; });

constexpr int kDotSize = 8;
constexpr int kDotGap = 10;
constexpr int kPadding = 8;

} // namespace

OnboardingFlavorStrip::OnboardingFlavorStrip(
    std::optional<FlavorPersona> persona, std::chrono::milliseconds interval, QWidget *parent)
    : QWidget(parent)
    , m_persona(std::move(persona))
    , m_interval(interval)
{
    setObjectName(QStringLiteral("onboardingFlavorStrip"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The text wraps, so the height depends on the width; this flag makes layouts call
    // heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    seedIndex();
    maybeStartRotation();
}

OnboardingFlavorStrip::~OnboardingFlavorStrip() = default;

void OnboardingFlavorStrip::setPickForTesting(Pick pick)
{
    g_pick = std::move(pick);
}

int OnboardingFlavorStrip::lineCount() const
{
    return m_persona ? int(m_persona->loadingLines.size()) : 0;
}

int OnboardingFlavorStrip::draw(int n) const
{
    const int value = g_pick ? g_pick(n) : int(QRandomGenerator::global()->bounded(n));
    // A replaced pick may return any number, so it is forced into 0 to n - 1. n must be at least
    // 1, or the bounds would cross; both callers check that first.
    return std::clamp(value, 0, n - 1);
}

void OnboardingFlavorStrip::seedIndex()
{
    const int n = lineCount();
    m_index = n >= 1 ? draw(n) : 0;
}

void OnboardingFlavorStrip::maybeStartRotation()
{
    if (lineCount() < 2)
        return;
    m_timer = KitTimer::create();
    armTimer();
}

void OnboardingFlavorStrip::armTimer()
{
    // The kit's timers fire once: each tick arms the next.
    m_timer->start(m_interval, [this] {
        tick();
        if (m_timer)
            armTimer();
    });
}

void OnboardingFlavorStrip::tick()
{
    const int n = lineCount();
    if (n < 1)
        return;
    // Taken before m_index changes, since currentLine() reads the index.
    const QString previous = currentLine();
    int next = draw(n);
    // Drawing the current index again moves on to the neighbour: with 3 lines, index 2 drawn twice
    // becomes 0.
    if (n > 1 && next == m_index)
        next = (next + 1) % n;
    m_index = next;
    crossFadeFrom(previous);
    updateGeometry();
    update();
}

void OnboardingFlavorStrip::setPersona(std::optional<FlavorPersona> persona)
{
    const QString oldId = m_persona ? m_persona->id : QString();
    const QString newId = persona ? persona->id : QString();
    const bool hadId = m_persona.has_value();
    const bool hasId = persona.has_value();
    m_persona = std::move(persona);
    // Only another persona draws a new line. For the same id the index stays, even if the list of
    // lines has changed.
    if (hadId != hasId || oldId != newId)
        seedIndex();
    updateGeometry();
    update();
}

QString OnboardingFlavorStrip::currentLine() const
{
    const int n = lineCount();
    if (n == 0)
        return {};
    // Wraps an index left over from a longer list: 4 with 3 lines gives 1. The second modulo would
    // bring a negative index into range too.
    return m_persona->loadingLines.at(((m_index % n) + n) % n);
}

void OnboardingFlavorStrip::crossFadeFrom(const QString &previous)
{
    if (m_fadeAnimation)
        m_fadeAnimation->stop();
    const int ms = KitMotion::duration(kCrossFadeMs);
    // With motion off, or when both lines read the same, the new line shows at full strength at
    // once.
    if (ms <= 0 || previous == currentLine()) {
        m_fade = 1;
        return;
    }
    m_previous = previous;
    m_fade = 0;
    m_fadeAnimation = new QVariantAnimation(this);
    m_fadeAnimation->setStartValue(0.0);
    m_fadeAnimation->setEndValue(1.0);
    m_fadeAnimation->setDuration(ms);
    connect(m_fadeAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_fade = value.toReal();
        update();
    });
    connect(m_fadeAnimation, &QObject::destroyed, this, [this] {
        m_fadeAnimation = nullptr;
        m_fade = 1;
        update();
    });
    m_fadeAnimation->start(QAbstractAnimation::DeleteWhenStopped);
}

void OnboardingFlavorStrip::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    const int ms = KitMotion::duration(kPulseMs);
    // The m_pulse check keeps a repeated show event from starting a second pulse.
    if (ms <= 0 || m_pulse || lineCount() == 0)
        return;
    m_pulse = new QVariantAnimation(this);
    m_pulse->setStartValue(1.0);
    m_pulse->setKeyValueAt(0.5, 0.35);
    m_pulse->setEndValue(1.0);
    // Forward and back, 1200 ms each way.
    m_pulse->setDuration(2 * ms);
    m_pulse->setEasingCurve(QEasingCurve::InOutSine);
    m_pulse->setLoopCount(-1);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_dot = value.toReal();
        update(QRect(0, 0, width(), height()));
    });
    m_pulse->start();
}

void OnboardingFlavorStrip::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The pulse loops without end, so it is stopped here, and the next show event builds a new
    // one.
    if (m_pulse) {
        m_pulse->stop();
        m_pulse->deleteLater();
        m_pulse = nullptr;
    }
    m_dot = 1;
}

QFont OnboardingFlavorStrip::lineFont() const
{
    QFont font = AppTheme::textStyle(TextRole::BodyMedium).font();
    font.setItalic(true);
    return font;
}

QRectF OnboardingFlavorStrip::textRect(const QRectF &area) const
{
    // The left inset is 26 px, for the padding, the dot and the gap; the other sides get 8.
    return area.adjusted(kPadding + kDotSize + kDotGap, kPadding, -kPadding, -kPadding);
}

int OnboardingFlavorStrip::heightForWidth(int width) const
{
    if (lineCount() == 0)
        return 0;
    const QFontMetrics metrics(lineFont());
    // Takes off the same 34 px as textRect(), so the measured wrapping matches the painted one. A
    // 300 px strip leaves 266 px for text.
    const int textWidth = std::max(1, width - 2 * kPadding - kDotSize - kDotGap);
    const QRect bounds
        = metrics.boundingRect(QRect(0, 0, textWidth, 100000), Qt::AlignHCenter | Qt::TextWordWrap, currentLine());
    return bounds.height() + 2 * kPadding;
}

QSize OnboardingFlavorStrip::sizeHint() const
{
    if (lineCount() == 0)
        return { 0, 0 };
    const QFontMetrics metrics(lineFont());
    // Lines that need more than 560 px wrap, and heightForWidth() then counts the extra rows.
    const int width = std::min(560, metrics.horizontalAdvance(currentLine()) + 2 * kPadding + kDotSize + kDotGap + 4);
    return { width, heightForWidth(width) };
}

QSize OnboardingFlavorStrip::minimumSizeHint() const
{
    if (lineCount() == 0)
        return { 0, 0 };
    return { 0, heightForWidth(width() > 0 ? width() : sizeHint().width()) };
}

void OnboardingFlavorStrip::paintEvent(QPaintEvent *)
{
    if (lineCount() == 0)
        return;
    SmoothPainter p(this);
    p.setFont(lineFont());
    const QRectF area(rect());
    const QRectF text = textRect(area);
    const QColor colour = AppTheme::txtSecondary();

    // The dot sits left of the centred line, on its first row.
    const QFontMetricsF metrics(lineFont());
    const QRectF bounds = metrics.boundingRect(text, Qt::AlignHCenter | Qt::TextWordWrap, currentLine());
    // Follows the centred text but stays inside the padding: text starting at 100 puts the dot at
    // 82, and text filling the whole width, from 26, puts it at 8.
    const qreal dotX = std::max(area.left() + kPadding, bounds.left() - kDotGap - kDotSize);
    const qreal dotY = text.top() + (metrics.height() - kDotSize) / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::withOpacity(AppTheme::accent(), 0.55 * m_dot));
    p.drawEllipse(QRectF(dotX, dotY, kDotSize, kDotSize));

    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    if (m_fade < 1 && !m_previous.isEmpty()) {
        // Old line eases out, new line eases in.
        const qreal out = 1.0 - QEasingCurve(QEasingCurve::InQuad).valueForProgress(m_fade);
        p.setPen(AppTheme::withOpacity(colour, colour.alphaF() * out));
        p.drawText(text, flags, m_previous);
    }
    const qreal in = QEasingCurve(QEasingCurve::OutQuad).valueForProgress(m_fade);
    p.setPen(AppTheme::withOpacity(colour, colour.alphaF() * in));
    p.drawText(text, flags, currentLine());
}
