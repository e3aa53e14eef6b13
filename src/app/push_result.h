#pragma once

#include <QObject>
#include <QVariant>

// The value a pushed page hands back when it is popped; finishes once.
class PushResult : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    void finish(const QVariant &value)
    {
        if (m_done)
            return;
        m_done = true;
        emit finished(value);
    }

signals:
    void finished(const QVariant &value);

private:
    bool m_done = false;
};
