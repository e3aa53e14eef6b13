#pragma once

#include "utils/kit_timer.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QVariantAnimation;

// The persona's loading lines the strip rotates through.
struct FlavorPersona
{
    QString id;
    QStringList loadingLines;
};

// One italic line at a time from the persona's loading lines beside a
// pulsing dot, changed every few seconds while a page waits for the
// assistant; a new line never repeats the one before. With no lines it
// takes no space; with one line it shows it and never ticks.
class OnboardingFlavorStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultInterval { 4000 };
    static constexpr int kCrossFadeMs = 280;
    static constexpr int kPulseMs = 1200;

    // A number in 0..n-1; the default draws from the system generator.
    using Pick = std::function<int(int n)>;

    explicit OnboardingFlavorStrip(std::optional<FlavorPersona> persona,
        std::chrono::milliseconds interval = kDefaultInterval, QWidget *parent = nullptr);
    ~OnboardingFlavorStrip() override;

    // Tests make the draws predictable.
    static void setPickForTesting(Pick pick);

    // A page rebuilt with another persona: another persona id seeds the line
    // afresh. The rotation is neither started nor stopped by it.
    void setPersona(std::optional<FlavorPersona> persona);

    int index() const { return m_index; }
    // The line shown, or empty when there is none.
    QString currentLine() const;
    // "flavor-" + the line: what tells one line's row from the next.
    QString lineKey() const { return QStringLiteral("flavor-") + currentLine(); }
    bool isRotating() const { return m_timer != nullptr; }
    // The cross-fade's progress towards the current line, 0..1.
    qreal fade() const { return m_fade; }
    // The dot's opacity, 0.35..1.
    qreal dotOpacity() const { return m_dot; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int lineCount() const;
    int draw(int n) const;
    void seedIndex();
    void maybeStartRotation();
    void armTimer();
    void tick();
    void crossFadeFrom(const QString &previous);
    QRectF textRect(const QRectF &area) const;
    QFont lineFont() const;

    std::optional<FlavorPersona> m_persona;
    std::chrono::milliseconds m_interval;
    std::unique_ptr<KitTimer> m_timer;
    int m_index = 0;
    QString m_previous;
    qreal m_fade = 1;
    qreal m_dot = 1;
    QVariantAnimation *m_fadeAnimation = nullptr;
    QVariantAnimation *m_pulse = nullptr;
};
