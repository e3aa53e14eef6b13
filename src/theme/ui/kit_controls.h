#pragma once

#include "theme/ui/button.h"

#include <QStringList>
#include <QWidget>
#include <functional>

// The small value controls of forms and settings rows. Each takes the focus
// with Tab, acts on Space (and Enter where that reads naturally) and paints
// from the theme tokens, so it follows the light and dark looks.

// What the switch and the check box share: a value a click, Space or Enter
// flips. `toggled` reports each flip the user made, once; a value the owner
// sets (a reload, a rollback) is shown without it.
class ElegantToggle : public KitButtonBase
{
    Q_OBJECT
public:
    ElegantToggle(bool on, std::function<void(bool on)> onToggled, QWidget *parent);

    bool isOn() const { return m_on; }
    void setOn(bool on);

signals:
    void toggled(bool on);

private:
    bool m_on;
};

// An on/off switch.
class ElegantSwitch : public ElegantToggle
{
    Q_OBJECT
public:
    explicit ElegantSwitch(bool on = false, std::function<void(bool on)> onToggled = {}, QWidget *parent = nullptr);

    QSize sizeHint() const override { return { 40, 24 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    QRectF focusRingRect() const override;
    qreal focusRingRadius() const override { return 12; }
};

// A check box with its label; the label is part of what a click hits.
class ElegantCheckBox : public ElegantToggle
{
    Q_OBJECT
public:
    explicit ElegantCheckBox(
        QString label, bool checked = false, std::function<void(bool)> onToggled = {}, QWidget *parent = nullptr);

    bool isChecked() const { return isOn(); }
    void setChecked(bool checked) { setOn(checked); }
    QString label() const { return m_label; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    QRectF focusRingRect() const override;
    qreal focusRingRadius() const override { return 5; }

private:
    QRectF boxRect() const;
    QRect textRect(int width) const;

    QString m_label;
};

// A painted control that draws its focus ring only while the focus came
// from the keyboard, so pointer users see none.
class KitFocusWidget : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    bool m_keyboardFocus = false;
};

// A horizontal slider over whole steps between a minimum and a maximum.
// Dragging, a click on the track, the arrow keys, Page Up/Down (a tenth of
// the range) and Home/End move it; `valueChanged` comes once per new value.
class ElegantSlider : public KitFocusWidget
{
    Q_OBJECT
public:
    ElegantSlider(int minimum, int maximum, int value, QWidget *parent = nullptr);

    int value() const { return m_value; }
    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    void setStep(int step);
    // Clamped to the range and snapped to the steps; emits when it changed.
    void setValue(int value);
    // Where the knob's centre is drawn for a value, in widget coordinates.
    QPointF knobCentre(int value) const;

    QSize sizeHint() const override { return { 200, 28 }; }
    QSize minimumSizeHint() const override { return { 80, 28 }; }

signals:
    void valueChanged(int value);
    // The user let go after a drag or finished a key press.
    void valueCommitted(int value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRectF trackRect() const;
    int valueAt(qreal x) const;
    int snapped(int value) const;

    int m_min;
    int m_max;
    int m_value;
    int m_step = 1;
    bool m_dragging = false;
};

// A row of tabs with an underline under the current one. A click, or the
// Left/Right/Home/End keys while it has the focus, change the current tab;
// `currentChanged` comes once for each change, the owner's own included,
// so a page reacts to every change in one place (a QStackedWidget follows).
class ElegantTabStrip : public KitFocusWidget
{
    Q_OBJECT
public:
    explicit ElegantTabStrip(QStringList labels = {}, QWidget *parent = nullptr);

    void setLabels(QStringList labels);
    QStringList labels() const { return m_labels; }
    int count() const { return int(m_labels.size()); }
    int currentIndex() const { return m_current; }
    // Out of range is ignored.
    void setCurrentIndex(int index);
    QRect tabRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int tabAt(QPoint pos) const;
    int tabWidth(int index) const;

    QStringList m_labels;
    int m_current = -1;
    int m_hovered = -1;
};
