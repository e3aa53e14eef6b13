#include "social_routes.h"

#include "fake_service.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace fake {

namespace {

constexpr int kReviewPageSize = 20;

struct ReviewSeed
{
    const char *provider;
    const char *author;
    int rating;
    const char *title;
    const char *body;
};

const ReviewSeed kReviewSeeds[] = {
    { "google_business_profile", "Amira K.", 5, "Best brunch in town",
        "The shakshuka was perfect and the staff remembered our names." },
    { "google_business_profile", "Tom W.", 2, "Slow on a Saturday",
        "Waited forty minutes for mains. Food was good once it came." },
    { "app_store_connect", "dockside_diner", 4, "Handy booking app",
        "Booking a table takes seconds. Would love a waitlist option." },
    { "google_play_console", "Priya", 1, nullptr, "The app crashes when I open my loyalty card." },
    { "google_business_profile", "Jonas B.", 3, "Nice view, small portions", "Lovely terrace, but I left hungry." },
};

QString reviewTime(int hoursAgo)
{
    return QDateTime::currentDateTimeUtc().addSecs(-3600LL * hoursAgo).toString(Qt::ISODate);
}

// 45 reviews: every third has a published reply, every third after the first
// a drafted one, the rest are new.
QJsonArray demoReviews()
{
    QJsonArray reviews;
    for (int i = 0; i < 45; ++i) {
        const ReviewSeed &seed = kReviewSeeds[i % std::size(kReviewSeeds)];
        QJsonObject review { { "reviewId", QStringLiteral("rv-%1").arg(1000 + i) }, { "provider", seed.provider },
            { "vendorAccountId", "acct-harbour" }, { "subjectId", i % 2 ? "subj-harbour" : "subj-dockside" },
            { "subjectName", i % 2 ? "Harbour Kitchen" : "Dockside Diner" }, { "rating", seed.rating },
            { "body", seed.body }, { "authorName", seed.author }, { "vendorCreatedAt", reviewTime(6 * i + 2) },
            { "vendorUrl", QStringLiteral("https://reviews.example.com/%1/rv-%2").arg(seed.provider).arg(1000 + i) },
            { "language", "en" } };
        if (seed.title)
            review.insert("title", seed.title);
        if (QLatin1String(seed.provider) != QLatin1String("google_business_profile"))
            review.insert("app_version", "3.4.1");
        if (i % 3 == 0) {
            review.insert("responseText", "Thank you for visiting, we hope to see you again soon.");
        } else if (i % 3 == 1) {
            review.insert("draft",
                QJsonObject { { "pending_action_id", QStringLiteral("pa-review-%1").arg(1000 + i) },
                    { "draftReplyText",
                        seed.rating >= 4 ? "Thank you so much for the kind words!"
                                         : "We're sorry about your visit; we'd like to make it right." },
                    { "status", "PENDING" }, { "createdAt", reviewTime(6 * i) } });
        }
        reviews.append(review);
    }
    return reviews;
}

QString reviewState(const QJsonObject &review)
{
    if (!review.value("responseText").toString().trimmed().isEmpty())
        return QStringLiteral("replied");
    return review.contains("draft") ? QStringLiteral("drafted") : QStringLiteral("new");
}

bool matchesReviewFilter(const QJsonObject &review, const Request &request)
{
    const QString state = request.query.queryItemValue(QStringLiteral("state"));
    if (!state.isEmpty() && state != QLatin1String("all") && reviewState(review) != state)
        return false;
    const QString provider = request.query.queryItemValue(QStringLiteral("provider"));
    if (!provider.isEmpty() && review.value("provider").toString() != provider)
        return false;
    const QString subjectId = request.query.queryItemValue(QStringLiteral("subjectId"));
    if (!subjectId.isEmpty() && review.value("subjectId").toString() != subjectId)
        return false;
    if (request.query.hasQueryItem(QStringLiteral("rating"))
        && review.value("rating").toInt() != request.query.queryItemValue(QStringLiteral("rating")).toInt())
        return false;
    return true;
}

} // namespace

void installSocialRoutes(FakeService &service)
{
    service.route(Host::Api, "GET", QStringLiteral("/reviews"), [](const Request &request) {
        QJsonArray matching;
        for (const QJsonValue &review : demoReviews()) {
            if (matchesReviewFilter(review.toObject(), request))
                matching.append(review);
        }
        // The cursor is the offset of the page's first review.
        const QString cursor = request.query.queryItemValue(QStringLiteral("cursor"));
        const int offset = cursor.startsWith(QLatin1String("c")) ? cursor.mid(1).toInt() : 0;
        QJsonArray items;
        for (int i = offset; i < matching.size() && items.size() < kReviewPageSize; ++i)
            items.append(matching[i]);
        const int next = offset + int(items.size());
        return Response::json(QJsonObject { { "items", items },
            { "nextCursor", next < matching.size() ? QJsonValue(QStringLiteral("c%1").arg(next)) : QJsonValue() },
            { "totalApprox", int(matching.size()) } });
    });
    service.route(Host::Api, "GET", QStringLiteral("/reviews/:provider/:id"), [](const Request &request) {
        for (const QJsonValue &review : demoReviews()) {
            const QJsonObject object = review.toObject();
            if (object.value("provider").toString() == request.params.value("provider")
                && object.value("reviewId").toString() == request.params.value("id"))
                return Response::json(object);
        }
        return Response::json(QJsonObject { { "message", "Review not found" } }, 404);
    });
}

} // namespace fake
