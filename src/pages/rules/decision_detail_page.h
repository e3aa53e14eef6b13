#pragma once

#include "models/goals/decision.h"
#include "widgets/page/detail_page.h"

#include <QWidget>
#include <memory>

class SingleEntityScreenContext;

// "/decisions/:id": one standing rule in full, with its status, where it
// looks, how much it matters, what I'll do, how often it fired, its texts,
// its response options ("How I'd respond": added, edited, moved and
// removed, each change the whole list renumbered, shown at once and put
// back when the service refuses) and its dates. Pause or Activate, Edit and
// Delete for a user who may manage rules. A rule that did not load shows
// the failure with Retry.
class DecisionDetailPage : public QWidget
{
    Q_OBJECT

public:
    DecisionDetailPage(const PageContext &context, QString id, QWidget *parent = nullptr);
    ~DecisionDetailPage() override;

    DetailPage<Decision> *view() const { return m_view; }
    const Decision *decision() const { return m_view->record(); }
    bool isToggling() const { return m_toggling; }
    bool isSavingResponses() const { return m_savingResponses; }

    // "Today at 09:05", "Yesterday at …", "<n> days ago", else "5/3/2026".
    static QString formatDateTime(const QDateTime &time, const QDateTime &now);
    // The list with every response numbered by its place, from 0.
    static QList<DecisionAction> resequence(QList<DecisionAction> list);

    QCoro::Task<void> toggleStatus();
    QCoro::Task<void> deleteDecision();
    QCoro::Task<void> openResponseEditor(std::optional<int> existingIndex);
    QCoro::Task<void> moveResponse(int from, int to);
    QCoro::Task<void> removeResponse(int position);

private:
    QList<KeyedColumn::Entry> sections(const Decision &decision);
    QWidget *headerCard(const Decision &decision);
    QWidget *responsesCard(const Decision &decision);
    QCoro::Task<void> persistResponses(QList<DecisionAction> list);
    void openMenu(QWidget *anchor, int position, int count);

    const PageContext &m_context;
    QString m_id;
    bool m_mayManage = true;
    bool m_toggling = false;
    bool m_savingResponses = false;
    DetailPage<Decision> *m_view = nullptr;
    std::unique_ptr<SingleEntityScreenContext> m_screen;
};
