#pragma once

#include <QDateTime>
#include <QObject>
#include <functional>

// When an open chat reloads its transcript: every interval while the app is
// in front, on coming back after a while away, and when asked; never within
// a few seconds of the last reload or send, while a turn, a load or a poll
// runs, or while the reader is above the end (a reload would move what they
// read). It only decides: the chat screen does the reload on reloadDue().
class ChatRefreshPolicy : public QObject
{
    Q_OBJECT

public:
    struct Deps
    {
        std::function<QDateTime()> now; // the system clock when unset
        int intervalMs = 30000;
        // A turn in flight, a load or a poll, or no conversation yet.
        std::function<bool()> chatBusy;
        // The reader scrolled up from the end.
        std::function<bool()> readerAway;
        // The app is in front (or its state is not known yet).
        std::function<bool()> inForeground;
        // Runs `run` after `ms` unless `context` is gone first; a timer when
        // unset. Tests hand in their own to step the chain.
        std::function<void(int ms, QObject *context, std::function<void()> run)> schedule;
    };

    explicit ChatRefreshPolicy(Deps deps, QObject *parent = nullptr);

    // The conversation was loaded: it is fresh now, and the periodic chain
    // starts (again, replacing any chain before it).
    void start();
    // Ends the chain; a tick already due does nothing.
    void stop();
    // A turn went out: the transcript is as fresh as the send.
    void markFresh();
    // Asks for a reload now, unless one of the skip rules holds.
    void refreshIfDue();
    // The app came to the front, or went behind (paused or hidden).
    void appResumed();
    void appBackgrounded();

signals:
    void reloadDue();

private:
    QDateTime now() const;
    void scheduleTick(int generation);

    Deps m_deps;
    QDateTime m_lastRefreshAt;
    QDateTime m_lastBackgroundAt;
    int m_generation = 0;
};
