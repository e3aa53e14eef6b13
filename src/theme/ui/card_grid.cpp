/*
 * Fills a QGridLayout row by row in the order the cards were added, and lays them all out again
 * when a resize yields another column count.
 */
#include "theme/ui/card_grid.h"

#include <QGridLayout>
#include <algorithm>

CardGrid::CardGrid(std::function<int(int width)> columnsFor, int horizontalGap, int verticalGap, QWidget *parent)
    : QWidget(parent)
    , m_columnsFor(std::move(columnsFor))
    , m_grid(new QGridLayout(this))
{
    setObjectName(QStringLiteral("cardGrid"));
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(horizontalGap);
    m_grid->setVerticalSpacing(verticalGap);
    m_grid->setAlignment(Qt::AlignTop);
    // At least 1, because addCard() and place() divide by this count.
    m_columns = std::max(1, m_columnsFor(width()));
    for (int column = 0; column < m_columns; ++column)
        m_grid->setColumnStretch(column, 1);
}

void CardGrid::addCard(QWidget *card)
{
    m_cards.append(card);
    const int at = int(m_cards.size()) - 1;
    // With 3 columns the card at index 5 goes to row 1, column 2.
    m_grid->addWidget(card, at / m_columns, at % m_columns);
}

void CardGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int columns = std::max(1, m_columnsFor(width()));
    if (columns == m_columns)
        return;
    m_columns = columns;
    place();
}

void CardGrid::place()
{
    for (const QPointer<QWidget> &card : std::as_const(m_cards))
        if (card)
            m_grid->removeWidget(card);
    // QGridLayout never lowers its column count, so after going from 4 columns to 2 the unused
    // ones would keep their stretch and take up width.
    for (int column = 0; column < m_grid->columnCount(); ++column)
        m_grid->setColumnStretch(column, 0);
    int at = 0;
    for (const QPointer<QWidget> &card : std::as_const(m_cards)) {
        // A deleted card is skipped without advancing the position, so it leaves no gap.
        if (!card)
            continue;
        m_grid->addWidget(card, at / m_columns, at % m_columns);
        ++at;
    }
    for (int column = 0; column < m_columns; ++column)
        m_grid->setColumnStretch(column, 1);
}
