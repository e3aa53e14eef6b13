#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>

class CircularLoader;
class QAbstractScrollArea;
class QWheelEvent;
class QWidget;

// The desktop's form of a pull: wheel turns upwards while a view sits at its
// top add up, and any other turn starts over. A pull is complete at about
// 64 px, and the count then starts over.
class WheelPull
{
public:
    // Counts the turn; true when it completes a pull.
    bool add(const QWheelEvent &wheel, bool atTop);

private:
    int m_pulled = 0;
};

// Reloads a scrolled view on the desktop's form of a pull: a wheel turn
// upwards past the top (about 64 px), F5 or Ctrl+R. A spinner shows at the
// top while the reload runs; triggers during a reload are ignored.
class PullToRefresh : public QObject
{
    Q_OBJECT
public:
    PullToRefresh(QWidget *target, std::function<QCoro::Task<void>()> onRefresh, QObject *parent = nullptr);

    bool isRefreshing() const { return m_refreshing; }
    // Runs the reload as a pull would.
    void trigger();
    // Puts a pull on the scroll area under host, unless held still has one:
    // the pull goes with the area it watches, so an area a change of layout
    // replaced takes a new pull on the next call. Nothing without an area.
    static void attachToScrollOf(
        QWidget *host, QPointer<PullToRefresh> &held, std::function<QCoro::Task<void>()> onRefresh);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QCoro::Task<void> run(QPointer<PullToRefresh> self, std::function<QCoro::Task<void>()> onRefresh);
    void finish();

    QPointer<QWidget> m_target;
    QPointer<QAbstractScrollArea> m_area;
    std::function<QCoro::Task<void>()> m_onRefresh;
    CircularLoader *m_spinner = nullptr;
    WheelPull m_pull;
    bool m_refreshing = false;
};
