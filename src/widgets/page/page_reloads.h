#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>

class EntityRefreshBus;
class PullToRefresh;
class QWidget;

// A page's pull-to-refresh on the scroll area its frame shows: the frame may
// replace its area when its content changes (a placeholder, a failure, the
// record), so the pull is put on again when the page is shown, resized or
// told so, and the pull goes with the area it watched.
class FramePull : public QObject
{
    Q_OBJECT

public:
    FramePull(QWidget *page, QWidget *frame, std::function<QCoro::Task<void>()> onRefresh);

    // The pull on the area shown now (none while there is no area).
    PullToRefresh *pull() const { return m_pull; }
    // After the frame's content changed.
    void attach();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_frame;
    std::function<QCoro::Task<void>()> m_onRefresh;
    QPointer<PullToRefresh> m_pull;
};

// Calls reload whenever the bus's counter for the page's kind moves, for as
// long as owner lives.
void reloadWhenCounterMoves(QObject *owner, const EntityRefreshBus &bus,
    std::function<int(const EntityRefreshBus &)> counter, std::function<void()> reload);
