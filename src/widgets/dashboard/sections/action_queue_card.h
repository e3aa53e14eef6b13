#pragma once

#include "models/dashboard/action_queue.h"

#include <QColor>
#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class ActionQueueState;
class ElegantLabel;
class QVBoxLayout;
class QueueRowView;

// The action queue of a dashboard tile: drafted replies and outreach to
// approve one by one, or several at once through the queue's bulk
// operators. Everything the user did to an item lives in the state the
// tile passes in, so redrawing the card for new module data loses nothing.
class ActionQueueCard : public QWidget
{
    Q_OBJECT
public:
    using OpenRoute = std::function<void(const QString &route)>;
    // Answers true only for the confirm button.
    using ConfirmBulk
        = std::function<QCoro::Task<bool>(QWidget *context, QString title, QString text, QString confirmLabel)>;

    ActionQueueCard(
        ActionQueue queue, QColor accent, OpenRoute onOpenRoute, ActionQueueState *state, QWidget *parent = nullptr);

    // New data for the same queue; rows whose item and state are unchanged
    // are kept as they are (an open editor keeps its focus and cursor).
    void setQueue(ActionQueue queue);
    void setConfirmBulk(ConfirmBulk confirm) { m_confirm = std::move(confirm); }
    void setClock(std::function<QDateTime()> now);

    // The row of an item, keyed "queue-row-" + id; null when not shown.
    QWidget *row(const QString &id) const;
    QStringList shownIds() const;

private:
    void rebuild();
    void rebuildBulkLinks(const QList<ActionItem> &visible);
    void confirmBulk(const BulkOperator &op, const QList<ActionItem> &visible);
    QCoro::Task<void> runConfirmBulk(BulkOperator op, QList<ActionItem> picked);

    ActionQueue m_queue;
    QColor m_accent;
    OpenRoute m_onOpenRoute;
    QPointer<ActionQueueState> m_state;
    ConfirmBulk m_confirm;
    std::function<QDateTime()> m_now;

    QVBoxLayout *m_column;
    ElegantLabel *m_synthesis;
    QWidget *m_bulkBar;
    QVBoxLayout *m_rows;
    QHash<QString, QueueRowView *> m_rowViews;
    QString m_bulkSignature;
};
