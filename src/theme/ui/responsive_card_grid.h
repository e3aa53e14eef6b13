#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QGridLayout;

// Cards in equal columns, 12 px apart, that follow the window: `wide` to a
// row on an expanded layout, `narrow` on any other. The cards keep their
// order when the count of columns changes.
class ResponsiveCardGrid : public QWidget
{
    Q_OBJECT
public:
    ResponsiveCardGrid(int wide, int narrow, QWidget *parent = nullptr);

    void addCard(QWidget *card);
    // The columns of the width the grid has now.
    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int columnsNow() const;
    void relayout();

    QGridLayout *m_grid;
    QList<QPointer<QWidget>> m_cards;
    int m_wide;
    int m_narrow;
    int m_columns;
};
