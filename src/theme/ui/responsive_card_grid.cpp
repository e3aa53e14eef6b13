/*
 * Places cards row by row and places them again when the column count changes. Resize and show
 * events both lead to relayout(), which compares columnsNow() with m_columns, the count the
 * present placement was made with, and stops early when they match.
 */
#include "theme/ui/responsive_card_grid.h"

#include "theme/responsive_utils.h"

#include <QGridLayout>

ResponsiveCardGrid::ResponsiveCardGrid(int wide, int narrow, QWidget *parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
    , m_wide(std::max(1, wide))
    , m_narrow(std::max(1, narrow))
    , m_columns(std::max(1, narrow))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(12);
    for (int column = 0; column < m_columns; ++column)
        m_grid->setColumnStretch(column, 1);
}

void ResponsiveCardGrid::addCard(QWidget *card)
{
    m_cards.append(card);
    const int index = int(m_cards.size()) - 1;
    m_grid->addWidget(card, index / m_columns, index % m_columns, Qt::AlignTop);
}

int ResponsiveCardGrid::columnsNow() const
{
    return ResponsiveUtils::isExpanded(this) ? m_wide : m_narrow;
}

void ResponsiveCardGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void ResponsiveCardGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    relayout();
}

void ResponsiveCardGrid::relayout()
{
    const int columns = columnsNow();
    if (columns == m_columns)
        return;
    for (const QPointer<QWidget> &card : std::as_const(m_cards)) {
        if (card)
            m_grid->removeWidget(card);
    }
    // Going from 3 columns to 2 sets the stretches to 1, 1, 0; a leftover stretch would keep width
    // for the empty third column.
    for (int column = 0; column < std::max(m_columns, columns); ++column)
        m_grid->setColumnStretch(column, column < columns ? 1 : 0);
    m_columns = columns;
    int index = 0;
    for (const QPointer<QWidget> &card : std::as_const(m_cards)) {
        // Cards deleted elsewhere read as null; index skips them, so they leave no gap.
        if (!card)
            continue;
        m_grid->addWidget(card, index / m_columns, index % m_columns, Qt::AlignTop);
        ++index;
    }
}
