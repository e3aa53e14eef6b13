#pragma once

#include "models/onboarding/onboarding_config.h"
#include "models/onboarding/onboarding_status.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

class ElegantLabel;
class QHBoxLayout;
class QVariantAnimation;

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

private:
    void rebuildChips();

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
};
