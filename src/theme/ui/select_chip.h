#pragma once

#include "theme/ui/button.h"

#include <QColor>
#include <QString>
#include <functional>

// A pill that can be picked: a period, a person to include. Picked, it is
// tinted in its colour with a border of it; otherwise it sits on the
// secondary background. The owner decides what a tap changes and sets the
// picked state back.
class SelectChip : public KitButtonBase
{
    Q_OBJECT

public:
    SelectChip(const QString &label, bool selected, std::function<void()> onTap, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The picked tint; the brand indigo unless set.
    void setColour(QColor colour);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont chipFont() const;

    QString m_label;
    bool m_selected;
    QColor m_colour = QColor::fromRgb(0x4F, 0x46, 0xE5);
};
