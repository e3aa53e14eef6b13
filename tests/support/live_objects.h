#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QtGlobal>
#include <mutex>

// Qt's object hooks (the table debuggers and inspectors use): called with
// every QObject as it is made and as it goes.
extern "C" Q_DECL_IMPORT quintptr qtHookData[];

namespace testsupport {

// The QObjects made on the main thread while one of these lives and not gone
// yet: what a page leaves behind when it has come and gone (a widget
// parented to something long-lived, a timer, a helper object) is counted
// here. Left out: the thread pool's workers, and the gestures Qt's gesture
// manager lets go of in its own time after their widget has gone. One at a
// time.
class LiveObjects
{
public:
    LiveObjects()
    {
        const std::lock_guard<std::mutex> lock(s_mutex);
        s_live = &m_live;
        m_previousAdd = qtHookData[kAdd];
        m_previousRemove = qtHookData[kRemove];
        qtHookData[kAdd] = reinterpret_cast<quintptr>(&added);
        qtHookData[kRemove] = reinterpret_cast<quintptr>(&removed);
    }
    ~LiveObjects()
    {
        qtHookData[kAdd] = m_previousAdd;
        qtHookData[kRemove] = m_previousRemove;
        const std::lock_guard<std::mutex> lock(s_mutex);
        s_live = nullptr;
    }
    LiveObjects(const LiveObjects &) = delete;
    LiveObjects &operator=(const LiveObjects &) = delete;

    qsizetype count() const { return kept().size(); }
    // The class names of those alive, for a failure's message.
    QStringList classes() const
    {
        QHash<QString, int> counts;
        for (QObject *object : kept())
            ++counts[QString::fromLatin1(object->metaObject()->className())];
        QStringList out;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            out.append(QStringLiteral("%1 × %2").arg(it.key()).arg(it.value()));
        out.sort();
        return out;
    }

    // Runs what was deleted later until nothing more is.
    static void settle()
    {
        for (int round = 0; round < 8; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

private:
    QList<QObject *> kept() const
    {
        const std::lock_guard<std::mutex> lock(s_mutex);
        QList<QObject *> out;
        for (QObject *object : m_live)
            if (object->thread() == QCoreApplication::instance()->thread() && !object->inherits("QThread")
                && !object->inherits("QGesture"))
                out.append(object);
        return out;
    }

    // QHooks::AddQObject and QHooks::RemoveQObject.
    static constexpr int kAdd = 3;
    static constexpr int kRemove = 4;

    // Called on whichever thread makes or ends an object (the network's and
    // the stand-in's threads among them), so the set is taken in turn.
    static void added(QObject *object)
    {
        const std::lock_guard<std::mutex> lock(s_mutex);
        if (s_live)
            s_live->insert(object);
    }
    static void removed(QObject *object)
    {
        const std::lock_guard<std::mutex> lock(s_mutex);
        if (s_live)
            s_live->remove(object);
    }

    static inline std::mutex s_mutex;
    static inline QSet<QObject *> *s_live = nullptr;
    QSet<QObject *> m_live;
    quintptr m_previousAdd = 0;
    quintptr m_previousRemove = 0;
};

} // namespace testsupport
