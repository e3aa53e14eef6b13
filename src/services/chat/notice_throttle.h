#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

// Spaces change notices while a reply streams. Each request names the
// spacing it accepts after the previous notice (a frame for most changes, a
// longer window for streamed text): it is delivered at once when that much
// time has passed, else once the spacing is up, together with every request
// that came in between.
class NoticeThrottle : public QObject
{
    Q_OBJECT

public:
    explicit NoticeThrottle(std::function<void()> deliver, QObject *parent = nullptr);

    void request(int spacingMs);
    // A notice sent some other way carries whatever was owed.
    void satisfied();
    // Drops what was owed without delivering it.
    void cancel() { m_due.stop(); }
    bool isOwed() const { return m_due.isActive(); }

private:
    void deliverNow();

    std::function<void()> m_deliver;
    QTimer m_due;
    QElapsedTimer m_sinceLast;
};
