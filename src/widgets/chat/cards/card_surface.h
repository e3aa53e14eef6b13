#pragma once

#include <QWidget>

// The chat cards' plain surface: the card colour inside a light hairline,
// rounded by radius. Its owner lays the card's content on it.
class CardSurface : public QWidget
{
public:
    explicit CardSurface(qreal radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
};
