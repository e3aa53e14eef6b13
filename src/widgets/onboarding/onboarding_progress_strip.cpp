/*
 * Shows a greeting, an optional note and a counted progress bar, with the whole body hidden until
 * progress is ready and its total is above zero. Progress comes with the params or, failing that,
 * from one read of the walker API started by the constructor; setProgress() can supply it later.
 * These routes meet in refresh(), which sets the visibility and count and moves m_shown, the value
 * the bar paints from. The note runs apart from this: fadeOutNote() eases it away and ends in
 * setNote() with nothing.
 */
#include "widgets/onboarding/onboarding_progress_strip.h"

#include "services/onboarding/onboarding_walker_api.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"

#include <QBoxLayout>
#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>

namespace {

// The track across the full width and the accent fill from its left.
class ProgressBar : public QWidget
{
public:
    // Reads the owner's value at paint time through the pointer, so the owner must outlive the bar
    // and call update() after each change.
    ProgressBar(const double *shown, QWidget *parent)
        : QWidget(parent)
        , m_shown(shown)
    {
        setObjectName(QStringLiteral("onboardingProgressBar"));
        setFixedHeight(6);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        p.setPen(Qt::NoPen);
        const QRectF track(rect());
        const qreal radius = track.height() / 2;
        p.setBrush(AppTheme::isDark() ? AppTheme::bgTertiary() : AppTheme::bdrLight());
        p.drawRoundedRect(track, radius, radius);
        const qreal width = std::clamp(*m_shown, 0.0, 1.0) * track.width();
        if (width <= 0)
            return;
        QLinearGradient gradient(track.topLeft(), track.topRight());
        gradient.setColorAt(0, AppTheme::accent());
        gradient.setColorAt(1, QColor::fromRgba(AppTheme::accentDeepRgb));
        p.setBrush(gradient);
        p.drawRoundedRect(QRectF(track.left(), track.top(), width, track.height()), radius, radius);
    }

private:
    const double *m_shown;
};

// The shared pointer is taken by value, so the coroutine holds the API alive while it is
// suspended. A throw from getState() itself and one from awaiting it both end as an empty result.
QCoro::Task<std::optional<WalkerProgress>> readProgress(std::shared_ptr<OnboardingWalkerApi> api)
{
    try {
        QCoro::Task<WalkerState> reading = api->getState();
        const WalkerState state = co_await std::move(reading);
        co_return state.progress;
    } catch (...) {
        // The strip stays empty; the page around it says what went wrong.
        co_return std::nullopt;
    }
}

} // namespace

OnboardingProgressStrip::OnboardingProgressStrip(OnboardingProgressParams params, QWidget *parent)
    : QWidget(parent)
    , m_params(std::move(params))
{
    setObjectName(QStringLiteral("onboardingProgressStrip"));
    // With a Maximum policy the strip cannot grow taller than its hint, so it takes no height
    // while the body is hidden and the hint is 0.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *outer = kit::columnLayout(this, { 0, 0, 0, 0 });

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("onboardingProgressBody"));
    auto *column = kit::columnLayout(m_body, { 24, 12, 24, 12 }, 8);

    auto *hello = new ElegantLabel(greeting(m_params.userName));
    hello->setObjectName(QStringLiteral("onboardingProgressGreeting"));
    hello->setStyle(AppTheme::textStyle(TextRole::BodyLarge).withWeight(600));
    hello->setColorFunction([] { return AppTheme::txtPrimary(); });
    hello->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    column->addWidget(hello);
    m_note = new ElegantLabel(QString());
    m_note->setObjectName(QStringLiteral("onboardingProgressNote"));
    m_note->setStyle(AppTheme::textStyle(TextRole::BodyMedium));
    m_note->setColorFunction([] { return AppTheme::txtSecondary(); });
    m_note->setItalic(true);
    m_note->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    column->addWidget(m_note);
    // Called only once addWidget() has given the label a parent: setVisible(true) on a parentless
    // widget would open it as a window.
    setNote(m_params.note);

    auto *labels = new QHBoxLayout;
    labels->setContentsMargins(0, 4, 0, 0);
    auto *label = new ElegantLabel(QStringLiteral("Setup progress"), AppTheme::textStyle(TextRole::LabelMedium),
        [] { return AppTheme::txtSecondary(); });
    label->setWordWrap(false);
    labels->addWidget(label);
    labels->addStretch(1);
    m_count = new ElegantLabel(QString());
    m_count->setObjectName(QStringLiteral("onboardingProgressCount"));
    m_count->setStyle(AppTheme::textStyle(TextRole::LabelMedium).withWeight(600));
    m_count->setColorFunction([] { return AppTheme::accent(); });
    m_count->setWordWrap(false);
    labels->addWidget(m_count);
    column->addLayout(labels);

    m_bar = new ProgressBar(&m_shown, m_body);
    column->addWidget(m_bar);
    outer->addWidget(m_body);

    // Set ahead of refresh() so that the bar opens at its value and does not run up from 0.
    m_shown = fraction();
    refresh();
    if (!m_params.progress)
        fetchProgress();
}

// The animations are children, deleted after this part of the strip is
// gone: their hooks back into the strip must not run then.
OnboardingProgressStrip::~OnboardingProgressStrip()
{
    if (m_fill)
        m_fill->disconnect(this);
    if (m_noteFade)
        m_noteFade->disconnect(this);
}

QString OnboardingProgressStrip::greeting(const QString &userName)
{
    const QString name = userName.trimmed();
    if (name.isEmpty())
        return QStringLiteral("Let's get you set up quickly.");
    return QStringLiteral("Hi, ") + name + QStringLiteral(". Let's get ") + QStringLiteral("you")
        + QStringLiteral(" set up quickly.");
}

void OnboardingProgressStrip::setNote(std::optional<QString> note)
{
    // Stopping a fade before its end emits no finished(), so the hook that clears the note cannot
    // wipe out the one being set here.
    if (m_noteFade)
        m_noteFade->stop();
    // Removing the effect also deletes it and brings the label back to full opacity for the next
    // note.
    m_note->setGraphicsEffect(nullptr);
    m_params.note = std::move(note);
    const QString text = m_params.note.value_or(QString()).trimmed();
    m_note->setText(text.isEmpty() ? QString() : QStringLiteral("And btw, ") + text);
    m_note->setVisible(!text.isEmpty());
}

void OnboardingProgressStrip::fadeOutNote(int ms)
{
    const int duration = KitMotion::duration(ms);
    // With no time to fade or no note on show, the end state is applied at once. isHidden() is
    // true only for a label hidden itself, so a note whose window is not yet open still counts as
    // present.
    if (duration <= 0 || m_note->isHidden()) {
        setNote(std::nullopt);
        return;
    }
    if (!m_noteFade) {
        m_noteFade = new QVariantAnimation(this);
        m_noteFade->setStartValue(1.0);
        m_noteFade->setEndValue(0.0);
        // The effect is looked up on each step, not captured, because setNote() or another fade
        // can delete it in between.
        connect(m_noteFade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_note->graphicsEffect()))
                effect->setOpacity(value.toReal());
        });
        connect(m_noteFade, &QVariantAnimation::finished, this, [this] { setNote(std::nullopt); });
    }
    // A second call during a fade starts over at full opacity; without the stop, start() would be
    // ignored.
    m_noteFade->stop();
    m_noteFade->setDuration(duration);
    m_noteFade->setEasingCurve(KitMotion::easeOut());
    auto *effect = new QGraphicsOpacityEffect(m_note);
    effect->setOpacity(1);
    m_note->setGraphicsEffect(effect);
    m_noteFade->start();
}

qreal OnboardingProgressStrip::noteOpacity() const
{
    if (m_note->isHidden())
        return 0;
    const auto *effect = qobject_cast<const QGraphicsOpacityEffect *>(m_note->graphicsEffect());
    return effect ? effect->opacity() : 1;
}

QVariantAnimation *OnboardingProgressStrip::noteFade() const
{
    // The animation object is kept for reuse after a fade, so its state is checked: null here
    // means no fade is running.
    return m_noteFade && m_noteFade->state() == QAbstractAnimation::Running ? m_noteFade : nullptr;
}

void OnboardingProgressStrip::setProgress(std::optional<WalkerProgress> progress)
{
    if (!progress)
        return;
    m_params.progress = progress;
    refresh();
}

double OnboardingProgressStrip::fraction() const
{
    // Guards the division. 3 of 4 gives 0.75; 5 of 4 is held at 1, though countText() still reads
    // "5 of 4".
    if (total() <= 0)
        return 0;
    return std::clamp(double(completed()) / double(total()), 0.0, 1.0);
}

QString OnboardingProgressStrip::countText() const
{
    return QString::number(completed()) + QStringLiteral(" of ") + QString::number(total());
}

void OnboardingProgressStrip::fetchProgress()
{
    std::shared_ptr<OnboardingWalkerApi> api = m_params.api;
    if (!api) {
        qWarning() << "[OnboardingProgressStrip] no walker client to read the progress through";
        // Ends the wait as a failed read does, so the strip does not stay in its loading state.
        applyRead(std::nullopt);
        return;
    }
    detachTask(readProgress(std::move(api)), this, "[OnboardingProgressStrip] read",
        [this](std::optional<WalkerProgress> progress) { applyRead(progress); });
}

void OnboardingProgressStrip::applyRead(std::optional<WalkerProgress> progress)
{
    // An empty result leaves the counts as they were but still marks the read as done.
    if (progress) {
        m_completed = progress->completed;
        m_total = progress->total;
    }
    m_loaded = true;
    refresh();
}

void OnboardingProgressStrip::refresh()
{
    const bool shown = isReady() && total() > 0;
    m_body->setVisible(shown);
    m_count->setText(countText());
    const double target = fraction();
    // The stopped animation deletes itself later, so the pointer is dropped now. Its destroyed
    // hook may then run after a newer fill has been stored, which is why it compares before
    // clearing m_fill.
    if (m_fill) {
        m_fill->stop();
        m_fill = nullptr;
    }
    const int ms = KitMotion::duration(kFillMs);
    // The bar jumps when nobody would see it move or there is nothing to move. qFuzzyCompare() is
    // unreliable when one side is 0, hence the 1.0 added to both.
    if (!shown || ms <= 0 || !isVisible() || qFuzzyCompare(1.0 + m_shown, 1.0 + target)) {
        m_shown = target;
        m_bar->update();
    } else {
        m_fill = new QVariantAnimation(this);
        m_fill->setStartValue(m_shown);
        m_fill->setEndValue(target);
        m_fill->setDuration(ms);
        m_fill->setEasingCurve(KitMotion::easeOutCubic());
        connect(m_fill, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_shown = value.toDouble();
            m_bar->update();
        });
        connect(m_fill, &QObject::destroyed, this, [this, fill = m_fill] {
            if (m_fill == fill)
                m_fill = nullptr;
        });
        m_fill->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // Both size hints depend on whether the body is shown, so the layout has to ask again.
    updateGeometry();
}

QSize OnboardingProgressStrip::sizeHint() const
{
    // isVisibleTo() tells whether the body would show along with the strip; isVisible() is false
    // until the window opens and would give a zero hint before the first show.
    return m_body->isVisibleTo(this) ? QWidget::sizeHint() : QSize(0, 0);
}

QSize OnboardingProgressStrip::minimumSizeHint() const
{
    return m_body->isVisibleTo(this) ? QWidget::minimumSizeHint() : QSize(0, 0);
}
