/*
 * Posts an operator's decision on a reply draft and maps provider words to display texts. The
 * three public decisions differ only in verb and JSON body; they hand both to decide(), which
 * builds the path and sends the request. They are plain functions that return decide()'s task, so
 * a bad id or a failed post surfaces when that task is awaited.
 */
#include "services/reviews/review_draft_actions.h"

#include "services/http/dio_client.h"
#include "utils/path_segment.h"

#include <QJsonObject>

namespace reviewdraft {

namespace {

QString segment(const QString &id)
{
    const std::optional<QString> encoded = pathsegment::encode(id);
    if (!encoded)
        throw std::invalid_argument("an id that cannot be a path segment");
    return *encoded;
}

// For id "a1" and verb "approve" the path is "/pending-actions/a1/approve". The id, verb and body
// are taken by value, so the coroutine frame owns them; the client is a bare pointer and must
// outlive the task.
QCoro::Task<void> decide(DioClient *client, QString pendingActionId, QString verb, QJsonObject body)
{
    const QString path = QStringLiteral("/pending-actions/") + segment(pendingActionId) + u'/' + verb;
    // A decision: a dropped connection must not post a reply twice.
    co_await client->post(DioClient::url(path), RequestBody::json(body).sentOnce());
}

} // namespace

QCoro::Task<void> approve(DioClient &client, QString pendingActionId, QString text)
{
    return decide(
        &client, std::move(pendingActionId), QStringLiteral("approve"), { { QStringLiteral("draftText"), text } });
}

QCoro::Task<void> skip(DioClient &client, QString pendingActionId)
{
    return decide(&client, std::move(pendingActionId), QStringLiteral("reject"),
        { { QStringLiteral("rejectionReason"), QStringLiteral("operator_skip") } });
}

QCoro::Task<void> regenerate(DioClient &client, QString pendingActionId)
{
    // The empty braces make an empty JSON object, so this post still has a body.
    return decide(&client, std::move(pendingActionId), QStringLiteral("regenerate-draft"), {});
}

QString providerLabel(const QString &provider)
{
    const QString word = provider.toLower();
    if (word == QLatin1String("google_business_profile"))
        return QStringLiteral("Google review");
    if (word == QLatin1String("app_store_connect"))
        return QStringLiteral("App Store review");
    if (word == QLatin1String("google_play_console"))
        return QStringLiteral("Play Store review");
    return QStringLiteral("Review");
}

QString providerDisplayName(const QString &provider)
{
    const QString word = provider.toLower();
    if (word == QLatin1String("google_business_profile"))
        return QStringLiteral("Google Business");
    if (word == QLatin1String("app_store_connect"))
        return QStringLiteral("App Store");
    if (word == QLatin1String("google_play_console"))
        return QStringLiteral("Play Store");
    // Matching ignores case, but an unknown word is returned in its original spelling, not in the
    // lowered copy.
    return provider;
}

} // namespace reviewdraft
