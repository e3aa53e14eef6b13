#pragma once

#include "models/onboarding/strategize_records.h"

#include <QColor>
#include <QList>
#include <QScrollArea>
#include <QString>
#include <QWidget>
#include <functional>

class KeyedTweens;
class QHBoxLayout;

// One dot per goal of the strategize page, by planning status, in a row
// that scrolls sideways; a tap makes that goal active. The dots show the
// goal list's status, so a goal just locked in keeps its dot until the page
// reads the list again.
class GoalDotsRow : public QScrollArea
{
    Q_OBJECT

public:
    // How one dot is drawn.
    struct DotLook
    {
        QColor color;
        bool filled = false;
        QColor glyphColor;
        QString statusLabel;
        int size = 32;
        int borderWidthX2 = 3; // the border in half pixels: 4 active, 3 otherwise
        char32_t glyph = 0;
        int glyphPx = 14;
    };

    // A dot moving to or from active eases its colour, border and shadow
    // over this, on the page's tweens (keyed "dot-" + the goal id).
    static constexpr int kDotChangeMs = 200;

    GoalDotsRow(
        QList<StrategizeGoalEntry> goals, int activeIndex, std::function<void(int)> onTap, QWidget *parent = nullptr);
    // With `tweens` (the page's, which outlive this row's rebuilds), a change
    // of the active goal eases in; without, it shows at once.
    GoalDotsRow(QList<StrategizeGoalEntry> goals, int activeIndex, std::function<void(int)> onTap, KeyedTweens *tweens,
        QWidget *parent = nullptr);

    static DotLook look(const StrategizeGoalEntry &goal, bool active);
    // What the status chip and the tooltip call a goal's status.
    static QString statusLabel(const StrategizeGoalEntry &goal);

    int dotCount() const { return int(m_dots.size()); }
    QWidget *dot(int index) const { return m_dots.value(index); }

    QSize sizeHint() const override;

private:
    QList<QWidget *> m_dots;
};

// The active goal's line under the dots: the vigilance glyph, the name, the
// status chip and "Skip for now" while the goal is open.
class ActiveGoalLabel : public QWidget
{
    Q_OBJECT

public:
    ActiveGoalLabel(const StrategizeGoalEntry &entry, std::function<void()> onSkip, QWidget *parent = nullptr);
};
