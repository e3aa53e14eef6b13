#pragma once

#include <QAbstractButton>

class QTimer;

// The interrupt card's pill: 40 high, fully rounded, primary (filled accent)
// or secondary (accent outline). While loading a white ring replaces the
// label. Taps are refused by the card's handlers, not by disabling the pill,
// so a busy card keeps its look.
class HitlPillButton : public QAbstractButton
{
    Q_OBJECT
public:
    HitlPillButton(const QString &label, bool primary, QWidget *parent = nullptr);

    bool isPrimary() const { return m_primary; }
    bool isLoading() const { return m_loading; }
    void setLoading(bool loading);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_primary;
    bool m_loading = false;
    int m_angle = 0;
    QTimer *m_spin;
};
