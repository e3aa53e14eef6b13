#pragma once

#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QString>

namespace testsupport {

// Counts the replies a network manager has finished reading (those the
// client cancelled aside: no answer of the service ends them). Together with
// the stand-in's repliesSent() it is the barrier for "the late answer has
// landed": wait until the client has finished as many replies as the service
// sent, then check that the answer changed nothing.
class FinishedReplies
{
public:
    explicit FinishedReplies(QNetworkAccessManager *manager)
    {
        QObject::connect(manager, &QNetworkAccessManager::finished, &m_receiver, [this](QNetworkReply *reply) {
            if (reply->error() == QNetworkReply::OperationCanceledError)
                return;
            ++m_count;
            ++m_byPath[reply->url().path()];
        });
    }

    int count() const { return m_count; }
    // Those of one path on whichever host.
    int count(const QString &path) const { return m_byPath.value(path); }

private:
    QObject m_receiver; // disconnects on destruction
    int m_count = 0;
    QHash<QString, int> m_byPath;
};

} // namespace testsupport
