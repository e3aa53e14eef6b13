#pragma once

#include <QObject>
#include <QString>
#include <optional>

// The id of the newest conversation any chat learned from the assistant; the
// conversation list reloads when it changes.
class NewConversationNotifier : public QObject
{
    Q_OBJECT

public:
    std::optional<QString> value() const { return m_value; }
    void setValue(const QString &id)
    {
        if (m_value == id)
            return;
        m_value = id;
        emit changed(id);
    }
    void resetForTesting() { m_value.reset(); }

signals:
    void changed(const QString &id);

private:
    std::optional<QString> m_value;
};
