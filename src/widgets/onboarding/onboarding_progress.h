#pragma once

#include "models/onboarding/onboarding_config.h"
#include "models/onboarding/onboarding_status.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

class ElegantLabel;
class KeyedTweens;
class QHBoxLayout;
class QVariantAnimation;

// The colours of a step chip in one tone: current (accent), completed
// (green), failed (red) or neutral.
struct OnboardingStepChipLook
{
    QColor text;
    QColor indicator;
    QColor border;
    QColor fill;

    static OnboardingStepChipLook of(bool current, OnboardingStepState state);
    static OnboardingStepChipLook blend(const OnboardingStepChipLook &from, const OnboardingStepChipLook &to, qreal t);
};

// The setup progress header of the first onboarding: "Setup Progress" with
// the percentage, a bar, and a scrolling row of numbered step chips.
class OnboardingProgress : public QWidget
{
    Q_OBJECT
public:
    OnboardingProgress(QList<OnboardingStep> steps, OnboardingStatus status, double progress,
        std::optional<QString> currentStepId, QWidget *parent = nullptr);

    void setInputs(
        QList<OnboardingStep> steps, OnboardingStatus status, double progress, std::optional<QString> currentStepId);

    // progress × 100 rounded half away from zero, then "%"; not clamped.
    static QString percentText(double progress);
    QString shownPercent() const;
    // The bar's fill as a share of the track, 0..1, once the animation ends.
    double barFraction() const;
    int chipCount() const;
    // A chip's colours change over this, on the tween chipKey(step id).
    static constexpr int kChipChangeMs = 150;
    static QString chipKey(const QString &stepId);
    KeyedTweens *tweens() const { return m_tweens; }
    // The colours the step's chip draws now.
    OnboardingStepChipLook shownChipLook(const QString &key) const;

private:
    struct ChipTone
    {
        bool current = false;
        OnboardingStepState state = OnboardingStepState::pending;
    };
    struct ChipMotion
    {
        ChipTone tone;
        // What the chip showed when its tone last changed.
        OnboardingStepChipLook from;
    };
    void rebuildChips();
    void aimChip(const QString &key, ChipTone tone);

    QList<OnboardingStep> m_steps;
    OnboardingStatus m_status;
    double m_progress = 0;
    std::optional<QString> m_current;
    double m_shownFraction = 0;
    ElegantLabel *m_percent;
    QWidget *m_track;
    QWidget *m_chipRow;
    QHBoxLayout *m_chips;
    QVariantAnimation *m_animation;
    KeyedTweens *m_tweens;
    QHash<QString, ChipMotion> m_chipTones;
};
