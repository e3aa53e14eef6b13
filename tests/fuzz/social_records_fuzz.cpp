// Feeds arbitrary bytes to the social account, feed item and broadcast review
// readers. The first byte picks the reader from kReaders by remainder; the
// rest is decoded as JSON (an object, or a list whose objects are each read).
// A reader may answer only with a record, none or JsonShapeError; any other
// exception, a crash or a sanitizer report is a fault. A feed item must read
// back from what it writes, as the feed's cache relies on.
#include "models/saga_review.h"
#include "models/social/sm_account.h"
#include "models/social/social_update.h"
#include "record_fuzz.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fault(const char *what)
{
    recordfuzz::fault("social_records_fuzz", what);
}

void readAccount(const QJsonObject &json)
{
    (void)SMAccount::fromJson(json);
    (void)InstagramProfile::fromJson(json);
    (void)FacebookProfile::fromJson(json);
}

void readPosts(const QJsonObject &json)
{
    (void)InstagramPost::fromJson(json);
    (void)FacebookPost::fromJson(json).isVideo();
}

void readComments(const QJsonObject &json)
{
    (void)InstagramComment::fromJson(json);
    const FacebookComment comment = FacebookComment::fromJson(json);
    int depth = 0;
    for (const FacebookComment *at = &comment; !at->replies.isEmpty(); at = &at->replies.first())
        ++depth;
    if (depth > FacebookComment::kMaxReplyDepth)
        fault("a reply tree deeper than the cap");
}

void readUpdate(const QJsonObject &json)
{
    const SocialUpdate update = SocialUpdate::fromJson(json);
    (void)update.formattedDate();
    const SocialUpdate again = SocialUpdate::fromJson(update.toJson());
    if (again.id != update.id || again.story != update.story || again.contentType != update.contentType
        || again.processingStatus != update.processingStatus || again.relevanceScore != update.relevanceScore
        || again.engagement != update.engagement)
        fault("a feed item does not survive its own JSON");
}

void readReview(const QJsonObject &json)
{
    const std::optional<SagaReviewResponse> review = SagaReviewResponse::fromJson(json);
    if (!review)
        return;
    for (const SagaReviewSection &section : review->sections) {
        if (section.flaggedCount() > section.rows.size())
            fault("more flagged rows than rows");
        for (const SagaReviewRow &row : section.rows) {
            (void)row.isSelectable();
            for (const SagaReviewMediaItem &media : row.media)
                (void)media.typeLower();
        }
    }
}

using recordfuzz::Reader;

constexpr Reader kReaders[] = {
    { "account", &readAccount },
    { "posts", &readPosts },
    { "comments", &readComments },
    { "feed item", &readUpdate },
    { "broadcast review", &readReview },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return recordfuzz::feed("social_records_fuzz", kReaders, data, size);
}
