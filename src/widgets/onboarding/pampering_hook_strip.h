#pragma once

#include "models/onboarding/pampering_hook.h"

#include <QList>
#include <QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;
class QVBoxLayout;

// One finding as a pill tinted with the onboarding accent: the text and,
// when it has one, a muted "via <source>" line.
class PamperingHookPill : public QWidget
{
    Q_OBJECT
public:
    explicit PamperingHookPill(const PamperingHook &hook, QWidget *parent = nullptr);

    // The source line as shown, or empty when the pill has none.
    QString sourceLine() const { return m_sourceLine; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_sourceLine;
};

// The best findings above a card: the first three of at least 0.6
// confidence, in the order sent. With none it takes no space. The column
// fades and slides in once, when it first shows hooks; later changes redraw
// the pills without playing that again.
class PamperingHookStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kMinConfidence = 0.6;
    static constexpr int kMaxShown = 3;
    static constexpr int kEntranceMs = 220;

    explicit PamperingHookStrip(QList<PamperingHook> hooks = {}, QWidget *parent = nullptr);

    static QList<PamperingHook> filterAndCap(const QList<PamperingHook> &hooks);

    void setHooks(QList<PamperingHook> hooks);
    const QList<PamperingHook> &shownHooks() const { return m_shown; }
    QList<PamperingHookPill *> pills() const;
    // The entrance's progress, 0..1 (1 once it has played).
    qreal entrance() const { return m_entrance; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    void rebuild();
    void playEntrance();

    QList<PamperingHook> m_shown;
    QVBoxLayout *m_column = nullptr;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    QVariantAnimation *m_animation = nullptr;
    qreal m_entrance = 0;
    bool m_entered = false;
};
