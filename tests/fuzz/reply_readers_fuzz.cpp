// Feeds arbitrary bytes to the readers that turn a service's reply into the
// records its page shows: the notification inbox's feed and approvals, a
// direct-message thread's page, the watched subjects' list, the team roster's
// page and the tracker cards' texts of a tracked profile or news feed.
// The first byte picks the reader from kReaders by remainder; the rest is
// decoded as JSON (an object, or a list whose objects are each read). A
// reader may answer only with its result or JsonShapeError; any other
// exception, a crash or a sanitizer report is a fault.
#include "pages/trackers/tracker_card_records.h"
#include "record_fuzz.h"
#include "services/goals/subject_list_reader.h"
#include "services/messaging/direct_message_reads.h"
#include "services/messaging/notification_inbox_reads.h"
#include "services/team_members_reader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtGlobal>
#include <cstdint>

namespace {

[[noreturn]] void fault(const char *what)
{
    recordfuzz::fault("reply_readers_fuzz", what);
}

// Whether the call refuses its input with JsonShapeError.
template<typename Call> bool refuses(Call &&call)
{
    try {
        call();
        return false;
    } catch (const JsonShapeError &) {
        return true;
    }
}

// The feed is a list: the object itself is refused, the list under "items"
// is read element by element, every element either a record or one skip.
void readNotificationFeed(const QJsonObject &json)
{
    if (!refuses([&json] { (void)notificationinbox::readFeed(json); }))
        fault("a feed read from an object");
    const QJsonValue list = json.value(QStringLiteral("items"));
    if (!list.isArray())
        return;
    const notificationinbox::Feed feed = notificationinbox::readFeed(list);
    if (feed.items.size() + feed.skipped != list.toArray().size())
        fault("a feed element neither read nor skipped");
    if (feed.skippedNotes.size() != feed.skipped)
        fault("a skipped notification without its log line");
}

void readApprovalsPage(const QJsonObject &json)
{
    const notificationinbox::ApprovalsPage page = notificationinbox::readApprovals(json);
    if (page.totalPages < 0)
        fault("a negative approvals page count");
    const QJsonArray items = json.value(QStringLiteral("data")).toObject().value(QStringLiteral("items")).toArray();
    if (page.items.size() + page.skippedNotes.size() != items.size())
        fault("a pending action neither read nor skipped");
}

void readMessagesPage(const QJsonObject &json)
{
    const SocialMessagesResponse page = directmessages::readPage(json);
    const QJsonValue data = json.value(QStringLiteral("data"));
    const QJsonObject source = data.isObject() ? data.toObject() : json;
    if (page.data.size() > source.value(QStringLiteral("data")).toArray().size())
        fault("more messages than the page holds");
}

void readSubjects(const QJsonObject &json)
{
    const std::optional<QList<Subject>> subjects = subjectlist::read(json);
    const QJsonValue data = json.value(QStringLiteral("data"));
    if (subjects.has_value() != (data.isArray() || data.isObject()))
        fault("a subject list read from a reply that holds none, or none from one that does");
    if (subjects && data.isArray() && subjects->size() > data.toArray().size())
        fault("more subjects than the list holds");
    if (subjectlist::read(QJsonValue(QJsonArray { json })).has_value())
        fault("a subject list read from a bare list");
}

void readTeamPage(const QJsonObject &json)
{
    PaginationParams params;
    params.page = qint64(json.value(QStringLiteral("askedPage")).toInt(1));
    params.limit = qint64(json.value(QStringLiteral("askedLimit")).toInt(20));
    for (const QJsonValue &data : { QJsonValue(json), json.value(QStringLiteral("data")) }) {
        const PaginatedResponse<TeamMember> page = teammembers::readPage(data, params);
        if (!data.isObject() || !data.toObject().contains(QStringLiteral("items"))) {
            if (page.items.size() != data.toArray().size())
                fault("a roster list read with members left out");
            if (page.pagination.total != page.items.size() || page.pagination.page != params.page)
                fault("a roster list's page that does not count its members");
        }
    }
}

void readTrackedItem(const QJsonObject &json)
{
    for (const SocialPlatform platform : { SocialPlatform::facebook, SocialPlatform::instagram, SocialPlatform::twitter,
             SocialPlatform::youtube, SocialPlatform::reddit }) {
        if (trackercards::platformOf(trackercards::platformName(platform)) != platform)
            fault("a platform that does not read back from its name");
        const trackercards::Profile profile = trackercards::profileOf(json, platform);
        (void)trackercards::foldsDescription(profile.description);
        const QList<ProfileStat> stats = trackercards::headerStats(json, platform);
        if (stats.size() > 2)
            fault("more header counts than a platform shows");
        for (const ProfileStat &stat : stats)
            if (stat.label.isEmpty())
                fault("a header count without its label");
    }
    for (auto it = json.begin(); it != json.end(); ++it) {
        const QJsonValue value = it.value();
        const std::optional<QString> text = trackercards::plainText(value);
        if (text.has_value() != (value.isString() || value.isBool() || value.isDouble()))
            fault("a plain text for a value that has none, or none for one that has");
        (void)trackercards::statValue(value);
    }
    const trackercards::NewsItem news = trackercards::newsOf(json);
    if ((news.kind && news.kind->isEmpty()) || (news.language && news.language->isEmpty()))
        fault("an empty chip on a news card");
}

using recordfuzz::Reader;

constexpr Reader kReaders[] = {
    { "notification feed", &readNotificationFeed },
    { "approvals page", &readApprovalsPage },
    { "direct message page", &readMessagesPage },
    { "subject list", &readSubjects },
    { "team roster page", &readTeamPage },
    { "tracked item", &readTrackedItem },
};

} // namespace

// The subject list writes a debug line of each subject it leaves out; here
// they go nowhere.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return recordfuzz::feed("reply_readers_fuzz", kReaders, data, size);
}
