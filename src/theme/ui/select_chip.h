#pragma once

#include "theme/ui/button.h"

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

// A pill that can be picked: a period, a person to include. Picked, it is
// tinted in its colour with a border of it; otherwise it sits on the
// secondary background. The owner decides what a tap changes and sets the
// picked state back.
class SelectChip : public KitButtonBase
{
    Q_OBJECT

public:
    // What leads the label: nothing, a 12-pixel dot of the chip's colour, or
    // a round initial tinted in it.
    enum class Lead { none, dot, initial };

    // How a chip departs from the plain pill.
    struct Look
    {
        Lead lead = Lead::none;
        // The letter of Lead::initial.
        QString initial;
        // A check after the label while picked.
        bool check = false;
        // The picked ground as the colour at this opacity, its edge at 50 %
        // and the label in the colour itself; unset: the kit's adapted tint.
        std::optional<qreal> tint;
        // The smaller label on a 32-pixel pill.
        bool small = false;
    };

    SelectChip(const QString &label, bool selected, std::function<void()> onTap, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The picked tint; the brand indigo unless set.
    void setColour(QColor colour);
    QColor colour() const { return m_colour; }
    void setLook(Look look);
    const Look &look() const { return m_look; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont chipFont(bool selected) const;
    int leadWidth() const;
    QString shownLabel(bool selected) const;

    QString m_label;
    bool m_selected;
    QColor m_colour = QColor::fromRgb(0x4F, 0x46, 0xE5);
    Look m_look;
};
