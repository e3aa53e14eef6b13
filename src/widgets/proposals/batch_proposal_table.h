#pragma once

#include "widgets/proposals/proposal_card_body.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

class ElegantLabel;
class QListView;

// What one row of a batch of proposals shows; built by the kind that knows
// its proposals.
struct BatchProposalRow
{
    QString title;
    std::optional<QString> categoryLabel;
    std::optional<QString> subtitle;
    QStringList detailLines;
    QStringList platforms;
};

// The rows with their keep and expanded flags. The row list is fixed for the
// model's life, so an index always names the same proposal.
class BatchProposalTableModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit BatchProposalTableModel(QList<BatchProposalRow> rows, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const BatchProposalRow &row(int index) const { return m_rows.at(index); }
    bool isKept(int index) const { return m_keep.value(index, false); }
    bool isExpanded(int index) const { return m_expanded.value(index, false); }
    // An index outside the rows is ignored.
    void toggleKeep(int index);
    void toggleExpanded(int index);

    // The dropped rows' indices, ascending.
    QList<int> droppedIndices() const;
    // True when no row is kept, and for a table without rows.
    bool allDropped() const;

private:
    QList<BatchProposalRow> m_rows;
    QList<bool> m_keep;
    QList<bool> m_expanded;
};

// A titled, compact list with one read-only row per proposal and a Keep /
// Drop chip on each. Rows are painted by one delegate, never a widget per
// row; a row with detail lines opens and closes with its chevron.
class BatchProposalTable : public QWidget
{
    Q_OBJECT
public:
    BatchProposalTable(const QString &title, QList<BatchProposalRow> rows, QWidget *parent = nullptr);

    BatchProposalTableModel *model() const { return m_model; }
    QListView *view() const { return m_view; }
    QString title() const;
    QList<int> droppedIndices() const { return m_model->droppedIndices(); }
    bool allDropped() const { return m_model->allDropped(); }

    // Where a row's controls are painted, in the view's viewport; empty when
    // the row has none (no chevron without detail lines).
    QRect keepChipRect(int index) const;
    QRect chevronRect(int index) const;
    // The platform icons a row paints, in order.
    QStringList platformIcons(int index) const;
    static bool isTinted(int index) { return index % 2 == 1; }
    static QString keepChipText(bool kept) { return kept ? QStringLiteral("Keep") : QStringLiteral("Drop"); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();

    BatchProposalTableModel *m_model;
    ElegantLabel *m_title;
    QListView *m_view;
};

// Two or more proposals of one kind as the chat shows them: the table, and
// what approving sends. Every proposal goes back as proposed (rows cannot be
// edited) with the dropped rows' indices; dropping every row declines.
class BatchProposalApproval : public QWidget, public ApprovableProposal
{
    Q_OBJECT
public:
    BatchProposalApproval(const QString &title, QList<BatchProposalRow> rows, std::vector<OrderedJson> entries,
        QWidget *parent = nullptr);

    BatchProposalTable *table() const { return m_table; }
    std::shared_ptr<const ChatResumeEvent> approveEvent(const QString &proposalId) const override;

private:
    BatchProposalTable *m_table;
    std::vector<OrderedJson> m_entries;
};
