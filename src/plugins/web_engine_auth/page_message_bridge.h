#pragma once

#include <QJsonDocument>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>

// The one object a page reaches over the web channel. Whatever the page
// posts is handed on as JSON text; checking it is the receiver's job.
class PageMessageBridge : public QObject
{
    Q_OBJECT

public:
    explicit PageMessageBridge(std::function<void(const QString &)> deliver, QObject *parent = nullptr)
        : QObject(parent)
        , m_deliver(std::move(deliver))
    { }

    Q_INVOKABLE void postMessage(const QVariant &message)
    {
        if (!m_deliver)
            return;
        if (message.typeId() == QMetaType::QString) {
            m_deliver(message.toString());
            return;
        }
        m_deliver(QString::fromUtf8(QJsonDocument::fromVariant(message).toJson(QJsonDocument::Compact)));
    }

private:
    std::function<void(const QString &)> m_deliver;
};
