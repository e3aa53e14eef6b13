/*
 * Shows setup progress as a percentage, an eased bar and a row of step chips. setInputs() is the
 * one way in: it stores the inputs, sends the bar towards its new fraction and rebuilds the chips
 * from scratch. The bar reads m_shownFraction through a pointer while m_animation moves that
 * value. Because chips do not survive a rebuild, their tones live in m_chipTones and their tweens
 * in m_tweens, both under chipKey(), and a new chip picks up the colours where the old one left
 * them.
 */
#include "widgets/onboarding/onboarding_progress.h"

#include "theme/app_theme.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "widgets/onboarding/keyed_tweens.h"
#include "widgets/onboarding/onboarding_glyph.h"
#include "widgets/onboarding/onboarding_text.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QVariantAnimation>
#include <cmath>
#include <functional>

namespace {

// The track and its fill, drawn from the owner's shown fraction.
class ProgressTrack : public QWidget
{
public:
    // Keeps a pointer, not a copy: the double must outlive the track, and whoever changes it has
    // to call update() for the change to show.
    ProgressTrack(const double *fraction, QWidget *parent)
        : QWidget(parent)
        , m_fraction(fraction)
    {
        setFixedHeight(8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        paintFilledRoundedRect(painter, QRectF(rect()), AppTheme::bgTertiary(), 4);
        const qreal width = std::clamp(*m_fraction, 0.0, 1.0) * this->width();
        if (width <= 0)
            return;
        // The gradient spans the whole track, not the fill, so a given spot keeps its colour as
        // the bar grows; at one half the fill ends midway between the two colours.
        QLinearGradient gradient(0, 0, this->width(), 0);
        gradient.setColorAt(0, AppTheme::accent());
        gradient.setColorAt(1, QColor::fromRgba(AppTheme::accentDeepRgb));
        painter.setBrush(gradient);
        painter.drawRoundedRect(QRectF(0, 0, width, height()), 4, 4);
    }

private:
    const double *m_fraction;
};

// One numbered step in the header's row. Its title, border and fill come
// from `look`, read on every paint, so the header can ease them between
// tones across its rebuilds; the indicator shows the new tone at once.
class StepChip : public QWidget
{
public:
    // The state is fixed for the chip's life, since a change of state arrives as a new chip.
    // Finished, failed, skipped and running steps show their own indicator even when current; the
    // number ring is left for the rest, and there `current` chooses between a filled and an
    // outlined ring.
    StepChip(const QString &title, int number, bool current, const StepStatus &status,
        std::function<OnboardingStepChipLook()> look, QWidget *parent)
        : QWidget(parent)
        , m_look(std::move(look))
    {
        setObjectName(QStringLiteral("stepChip"));
        const OnboardingStepState state = status.status;
        const bool completed = state == OnboardingStepState::completed;
        const bool failed = state == OnboardingStepState::failed;
        m_current = current;
        auto *line = kit::rowLayout(this, { 10, 6, 12, 6 }, 8);
        const QColor indicator = OnboardingStepChipLook::of(current, state).indicator;
        if (state == OnboardingStepState::inProgress) {
            line->addWidget(new CircularLoader(this, 16, 2, indicator));
        } else if (completed) {
            line->addWidget(new OnboardingGlyph(
                onboardingglyph::kCheck, [] { return AppTheme::successClr(); }, 14, this));
        } else if (state == OnboardingStepState::skipped) {
            line->addWidget(new OnboardingGlyph(
                onboardingglyph::kSkip, [] { return AppTheme::txtTertiary(); }, 14, this));
        } else if (failed) {
            line->addWidget(new OnboardingGlyph(
                onboardingglyph::kFailure, [] { return AppTheme::error(); }, 14, this));
        } else {
            auto *ring = new QLabel(QString::number(number), this);
            ring->setObjectName(QStringLiteral("stepChipNumber"));
            ring->setAlignment(Qt::AlignCenter);
            ring->setFixedSize(18, 18);
            QFont font = ring->font();
            font.setPixelSize(10);
            font.setWeight(QFont::Bold);
            ring->setFont(font);
            ring->setStyleSheet(current
                    ? QStringLiteral("QLabel { color: white; background: %1; border-radius: 9px; }")
                          .arg(indicator.name())
                    : QStringLiteral("QLabel { color: %1; border: 1.5px solid %1; border-radius: 9px; }")
                          .arg(indicator.name()));
            line->addWidget(ring);
        }
        // The label takes its own copy of the look function, so its colour eases together with the
        // border and fill that paintEvent() reads.
        auto *label = onboardingtext::colored(
            title, [look = m_look] { return look().text; }, 13, current || completed ? 600 : 500, this);
        label->setWordWrap(false);
        label->setObjectName(QStringLiteral("stepChipTitle"));
        line->addWidget(label);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        const OnboardingStepChipLook look = m_look();
        paintOutlinedRoundedRect(painter, QRectF(rect()), look.fill, look.border, height() / 2.0);
    }

private:
    std::function<OnboardingStepChipLook()> m_look;
    bool m_current = false;
};

} // namespace

OnboardingStepChipLook OnboardingStepChipLook::of(bool current, OnboardingStepState state)
{
    // Tested first, so being current outranks the state: a completed step that is also current
    // gets the accent look, not the green one. Values are in field order: text, indicator, border,
    // fill.
    if (current)
        return { AppTheme::accent(), AppTheme::accent(), AppTheme::accent(),
            AppTheme::withOpacity(AppTheme::accent(), 0.10) };
    if (state == OnboardingStepState::completed)
        return { AppTheme::successClr(), AppTheme::successClr(), AppTheme::withOpacity(AppTheme::successClr(), 0.4),
            AppTheme::withOpacity(AppTheme::successClr(), 0.08) };
    if (state == OnboardingStepState::failed)
        return { AppTheme::error(), AppTheme::error(), AppTheme::withOpacity(AppTheme::error(), 0.4),
            AppTheme::withOpacity(AppTheme::error(), 0.08) };
    return { AppTheme::txtSecondary(), AppTheme::txtTertiary(), AppTheme::bdrLight(), AppTheme::bgSecondary() };
}

OnboardingStepChipLook OnboardingStepChipLook::blend(
    const OnboardingStepChipLook &from, const OnboardingStepChipLook &to, qreal t)
{
    return { KeyedTweens::blend(from.text, to.text, t), KeyedTweens::blend(from.indicator, to.indicator, t),
        KeyedTweens::blend(from.border, to.border, t), KeyedTweens::blend(from.fill, to.fill, t) };
}

OnboardingProgress::OnboardingProgress(QList<OnboardingStep> steps, OnboardingStatus status, double progress,
    std::optional<QString> currentStepId, QWidget *parent)
    : QWidget(parent)
    , m_percent(onboardingtext::colored(
          QString(), [] { return AppTheme::accent(); }, 14, 700, this))
    , m_track(new ProgressTrack(&m_shownFraction, this))
    , m_chipRow(new QWidget)
    , m_chips(new QHBoxLayout(m_chipRow))
    , m_animation(new QVariantAnimation(this))
    , m_tweens(new KeyedTweens(this))
{
    setObjectName(QStringLiteral("onboardingProgress"));
    auto *column = kit::columnLayout(this, { 0, 0, 0, 0 }, 10);
    auto *top = new QHBoxLayout;
    top->addWidget(onboardingtext::colored(
                       QStringLiteral("Setup Progress"), [] { return AppTheme::txtPrimary(); }, 14, 600, this),
        1);
    m_percent->setObjectName(QStringLiteral("progressPercent"));
    m_percent->setWordWrap(false);
    top->addWidget(m_percent);
    column->addLayout(top);
    column->addWidget(m_track);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_chips->setContentsMargins(0, 0, 0, 0);
    m_chips->setSpacing(8);
    // The row was made without a parent; the scroll area takes ownership of it here.
    scroll->setWidget(m_chipRow);
    scroll->setFixedHeight(44);
    column->addWidget(scroll);
    m_animation->setDuration(300);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shownFraction = value.toDouble();
        m_track->update();
    });
    setInputs(std::move(steps), std::move(status), progress, std::move(currentStepId));
    // setInputs() has just started the bar easing up from 0. Stopping it and setting the fraction
    // directly makes a new header open at its value, so only later changes are animated. The
    // animation must be set up and connected before that call.
    m_animation->stop();
    m_shownFraction = std::clamp(m_progress, 0.0, 1.0);
}

QString OnboardingProgress::percentText(double progress)
{
    // 0.125 gives "13%", and 1.2 gives "120%" while the bar stops at full.
    return QString::number(std::lround(progress * 100)) + u'%';
}

QString OnboardingProgress::shownPercent() const
{
    return m_percent->text();
}

double OnboardingProgress::barFraction() const
{
    return std::clamp(m_progress, 0.0, 1.0);
}

int OnboardingProgress::chipCount() const
{
    // The trailing stretch that rebuildChips() adds is a layout item too, so with no steps the
    // count is 1 - 1 = 0.
    return m_chips->count() - 1;
}

void OnboardingProgress::setInputs(
    QList<OnboardingStep> steps, OnboardingStatus status, double progress, std::optional<QString> currentStepId)
{
    const double target = std::clamp(progress, 0.0, 1.0);
    m_steps = std::move(steps);
    m_status = std::move(status);
    m_progress = progress;
    m_current = std::move(currentStepId);
    m_percent->setText(percentText(progress));
    if (target != m_shownFraction) {
        // start() does nothing on a running animation, hence the stop. Starting from the shown
        // value avoids a jump: a bar caught at 0.3 on its way to 0.5 and sent to 0.8 runs from 0.3
        // to 0.8.
        m_animation->stop();
        m_animation->setStartValue(m_shownFraction);
        m_animation->setEndValue(target);
        m_animation->start();
    }
    rebuildChips();
}

QString OnboardingProgress::chipKey(const QString &stepId)
{
    return QStringLiteral("step-") + stepId;
}

// A chip whose tone changes eases from the look it shows now to the new one.
void OnboardingProgress::aimChip(const QString &key, ChipTone tone)
{
    const auto it = m_chipTones.find(key);
    // A step seen for the first time has no earlier look to ease from, so it is entered with its
    // tween at 1, the settled end.
    if (it == m_chipTones.end()) {
        m_chipTones.insert(key, { tone, OnboardingStepChipLook::of(tone.current, tone.state) });
        m_tweens->track(key, 1, kChipChangeMs, QEasingCurve::Linear);
        return;
    }
    const ChipTone was = it->tone;
    // A rebuild that leaves this step's tone alone, such as one for a new percentage, must not
    // restart an ease still under way.
    if (was.current == tone.current && was.state == tone.state)
        return;
    // Read before the entry is overwritten and the tween forgotten, because the shown look is
    // blended from both. A chip caught halfway from neutral to accent thus starts its next ease
    // from that mixed colour.
    const OnboardingStepChipLook from = shownChipLook(key);
    *it = { tone, from };
    m_tweens->forget(key);
    m_tweens->track(key, 0, kChipChangeMs);
    m_tweens->track(key, 1, kChipChangeMs, QEasingCurve::Linear);
}

OnboardingStepChipLook OnboardingProgress::shownChipLook(const QString &key) const
{
    const auto it = m_chipTones.constFind(key);
    // An unknown key yields four default, invalid colours.
    if (it == m_chipTones.constEnd())
        return {};
    // The end look is read live, so a settled chip follows the theme.
    return OnboardingStepChipLook::blend(
        it->from, OnboardingStepChipLook::of(it->tone.current, it->tone.state), m_tweens->value(key, 1));
}

void OnboardingProgress::rebuildChips()
{
    // The layout items are deleted at once but the chips through deleteLater(), so a rebuild set
    // off from within a chip's event does not destroy it mid-call. Entries in m_chipTones stay, so
    // a step that leaves and returns finds its last tone.
    while (QLayoutItem *item = m_chips->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    for (int i = 0; i < m_steps.size(); ++i) {
        const OnboardingStep &step = m_steps.at(i);
        // With no current step the optional is empty and equals no id, so no chip is marked.
        const bool current = m_current == step.id;
        const StepStatus status = m_status.getStepStatus(step.id);
        const QString key = chipKey(step.id);
        // Comes before the chip is made, whose look function needs the entry under this key.
        aimChip(key, { current, status.status });
        auto *chip = new StepChip(
            step.title, i + 1, current, status, [this, key] { return shownChipLook(key); }, m_chipRow);
        m_tweens->repaintOnStep(key, chip);
        for (QWidget *part : chip->findChildren<QWidget *>())
            m_tweens->repaintOnStep(key, part);
        m_chips->addWidget(chip);
    }
    m_chips->addStretch(1);
}
