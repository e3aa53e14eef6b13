/*
 * Swaps in its own Qt message handler and puts the previous one back on destruction. The handler
 * is a plain static function, so it finds the living capture through active(), and one mutex
 * guards that pointer and the recorded lines because Qt may log from any thread. Captures must not
 * overlap, as there is a single active slot.
 */
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace testsupport {

// Records every Qt debug/info/warning line while it lives (and passes them
// on to the handler it replaced), for asserting on exact log lines.
class MessageCapture
{
public:
    MessageCapture()
    {
        QMutexLocker lock(&mutex());
        active() = this;
        m_previous = qInstallMessageHandler(&MessageCapture::handle);
    }
    ~MessageCapture()
    {
        QMutexLocker lock(&mutex());
        qInstallMessageHandler(m_previous);
        active() = nullptr;
    }
    MessageCapture(const MessageCapture &) = delete;
    MessageCapture &operator=(const MessageCapture &) = delete;

    QStringList lines() const
    {
        QMutexLocker lock(&mutex());
        // Returns a copy, so callers search it without holding the lock.
        return m_lines;
    }
    // Matches a whole line exactly, not part of one.
    bool contains(const QString &line) const { return lines().contains(line); }
    bool anyStartsWith(const QString &prefix) const
    {
        for (const QString &line : lines())
            if (line.startsWith(prefix))
                return true;
        return false;
    }
    void clear()
    {
        QMutexLocker lock(&mutex());
        m_lines.clear();
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Taken under the lock but called after it is released: the mutex is not recursive, so a
        // previous handler that logged would otherwise deadlock. It stays null when no capture is
        // active.
        QtMessageHandler previous = nullptr;
        {
            QMutexLocker lock(&mutex());
            if (active()) {
                active()->m_lines.append(message);
                previous = active()->m_previous;
            }
        }
        if (previous)
            previous(type, context, message);
    }
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static MessageCapture *&active()
    {
        static MessageCapture *instance = nullptr;
        return instance;
    }

    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace testsupport
