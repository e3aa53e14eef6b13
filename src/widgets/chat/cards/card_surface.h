#pragma once

#include "theme/ui/filled_box.h"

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

// The 32 px tile a card's kind or file mark sits on: a faint wash of the
// secondary text colour, rounded by 4. Its owner paints the mark over it.
class CardTile : public FilledBox
{
public:
    explicit CardTile(QWidget *parent = nullptr);
};
