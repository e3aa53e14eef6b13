#pragma once

#include "models/strategy.h"
#include "widgets/page/detail_page.h"

#include <QWidget>
#include <memory>

class SingleEntityScreenContext;

// "/strategies/:id": one strategy with what I track for it, when I check
// in and how it is doing, and its status flow: a drafted strategy is
// ratified (through the proposal card while it was proposed and never
// started), a running one paused or resumed, marked reached or stopped
// (asked first), any one deleted (asked first). One change at a time; the
// page shows the strategy the service answers with. A strategy that did not
// load shows the failure with Retry.
class StrategyDetailPage : public QWidget
{
    Q_OBJECT

public:
    enum class Action { pause, resume, markAchieved, abandon, remove };

    StrategyDetailPage(const PageContext &context, QString id, QWidget *parent = nullptr);
    ~StrategyDetailPage() override;

    DetailPage<Strategy> *view() const { return m_view; }
    const Strategy *strategy() const { return m_view->record(); }
    bool isBusy() const { return m_busy; }
    // The rows of the actions menu for a status, in order.
    static QList<QPair<Action, QString>> menuFor(StrategyStatus status);

    // Ends at once while another change runs; never throws: the card that
    // ratifies a draft awaits it.
    QCoro::Task<void> activate();
    QCoro::Task<void> run(Action action);

private:
    QList<KeyedColumn::Entry> sections(const Strategy &strategy);
    QCoro::Task<void> transition(QString move, QString failure, QString success);
    QCoro::Task<void> remove();
    QCoro::Task<void> openMenu();
    void leave();

    const PageContext &m_context;
    QString m_id;
    bool m_mayAct = true;
    bool m_busy = false;
    DetailPage<Strategy> *m_view = nullptr;
    std::unique_ptr<SingleEntityScreenContext> m_screen;
};
