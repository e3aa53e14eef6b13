#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QGridLayout;

// Cards in rows of equal columns, as many columns as the grid's own width
// allows (the page says how many for a width); the cards move to their new
// places when the count changes.
class CardGrid : public QWidget
{
    Q_OBJECT
public:
    CardGrid(std::function<int(int width)> columnsFor, int horizontalGap, int verticalGap, QWidget *parent = nullptr);

    void addCard(QWidget *card);
    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    std::function<int(int)> m_columnsFor;
    QGridLayout *m_grid = nullptr;
    QList<QPointer<QWidget>> m_cards;
    int m_columns = 1;
};
