/*
 * Draws the goals of the strategize page as a scrollable row of tappable dots, and a label line
 * for a single goal with its status chip and skip button. Two static functions turn a goal's state
 * into words and into a look, and both widgets share the wording. Each dot is given its resting
 * and its active look up front and blends them by a share it reads while painting. That share
 * comes from a KeyedTweens when one is supplied, and otherwise is fixed at 0 or 1 when the row is
 * built.
 */
#include "widgets/onboarding/strategize/goal_dots_row.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "widgets/onboarding/keyed_tweens.h"
#include "widgets/onboarding/onboarding_glyph.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <utility>

namespace {

constexpr QRgb kLockedGreen = 0xFF2D8B3D;
constexpr char32_t kVigilanceGlyph = 0xE497; // radar
constexpr char32_t kLockedGlyph = 0xE10B; // lock
constexpr char32_t kOpenGlyph = onboardingglyph::kDot;

// One painted dot with room for the active shadow around it.
// The dot eases between its resting and its active look by the share
// `activeShare` gives (read on every paint); the settled looks are drawn
// exactly as `GoalDotsRow::look` describes them.
class GoalDot : public QWidget
{
public:
    // The active look's size is not consulted: the widget and its circle are sized from the
    // resting look, so both looks must have the same size, as look() gives them.
    GoalDot(GoalDotsRow::DotLook rest, GoalDotsRow::DotLook active, std::function<qreal()> activeShare,
        std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_rest(std::move(rest))
        , m_active(std::move(active))
        , m_activeShare(std::move(activeShare))
        , m_onTap(std::move(onTap))
    {
        // The extra 8 px leaves 4 px on each side of the circle, so a 32 px dot sits in a 40 px
        // widget and neighbouring circles end up 8 px apart.
        setFixedSize(m_rest.size + 8, m_rest.size + 8);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Clamped so that a share outside 0 to 1 cannot push the fill, shadow or border past the
        // two looks.
        const qreal share = std::clamp(m_activeShare(), 0.0, 1.0);
        const QColor color = KeyedTweens::blend(m_rest.color, m_active.color, share);
        const QColor glyphColor = KeyedTweens::blend(m_rest.glyphColor, m_active.glyphColor, share);
        // Two filled looks add up to 1 at any share, so a locked goal stays solid while it
        // changes. An outlined dot with a filled active look fills by the share itself, and two
        // outlined looks stay at 0.
        const qreal fill = (m_rest.filled ? 1 - share : 0) + (m_active.filled ? share : 0);
        SmoothPainter p(this);
        // The looks store twice the width. Going from 3 to 4, the stroke is 1.5 px at rest, 1.75
        // px halfway and 2 px when active.
        const qreal border = (m_rest.borderWidthX2 + (m_active.borderWidthX2 - m_rest.borderWidthX2) * share) / 2.0;
        // Raised by one pixel from the centre, which leaves more room below for the shadow.
        const QRectF circle
            = QRectF((width() - m_rest.size) / 2.0, (height() - m_rest.size) / 2.0 - 1, m_rest.size, m_rest.size);
        if (share > 0) {
            // A soft shadow of the dot's colour, a little below it.
            for (int ring = 4; ring >= 1; --ring) {
                // The four faint ellipses overlap, so the shadow is densest next to the dot, where
                // all of them lie on top of each other, and thins out to a single layer 4 px away.
                p.setPen(Qt::NoPen);
                p.setBrush(AppTheme::withOpacity(color, 0.07 * share));
                p.drawEllipse(circle.translated(0, 2).adjusted(-ring, -ring, ring, ring));
            }
        }
        p.setPen(QPen(color, border));
        p.setBrush(fill > 0 ? QBrush(AppTheme::withOpacity(color, color.alphaF() * fill)) : QBrush(Qt::NoBrush));
        // Inset by half the stroke so the outline stays within the circle: a 2 px border on a 32
        // px dot is drawn along a 30 px ellipse.
        p.drawEllipse(circle.adjusted(border / 2, border / 2, -border / 2, -border / 2));
        // A glyph cannot be blended like a colour, so its shape and size switch at the halfway
        // point.
        const GoalDotsRow::DotLook &shape = share >= 0.5 ? m_active : m_rest;
        const QRectF glyph(
            circle.center() - QPointF(shape.glyphPx / 2.0, shape.glyphPx / 2.0), QSizeF(shape.glyphPx, shape.glyphPx));
        Icon::paintGlyph(p, shape.glyph, glyphColor, glyph, shape.glyphPx);
    }
    // Accepting the press makes this dot the receiver of the matching release; an ignored press
    // would go on to the parent.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Releasing outside the dot cancels the tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    GoalDotsRow::DotLook m_rest;
    GoalDotsRow::DotLook m_active;
    std::function<qreal()> m_activeShare;
    std::function<void()> m_onTap;
};

} // namespace

QString GoalDotsRow::statusLabel(const StrategizeGoalEntry &goal)
{
    // The outcome is tested before the session status, so a skipped goal reads "Skipped" even if
    // its session is still marked in progress.
    if (goal.isRatified())
        return QStringLiteral("Locked in");
    if (goal.isSkipped())
        return QStringLiteral("Skipped");
    if (goal.sessionStatus == QLatin1String("in_progress"))
        return QStringLiteral("Planning with you");
    return QStringLiteral("Ready to plan");
}

GoalDotsRow::DotLook GoalDotsRow::look(const StrategizeGoalEntry &goal, bool active)
{
    DotLook look;
    look.statusLabel = statusLabel(goal);
    const QColor accent = AppTheme::accent();
    // Locked and skipped come before active, so such a goal keeps its own colours when selected
    // and only its border gets thicker.
    if (goal.isRatified()) {
        look.color = QColor::fromRgba(kLockedGreen);
        look.filled = true;
        look.glyphColor = Qt::white;
    } else if (goal.isSkipped()) {
        look.color = AppTheme::withOpacity(accent, 0.45);
        look.glyphColor = accent;
    } else if (active) {
        look.color = accent;
        look.filled = true;
        look.glyphColor = Qt::white;
    } else {
        look.color = AppTheme::warmBorderSubtleClr();
        look.glyphColor = AppTheme::txtSecondary();
    }
    look.borderWidthX2 = active ? 4 : 3;
    look.size = goal.isVigilance() ? 36 : 32;
    // A vigilance goal keeps its own glyph when locked or skipped; there the colour and fill alone
    // show the outcome.
    if (goal.isVigilance()) {
        look.glyph = kVigilanceGlyph;
        look.glyphPx = 16;
    } else {
        look.glyph = goal.isRatified() ? kLockedGlyph : goal.isSkipped() ? onboardingglyph::kSkipped : kOpenGlyph;
        look.glyphPx = 14;
    }
    return look;
}

GoalDotsRow::GoalDotsRow(
    QList<StrategizeGoalEntry> goals, int activeIndex, std::function<void(int)> onTap, QWidget *parent)
    : GoalDotsRow(std::move(goals), activeIndex, std::move(onTap), nullptr, parent)
{ }

// The tweens are kept as a raw pointer inside each dot's share function, so they must outlive
// every paint of the row.
GoalDotsRow::GoalDotsRow(QList<StrategizeGoalEntry> goals, int activeIndex, std::function<void(int)> onTap,
    KeyedTweens *tweens, QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("goalDotsRow"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    // The page's wash shows through: the row paints nothing but its dots.
    setStyleSheet(QStringLiteral("QScrollArea#goalDotsRow, QScrollArea#goalDotsRow > QWidget > QWidget "
                                 "{ background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    auto *strip = new QWidget;
    strip->setAutoFillBackground(false);
    auto *row = kit::rowLayout(strip, { 0, 0, 0, 0 });
    // The dots' own margins hold the shadow; 8 px between the circles.
    row->setSpacing(0);
    for (int i = 0; i < goals.size(); ++i) {
        const StrategizeGoalEntry &goal = goals.at(i);
        // An index outside the list simply leaves all dots at rest.
        const bool active = i == activeIndex;
        std::function<qreal()> share = [active] { return active ? 1.0 : 0.0; };
        // Keyed by goal id and not by position, so a row built again with the same tweens refers
        // to the same animation for a goal even if its place has changed.
        const QString key = QStringLiteral("dot-") + goal.goalId;
        if (tweens) {
            tweens->track(key, active ? 1 : 0, kDotChangeMs);
            // The second argument is the settled value for this dot, the same one handed to track
            // above.
            share = [tweens, key, active] { return tweens->value(key, active ? 1 : 0); };
        }
        auto *dot = new GoalDot(
            look(goal, false), look(goal, true), share,
            [onTap, i] {
                if (onTap)
                    onTap(i);
            },
            strip);
        // A dot reads its share only while painting, so it has to be repainted at each step for
        // the change to be seen.
        if (tweens)
            tweens->repaintOnStep(key, dot);
        dot->setObjectName(QStringLiteral("goalDot%1").arg(i));
        kit::setPlainToolTip(dot, goal.goalName + QLatin1Char('\n') + statusLabel(goal));
        dot->setToolTipDuration(-1);
        row->addWidget(dot, 0, Qt::AlignVCenter);
        m_dots.append(dot);
    }
    setWidget(strip);
    setFixedHeight(sizeHint().height());
}

QSize GoalDotsRow::sizeHint() const
{
    int width = 0;
    for (const QWidget *dot : m_dots)
        width += dot->width();
    // The height is always that of the largest dot, 36 px plus its 8 px margin, so the row is 44
    // px high whether or not it holds a vigilance goal.
    return { width, 36 + 8 };
}

ActiveGoalLabel::ActiveGoalLabel(const StrategizeGoalEntry &entry, std::function<void()> onSkip, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("activeGoalLabel"));
    auto *row = kit::rowLayout(this, { 0, 0, 0, 0 }, 0);
    if (entry.isVigilance()) {
        auto *glyph = new OnboardingGlyph(
            kVigilanceGlyph, [] { return AppTheme::accent(); }, 14, this);
        glyph->setObjectName(QStringLiteral("activeGoalVigilance"));
        row->addWidget(glyph);
        row->addSpacing(4);
    }
    auto *name = new ElegantLabel(entry.goalName, this);
    name->setObjectName(QStringLiteral("activeGoalName"));
    name->setStyle(TextStyle { 14, 600, 0, 1.4, {} });
    name->setColorFunction([] { return AppTheme::txtPrimary(); });
    // The name takes all the spare width on a single line, which keeps the chip and the skip
    // button at the right end.
    name->setMaxLines(1);
    row->addWidget(name, 1);
    row->addSpacing(8);
    // Tested in the same order as statusLabel, so the chip's tone and its words describe the same
    // state.
    ElegantTone tone = ElegantTone::Neutral;
    if (entry.isRatified())
        tone = ElegantTone::Success;
    else if (entry.isSkipped())
        tone = ElegantTone::Warning;
    else if (entry.sessionStatus == QLatin1String("in_progress"))
        tone = ElegantTone::Info;
    auto *chip = new ElegantToneChip(GoalDotsRow::statusLabel(entry), tone, false, this);
    chip->setObjectName(QStringLiteral("activeGoalChip"));
    row->addWidget(chip, 0, Qt::AlignVCenter);
    // A resolved goal has nothing left to skip, so the button and its gap are left out.
    if (!entry.isResolved()) {
        row->addSpacing(4);
        auto *skip = new TextActionButton(QStringLiteral("Skip for now"), std::move(onSkip), this);
        skip->setObjectName(QStringLiteral("activeGoalSkip"));
        skip->setFontPx(12, 500);
        skip->setPadding(QMargins(8, 4, 8, 4));
        skip->setTextStyleColor([] { return AppTheme::txtSecondary(); });
        row->addWidget(skip, 0, Qt::AlignVCenter);
    }
}
