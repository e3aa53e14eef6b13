#pragma once

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "utils/kit_timer.h"

#include <QMargins>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class ElegantLabel;
class QBoxLayout;
class QVBoxLayout;

// The kit's semantic tones, in declaration order; warning and neutral share
// the brand orange. The same colours in both themes.
enum class ElegantTone { Critical, Warning, Success, Info, Neutral };
QColor toneColor(ElegantTone tone);

enum class ElegantElevation { Flat, Standard, Lifted };
QList<ThemeShadow> shadowFor(ElegantElevation elevation);

// The common card: bgCard box, optional accent border (1 px at 28 %), the
// elevation's shadows, padding around its content. With an onTap or an
// onLongPress the card takes the pointer and shows hover and press feedback
// inside its corners; without either it takes no pointer input of its own.
// A press held for half a second is a long press and is not also a tap.
// The widget reserves room around the box for its shadows.
class ElegantCard : public QWidget
{
    Q_OBJECT
public:
    explicit ElegantCard(QWidget *parent = nullptr);

    // The content: a column the owner fills.
    QVBoxLayout *contentLayout() const { return m_content; }
    void setChild(QWidget *child);

    void setPadding(const QMargins &padding);
    void setAccent(std::optional<QColor> accent);
    // An accent asked for on every paint, for a colour of the theme, which
    // a switch between light and dark changes.
    void setAccent(std::function<QColor()> accent);
    void setOnTap(std::function<void()> onTap);
    void setOnLongPress(std::function<void()> onLongPress);
    void setElevation(ElegantElevation elevation);
    void setRadius(qreal radius);

    // The painted box inside the widget (the widget minus shadow room).
    QRectF boxRect() const;
    BoxDecoration decoration() const;
    // The feedback overlay now drawn inside the box (transparent = none).
    QColor feedbackColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void applyMargins();
    bool takesPointer() const { return m_onTap || m_onLongPress; }
    void pointerTakenChanged();

    QVBoxLayout *m_content;
    QMargins m_padding { 16, 16, 16, 16 };
    std::function<QColor()> m_accent;
    std::function<void()> m_onTap;
    std::function<void()> m_onLongPress;
    std::unique_ptr<KitTimer> m_hold;
    bool m_heldLong = false;
    ElegantElevation m_elevation = ElegantElevation::Standard;
    qreal m_radius = 6;
    bool m_hovered = false;
    bool m_pressed = false;
};

class ElegantToneChip : public QWidget
{
    Q_OBJECT
public:
    ElegantToneChip(
        const QString &label, ElegantTone tone = ElegantTone::Neutral, bool filled = false, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    // Changes the chip in place, so a status chip that follows its owner's
    // state is neither made again nor polished again on every change.
    void setLabel(const QString &label, ElegantTone tone);
    QColor backgroundColor() const;
    QColor textColor() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont chipFont() const;

    QString m_label;
    ElegantTone m_tone;
    bool m_filled;
};

// A tone chip that is pressed: a fix offered beside what it fixes (a
// "Reconnect" on an expired grant). Drawn as the chip, a shade darker while
// hovered or pressed, with the kit's focus ring from the keyboard.
class ElegantToneChipButton : public KitButtonBase
{
    Q_OBJECT
public:
    ElegantToneChipButton(const QString &label, ElegantTone tone, bool filled, std::function<void()> onPressed,
        QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QColor backgroundColor() const;
    QColor textColor() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    qreal focusRingRadius() const override { return 4; }

private:
    QString m_label;
    ElegantTone m_tone;
    bool m_filled;
};

class ElegantStatTile : public ElegantCard
{
    Q_OBJECT
public:
    ElegantStatTile(
        const QString &value, const QString &label, ElegantTone tone = ElegantTone::Neutral, QWidget *parent = nullptr);

    QColor valueColor() const;
    // A colour of the page's own for the value (a counter in a fixed
    // colour); none goes back to the tone's.
    void setValueColor(std::optional<QColor> color);
    // A change beside the value ("+12%", "-3 this week") in a tone of its
    // own; an empty text hides it.
    void setDelta(const QString &delta, ElegantTone tone = ElegantTone::Neutral);
    QString delta() const;

private:
    ElegantTone m_tone;
    std::optional<QColor> m_valueColor;
    ElegantTone m_deltaTone = ElegantTone::Neutral;
    ElegantLabel *m_value;
    ElegantLabel *m_delta;
};

// Children side by side with equal widths and 8 px between them.
class ElegantStatsRow : public QWidget
{
    Q_OBJECT
public:
    explicit ElegantStatsRow(const QList<QWidget *> &children = {}, QWidget *parent = nullptr);
    void addChild(QWidget *child);

private:
    QBoxLayout *m_row;
};

ElegantLabel *makeElegantSectionLabel(const QString &text, QWidget *parent = nullptr);

class ElegantAdvisoryCard : public ElegantCard
{
    Q_OBJECT
public:
    ElegantAdvisoryCard(const QString &label, const QString &text, ElegantTone tone, QWidget *parent = nullptr);
};

class ElegantBulletRow : public QWidget
{
    Q_OBJECT
public:
    explicit ElegantBulletRow(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A 1 px line, black at 4 % in both themes.
class ElegantDivider : public QWidget
{
    Q_OBJECT
public:
    explicit ElegantDivider(const QMargins &padding = {}, QWidget *parent = nullptr);
    static QColor lineColor();

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The half-pixel hairline that parts the question of an approval card from
// its answers.
class ElegantHitlRule : public QWidget
{
    Q_OBJECT
public:
    explicit ElegantHitlRule(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The framed container of approval cards: an orange glow and a soft shadow
// around a bgCard box with an orange hairline.
class ElegantHitlCard : public QWidget
{
    Q_OBJECT
public:
    explicit ElegantHitlCard(const QMargins &padding = { 16, 16, 16, 16 }, QWidget *parent = nullptr);
    QVBoxLayout *contentLayout() const { return m_content; }
    QRectF boxRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_content;
};
