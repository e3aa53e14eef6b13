#include "social_routes.h"

#include "fake_service.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <tuple>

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

QJsonObject socialSuccess(const QJsonValue &data)
{
    return QJsonObject { { "status", "success" }, { "data", data } };
}

QString socialTime(int hoursAgo)
{
    return QDateTime::currentDateTimeUtc().addSecs(-3600LL * hoursAgo).toString(Qt::ISODate);
}

QJsonArray demoSocialAccounts(const QString &category)
{
    if (category == QLatin1String("WHATSAPP")) {
        return { QJsonObject { { "id", "sm-wa-1" }, { "platform", "WHATSAPP" }, { "platformUserId", "wa-4478001" },
            { "displayName", "Harbour Kitchen bookings" }, { "accountStatus", "ACTIVE" } } };
    }
    return {
        QJsonObject { { "id", "sm-ig-1" }, { "platform", "INSTAGRAM" }, { "platformUserId", "ig-17841400" },
            { "username", "harbourkitchen" }, { "displayName", "Harbour Kitchen" }, { "accountStatus", "ACTIVE" },
            { "metadata", QJsonObject { { "facebookPageId", "fb-10442" }, { "linkedFacebookPageId", "fb-10442" } } } },
        QJsonObject { { "id", "sm-fb-1" }, { "platform", "FACEBOOK" }, { "platform_user_id", "fb-10442" },
            { "display_name", "Harbour Kitchen & Bar" }, { "account_status", "ACTIVE" } },
        QJsonObject { { "id", "sm-li-1" }, { "platform", "LINKEDIN" }, { "platformUserId", "li-88120" },
            { "displayName", "Harbour Hospitality Group" }, { "accountStatus", "EXPIRED" } },
    };
}

const char *const kSocialCaptions[] = { "Saturday brunch is back: shakshuka, sourdough and sea views.",
    "Meet Lena, our new pastry chef.", "Oysters are in season. Book the terrace.", "Behind the pass on a Friday night.",
    "Thank you for 10,000 followers!" };

QJsonArray demoInstagramMedia()
{
    QJsonArray media;
    for (int i = 0; i < 6; ++i) {
        media.append(QJsonObject { { "id", QStringLiteral("ig-media-%1").arg(9100 + i) },
            { "caption", kSocialCaptions[i % std::size(kSocialCaptions)] },
            { "media_type", i % 3 == 2 ? "VIDEO" : "IMAGE" },
            { "media_url", QStringLiteral("https://cdn.example.com/ig/%1.jpg").arg(9100 + i) },
            { "permalink", QStringLiteral("https://instagram.example.com/p/%1").arg(9100 + i) },
            { "timestamp", socialTime(20 * i + 3) }, { "like_count", 140 - 17 * i }, { "comments_count", 12 - i } });
    }
    return media;
}

QJsonArray demoFacebookPosts()
{
    QJsonArray posts;
    for (int i = 0; i < 5; ++i) {
        QJsonObject post { { "id", QStringLiteral("fb-10442_%1").arg(5500 + i) },
            { "message", kSocialCaptions[(i + 1) % std::size(kSocialCaptions)] },
            { "created_time", socialTime(30 * i + 5) }, { "type", i == 2 ? "video_inline" : "photo" },
            { "full_picture", QStringLiteral("https://cdn.example.com/fb/%1.jpg").arg(5500 + i) },
            { "likes", QJsonObject { { "summary", QJsonObject { { "total_count", 88 - 9 * i } } } } },
            { "comments", QJsonObject { { "summary", QJsonObject { { "total_count", 7 - i } } } } },
            { "shares_count", 3 + i } };
        // One album and one video, as pages post them.
        if (i == 1) {
            QJsonArray album;
            for (int k = 0; k < 6; ++k)
                album.append(QStringLiteral("https://cdn.example.com/fb/album-%1.jpg").arg(k));
            post.insert("imageUrls", album);
        }
        if (i == 2)
            post.insert("source", QStringLiteral("https://cdn.example.com/fb/%1.mp4").arg(5500 + i));
        posts.append(post);
    }
    return posts;
}

QJsonArray demoFacebookComments()
{
    const QJsonObject reply { { "id", "fbc-2-1" }, { "message", "Thank you, see you Saturday!" },
        { "created_time", socialTime(2) },
        { "from", QJsonObject { { "id", "fb-10442" }, { "name", "Harbour Kitchen & Bar" } } }, { "like_count", 1 } };
    return {
        QJsonObject { { "id", "fbc-1" }, { "message", "Best oysters on the coast." }, { "created_time", socialTime(5) },
            { "from", QJsonObject { { "id", "u-31" }, { "name", "Marta Silva" } } }, { "like_count", 4 } },
        QJsonObject { { "id", "fbc-2" }, { "message", "Is the terrace open this weekend?" },
            { "created_time", socialTime(4) }, { "from", QJsonObject { { "id", "u-32" }, { "name", "Ben Ode" } } },
            { "comments", QJsonObject { { "data", QJsonArray { reply } } } } },
        QJsonObject { { "id", "fbc-3" }, { "message", "Cheap watches here >>>" }, { "created_time", socialTime(3) },
            { "from", QJsonObject { { "id", "u-99" }, { "name", "Promo Deals" } } }, { "is_hidden", true } },
    };
}

// 45 collected items; the feed kind filters them and pages by 20.
QJsonArray demoContentItems(const QString &kind)
{
    static const char *const kKinds[] = { "news", "twitter", "youtube", "instagram", "reddit", "facebook" };
    static const char *const kHeadlines[] = { "Harbour district plans a summer food market",
        "Local chefs on the shellfish shortage", "Ten terraces with a view", "Brunch prices rise across the city",
        "Review: the new seafood bar on Quay Street" };
    QJsonArray items;
    for (int i = 0; i < 45; ++i) {
        const QString itemKind = QLatin1String(kKinds[i % std::size(kKinds)]);
        if (kind != QLatin1String("all") && kind != itemKind)
            continue;
        QJsonObject item { { "_id", QStringLiteral("cu-%1").arg(3000 + i) },
            { "url", QStringLiteral("https://%1.example.com/item/%2").arg(itemKind).arg(3000 + i) },
            { "title", kHeadlines[i % std::size(kHeadlines)] },
            { "content", QStringLiteral("Collected from %1 for Harbour Kitchen.").arg(itemKind) },
            { "published_at", socialTime(3 * i + 1) }, { "isFresh", i < 4 },
            { "contentType", i % 4 == 2 ? "VIDEO" : "TEXT" }, { "processingStatus", "RELEVANCE_COMPUTED" },
            { "relevanceScore", 9.5 - 0.15 * i }, { "relevanceReason", "Mentions the harbour district" },
            { "source", itemKind }, { "category", i % 2 ? "industry" : "local" } };
        if (i % 3 == 0)
            item.insert("image_url", QStringLiteral("https://cdn.example.com/updates/%1.jpg").arg(3000 + i));
        if (itemKind != QLatin1String("news"))
            item.insert("engagement", QJsonObject { { "likes", 40 + i }, { "comments", i % 9 } });
        items.append(item);
    }
    return items;
}

QJsonObject demoSagaReview(const QString &sagaId)
{
    QJsonArray voiceRows;
    const char *const names[] = { "Ana Ruiz", "Tomas Berg", "Keiko Mori" };
    for (int i = 0; i < 3; ++i) {
        QJsonObject row { { "postId", QStringLiteral("%1-call-%2").arg(sagaId).arg(i + 1) },
            { "target", QJsonObject { { "name", names[i] }, { "phone", QStringLiteral("+4420794600%1").arg(i) } } },
            { "variables", QJsonObject { { "first_name", QString::fromLatin1(names[i]).section(' ', 0, 0) } } },
            { "content", QJsonObject { { "text", "Hi, this is Harbour Kitchen calling about your booking." } } },
            { "status", i == 0 ? "RELEASED" : "PENDING" } };
        if (i == 2)
            row.insert("flags",
                QJsonArray { QJsonObject {
                    { "code", "QUIET_HOURS" }, { "message", "Local time is after 21:00" }, { "itemIndex", 0 } } });
        voiceRows.append(row);
    }
    QJsonArray instagramRows;
    for (int i = 0; i < 2; ++i) {
        instagramRows.append(QJsonObject { { "postId", QStringLiteral("%1-ig-%2").arg(sagaId).arg(i + 1) },
            { "target", QJsonObject { { "name", "Harbour Kitchen" }, { "handle", "@harbourkitchen" } } },
            { "content", QJsonObject { { "caption", kSocialCaptions[i] } } },
            { "media",
                QJsonArray { QJsonObject { { "type", i ? "VIDEO" : "image" },
                    { "url", QStringLiteral("https://cdn.example.com/saga/%1.jpg").arg(i) },
                    { "thumbnailUrl", QStringLiteral("https://cdn.example.com/saga/%1_t.jpg").arg(i) },
                    { "name", QStringLiteral("brunch-%1").arg(i) } } } } });
    }
    return QJsonObject {
        { "saga",
            QJsonObject { { "id", sagaId }, { "status", "AWAITING_REVIEW" }, { "totalPosts", 5 },
                { "releasedCount", 1 }, { "reviewRequired", true }, { "canaryCount", 1 },
                { "counts",
                    QJsonObject { { "flagged", 1 }, { "released", 1 }, { "completed", 0 }, { "failed", 0 } } } } },
        { "sections",
            QJsonArray { QJsonObject { { "channel", "voice" }, { "mode", "per_target" },
                             { "header", QJsonObject { { "script", "Hi {{first_name}}, this is Harbour Kitchen." } } },
                             { "rows", voiceRows } },
                QJsonObject { { "channel", "instagram" }, { "mode", "broadcast" }, { "rows", instagramRows } } } },
        { "page", QJsonObject { { "offset", 0 }, { "limit", 100 }, { "total", 5 } } },
    };
}

void installSocialAccountRoutes(FakeService &service)
{
    service.route(Host::Api, "GET", QStringLiteral("/sm-accounts/:userId"), [](const Request &request) {
        return Response::json(socialSuccess(QJsonObject {
            { "accounts", demoSocialAccounts(request.query.queryItemValue(QStringLiteral("category"))) } }));
    });
    service.route(Host::Sm, "POST", QStringLiteral("/instagram/media"), [](const Request &) {
        return Response::json(socialSuccess(QJsonObject { { "data", demoInstagramMedia() } }));
    });
    service.route(Host::Sm, "GET", QStringLiteral("/facebook/get-user-posts"), [](const Request &request) {
        if (request.query.hasQueryItem(QStringLiteral("url")))
            return Response::json(socialSuccess(QJsonObject { { "posts", demoFacebookPosts() } }));
        return Response::json(socialSuccess(demoFacebookPosts()));
    });
    service.route(Host::Sm, "POST", QStringLiteral("/instagram/public-posts"), [](const Request &) {
        return Response::json(socialSuccess(QJsonObject { { "posts", demoInstagramMedia() } }));
    });
    service.route(Host::Sm, "POST", QStringLiteral("/instagram/profiles"), [](const Request &) {
        return Response::json(socialSuccess(QJsonArray { QJsonObject { { "name", "Harbour Kitchen" },
            { "username", "harbourkitchen" }, { "biography", "Seafood and brunch on the harbour since 2011." },
            { "followers_count", 10240 }, { "follows_count", 312 }, { "media_count", 486 },
            { "profile_picture_url", "https://cdn.example.com/ig/avatar.jpg" } } }));
    });
    service.route(Host::Sm, "GET", QStringLiteral("/facebook/get-user-profile"), [](const Request &) {
        return Response::json(socialSuccess(QJsonObject { { "name", "Harbour Kitchen & Bar" },
            { "about", "Harbour-front seafood kitchen." }, { "followers_count", 8400 }, { "fan_count", 8120 },
            { "category", "Restaurant" },
            { "picture",
                QJsonObject { { "data", QJsonObject { { "url", "https://cdn.example.com/fb/avatar.jpg" } } } } } }));
    });
    // Flat for LinkedIn; Instagram's metrics also under "insights" and
    // Facebook's as its list of named metrics under "data".
    const auto facebookMetric = [](const char *name, const QJsonValue &value) {
        return QJsonObject { { "name", name }, { "values", QJsonArray { QJsonObject { { "value", value } } } } };
    };
    const QJsonObject insights { { "impressions", 5120 }, { "reach", 3980 }, { "engagement", 412 }, { "saves", 37 },
        { "insights",
            QJsonObject { { "reach", 3980 }, { "saved", 37 }, { "total_interactions", 412 }, { "views", 5120 } } },
        { "data",
            QJsonArray { facebookMetric("post_media_view", 5120), facebookMetric("post_total_media_view_unique", 3980),
                facebookMetric("post_clicks", 264),
                facebookMetric("post_reactions_by_type_total", QJsonObject { { "like", 140 }, { "love", 31 } }),
                facebookMetric("total_video_avg_time_watched", 15400) } } };
    for (const auto &[host, method, path] : { std::tuple { Host::Sm, "POST", "/linkedin/post-analytics" },
             std::tuple { Host::Sm, "POST", "/instagram/get-post-insights" },
             std::tuple { Host::Sm, "GET", "/facebook/get-post-insights" } }) {
        service.route(host, method, QLatin1String(path),
            [insights](const Request &) { return Response::json(socialSuccess(insights)); });
    }
    service.route(Host::Sm, "POST", QStringLiteral("/instagram/get-comments"), [](const Request &) {
        return Response::json(socialSuccess(
            QJsonArray { QJsonObject { { "id", "igc-1" }, { "text", "Looks amazing!" }, { "username", "marta.eats" },
                             { "timestamp", socialTime(6) }, { "like_count", 3 } },
                QJsonObject { { "id", "igc-2" }, { "text", "Follow me for free followers" },
                    { "username", "promo_bot" }, { "timestamp", socialTime(5) }, { "hidden", true } } }));
    });
    service.route(Host::Sm, "GET", QStringLiteral("/facebook/get-comments"), [](const Request &) {
        return Response::json(socialSuccess(QJsonObject { { "data", demoFacebookComments() } }));
    });
    for (const char *path : { "/instagram/hide-comment", "/facebook/hide-comment", "/instagram/delete-comment",
             "/facebook/delete-comment", "/instagram/reply-to-comment", "/facebook/reply-to-comment" }) {
        service.route(Host::Sm, "POST", QLatin1String(path), [](const Request &) {
            return Response::json(QJsonObject { { "success", true } });
        });
    }
}

void installContentRoutes(FakeService &service)
{
    service.route(Host::Api, "GET", QStringLiteral("/content/:kind"), [](const Request &request) {
        QJsonArray items = demoContentItems(request.params.value(QStringLiteral("kind")));
        // The feed counts its pages from 0.
        const int page = std::max(0, request.query.queryItemValue(QStringLiteral("page")).toInt());
        const int limit = std::max(1, request.query.queryItemValue(QStringLiteral("limit")).toInt());
        const QString day = request.query.queryItemValue(QStringLiteral("date"));
        if (!day.isEmpty()) {
            QJsonArray onDay;
            for (const QJsonValue &item : items)
                if (item.toObject().value("published_at").toString().startsWith(day))
                    onDay.append(item);
            items = onDay;
        }
        QJsonArray pageItems;
        for (qsizetype i = qsizetype(page) * limit; i < items.size() && pageItems.size() < limit; ++i)
            pageItems.append(items[i]);
        return Response::json(socialSuccess(pageItems));
    });
    service.route(Host::Api, "GET", QStringLiteral("/content/post/:id"), [](const Request &request) {
        for (const QJsonValue &item : demoContentItems(QStringLiteral("all"))) {
            if (item.toObject().value("_id").toString() == request.params.value(QStringLiteral("id")))
                return Response::json(item);
        }
        return Response::json(QJsonObject { { "message", "Post not found" } }, 404);
    });
    service.route(Host::Api, "GET", QStringLiteral("/broadcast/saga/:id/review"), [](const Request &request) {
        return Response::json(socialSuccess(demoSagaReview(request.params.value(QStringLiteral("id")))));
    });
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
    installSocialAccountRoutes(service);
    installContentRoutes(service);
}

} // namespace fake
