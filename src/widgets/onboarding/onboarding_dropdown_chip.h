#pragma once

#include "theme/ui/button.h"

#include <QString>

// A label with a down chevron in the accent colour that opens a menu: the
// invite row's role and the cadence picker's unit.
class OnboardingDropdownChip : public KitButtonBase
{
    Q_OBJECT
public:
    explicit OnboardingDropdownChip(QWidget *parent = nullptr);

    void setLabel(const QString &label);
    QString label() const { return m_label; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QFont labelFont();

    QString m_label;
};
