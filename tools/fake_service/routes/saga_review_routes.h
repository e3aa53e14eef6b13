#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace fake {
class FakeService;

// Broadcasts waiting for review behind "/broadcast/saga/:id/...": their
// drafted posts and what the client asked of them. Tests reach in to flag a
// post behind the client's back, to finish a saga or to make a route fail.
struct SagaReviewStore
{
    struct Post
    {
        QString postId;
        QString channel;
        QString name;
        QString handle;
        QJsonObject variables;
        QString text;
        QStringList flags;
        QString status = QStringLiteral("PENDING");
    };
    struct Saga
    {
        QString status = QStringLiteral("AWAITING_REVIEW");
        QList<Post> posts;
    };
    // One request the client made, body as sent.
    struct Call
    {
        QByteArray method;
        QString path;
        QJsonObject body;
    };

    QHash<QString, Saga> sagas;
    QList<Call> calls; // every action (not the review reads)
    int reviewReads = 0;
    // The next answers of any saga route: 404, 409, 500, or 200 with a
    // reply that is not a review ("malformed"); 0 answers normally.
    int failWith = 0;
    bool malformed = false;

    // Seeds "saga-" + id with count posts on one channel; every seventh is
    // flagged.
    void seed(const QString &id, const QString &channel, int count);
    void flag(const QString &sagaId, const QString &postId, const QString &message);
};

// Seeds a small mixed broadcast ("saga-spring-drive") and a thousand-row one
// ("saga-big") and registers the review routes over them.
std::shared_ptr<SagaReviewStore> installSagaReviewRoutes(FakeService &service);
} // namespace fake
