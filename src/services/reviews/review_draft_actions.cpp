#include "services/reviews/review_draft_actions.h"

#include "services/http/dio_client.h"
#include "utils/json_reader.h"
#include "utils/path_segment.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

namespace reviewdraft {

namespace {

QString segment(const QString &id)
{
    const std::optional<QString> encoded = pathsegment::encode(id);
    if (!encoded)
        throw std::invalid_argument("an id that cannot be a path segment");
    return *encoded;
}

QCoro::Task<void> decide(QString pendingActionId, QString verb, QJsonObject body)
{
    const QString path = QStringLiteral("/pending-actions/") + segment(pendingActionId) + u'/' + verb;
    // A decision: a dropped connection must not post a reply twice.
    co_await DioClient::instance().post(DioClient::url(path), RequestBody::json(body).sentOnce());
}

} // namespace

QCoro::Task<ReviewsPageReply> listReviews(QString state, QString subjectId, std::optional<QString> cursor,
    std::optional<QString> provider, std::optional<int> rating)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("state"), state);
    query.addQueryItem(QStringLiteral("limit"), QStringLiteral("20"));
    if (!subjectId.isEmpty())
        query.addQueryItem(QStringLiteral("subjectId"), subjectId);
    if (provider)
        query.addQueryItem(QStringLiteral("provider"), *provider);
    if (rating)
        query.addQueryItem(QStringLiteral("rating"), QString::number(*rating));
    if (cursor)
        query.addQueryItem(QStringLiteral("cursor"), *cursor);
    const HttpResponse reply = co_await DioClient::instance().get(DioClient::url(QStringLiteral("/reviews")), query);
    const QJsonObject body = reply.jsonObject();
    if (!body.value(QStringLiteral("items")).isArray())
        throw JsonShapeError(QStringLiteral("the reviews reply has no \"items\" list"));
    ReviewsPageReply page;
    const QJsonArray items = body.value(QStringLiteral("items")).toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        // One malformed review is left out, the others shown.
        if (!items.at(i).isObject()) {
            qWarning().noquote() << QStringLiteral("[Reviews] skipped item %1: not an object").arg(i);
            continue;
        }
        try {
            page.items.append(Review::fromJson(items.at(i).toObject()));
        } catch (const JsonShapeError &fault) {
            qWarning().noquote() << QStringLiteral("[Reviews] skipped item %1: %2").arg(i).arg(fault.message());
        }
    }
    const QString next = body.value(QStringLiteral("nextCursor")).toString();
    if (!next.isEmpty())
        page.nextCursor = next;
    co_return page;
}

QCoro::Task<Review> fetchReview(QString provider, QString reviewId)
{
    const QString path = QStringLiteral("/reviews/") + segment(provider) + u'/' + segment(reviewId);
    try {
        const HttpResponse reply = co_await DioClient::instance().get(DioClient::url(path));
        const QJsonValue body = reply.json();
        if (!body.isObject())
            throw ReviewNotFound();
        co_return Review::fromJson(body.toObject());
    } catch (const HttpError &error) {
        if (error.statusCode() == 404)
            throw ReviewNotFound();
        throw;
    }
}

QCoro::Task<void> approve(QString pendingActionId, QString text)
{
    return decide(std::move(pendingActionId), QStringLiteral("approve"), { { QStringLiteral("draftText"), text } });
}

QCoro::Task<void> skip(QString pendingActionId)
{
    return decide(std::move(pendingActionId), QStringLiteral("reject"),
        { { QStringLiteral("rejectionReason"), QStringLiteral("operator_skip") } });
}

QCoro::Task<void> regenerate(QString pendingActionId)
{
    return decide(std::move(pendingActionId), QStringLiteral("regenerate-draft"), {});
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
    return provider;
}

} // namespace reviewdraft
