/*
 * Fetches pages of reviews and single reviews, and turns failures into values instead of
 * exceptions. listReviews builds the query, awaits the GET and lets reviewsListingFrom judge the
 * reply; getReview does the same for one path made of two ids. Both catch HttpError separately
 * from other exceptions, which is why their debug lines say either "failed" or "error". A caller
 * must look at the page's failed flag, since a failed page and one without reviews hold the same
 * empty list.
 */
#include "services/reviews/reviews_service.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "utils/json_reader.h"
#include "utils/record_fields.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>
#include <exception>
#include <stdexcept>

namespace {

// Leaves the key out altogether for an empty value, so the server does not see "provider=" as a
// filter.
void addReviewFilter(QUrlQuery &query, const char *key, const QString &value)
{
    if (!value.isEmpty())
        query.addQueryItem(QString::fromLatin1(key), value);
}

ReviewsListing reviewsListingFrom(const QJsonValue &reply)
{
    ReviewsListing page;
    // Without an "items" list the reply is a failure; with an empty one it is a valid page with no
    // reviews.
    if (!reply.isObject() || !reply.toObject().value(QStringLiteral("items")).isArray()) {
        page.failed = true;
        return page;
    }
    const QJsonObject body = reply.toObject();
    page.items = record::objectRecords<Review>(body, QStringLiteral("items")).value_or(page.items);
    const QJsonValue cursor = body.value(QStringLiteral("nextCursor"));
    const QString cursorText = json::textForm(cursor);
    // A missing, null or empty cursor must leave nextCursor unset, because a set one tells the
    // caller that another page exists.
    if (!cursorText.isEmpty())
        page.nextCursor = cursorText;
    // The total is parsed from its text form. If that is no whole number, as when the field is
    // missing, the count of items on this page stands in: 20 reviews without a total give 20, even
    // if more pages follow.
    bool ok = false;
    const qint64 total = json::textForm(body.value(QStringLiteral("totalApprox"))).toLongLong(&ok);
    page.totalApprox = ok ? total : page.items.size();
    return page;
}

// The client's own message; the word null when it has none.
QString reviewsClientMessage(const HttpError &error)
{
    return error.message().isNull() ? QStringLiteral("null") : error.message();
}

} // namespace

DioClient &ReviewsService::client() const
{
    return *m_client;
}

QCoro::Task<ReviewsListing> ReviewsService::listReviews(ReviewsQuery filter)
{
    try {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("state"), filter.state);
        query.addQueryItem(QStringLiteral("limit"), QStringLiteral("20"));
        addReviewFilter(query, "provider", filter.provider);
        // The rating is tested for presence and not for its value, so a rating of 0 would be sent
        // too.
        if (filter.rating)
            query.addQueryItem(QStringLiteral("rating"), QString::number(*filter.rating));
        addReviewFilter(query, "subjectId", filter.subjectId);
        addReviewFilter(query, "cursor", filter.cursor);
        QCoro::Task<HttpResponse> fetching = client().get(DioClient::url(QStringLiteral("/reviews")), query);
        const HttpResponse response = co_await std::move(fetching);
        co_return reviewsListingFrom(response.json());
    } catch (const HttpError &error) {
        qDebug().noquote() << QStringLiteral("[ReviewsService] listReviews failed: ") + reviewsClientMessage(error);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[ReviewsService] listReviews error: ") + QString::fromUtf8(error.what());
    }
    // Reached only after one of the handlers above, since a reply that was read has already
    // returned. A fresh page is marked here, so nothing half-read leaks into the result.
    ReviewsListing failed;
    failed.failed = true;
    co_return failed;
}

QCoro::Task<std::optional<Review>> ReviewsService::getReview(QString provider, QString reviewId)
{
    const QString what = QStringLiteral("[ReviewsService] getReview(%1, %2) ").arg(provider, reviewId);
    try {
        // Each id is one path segment; one that cannot be a segment names no
        // review, and must not reach the list route or its parent.
        if (!ConversationService::isUsableId(provider) || !ConversationService::isUsableId(reviewId))
            throw std::invalid_argument("no usable provider or review id");
        QCoro::Task<HttpResponse> fetching = client().get(DioClient::url(QStringLiteral("/reviews/")
            + ConversationService::segment(provider) + QLatin1Char('/') + ConversationService::segment(reviewId)));
        const HttpResponse response = co_await std::move(fetching);
        const QJsonValue body = response.json();
        // A reply that is no object holds no review and gives none.
        if (!body.isObject())
            co_return std::nullopt;
        co_return Review::fromJson(body.toObject());
    } catch (const HttpError &error) {
        qDebug().noquote() << what + QStringLiteral("failed: ") + reviewsClientMessage(error);
    } catch (const std::exception &error) {
        qDebug().noquote() << what + QStringLiteral("error: ") + QString::fromUtf8(error.what());
    }
    co_return std::nullopt;
}
