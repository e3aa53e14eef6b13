/*
 * Pins the reading and writing of notifications, their type words and the user's notification
 * preferences. Parsing follows a fixed pattern: missing values take defaults, some malformed parts
 * are dropped, and others throw JsonShapeError, so the tests spell out which rule holds where.
 * Preferences are nested values that are edited by copying, with each level keeping whatever the
 * caller leaves out.
 */
#include "json_text.h"
#include "models/notification_model.h"
#include "models/notification_prefs.h"

#include <gtest/gtest.h>

TEST(NotificationModel, RoundTripsAndWritesTheReadFlagWithoutData)
{
    expectRoundTrip<NotificationModel>(R"({"id": "n1", "title": "New reply", "body": "Ana answered",
                                           "timestamp": "2026-01-05T08:00:00.000Z", "read": true})");
    // The flag may arrive as "isRead" but is written as "read". The data object is kept on the
    // model yet left out of toJson, and the timestamp gains milliseconds when written.
    const NotificationModel model = NotificationModel::fromJson(
        object(R"({"id": "n1", "title": "T", "body": "B", "timestamp": "2026-01-05T08:00:00Z", "isRead": true,
                   "data": {"route": "/inbox"}})"));
    ASSERT_TRUE(model.data);
    EXPECT_EQ(written(model.toJson()),
        R"({"id":"n1","title":"T","body":"B","timestamp":"2026-01-05T08:00:00.000Z","read":true})");
}

TEST(NotificationModel, DefaultsIdsAndReadRules)
{
    // Taken before the parse, because a missing timestamp defaults to the current time and can
    // only be checked against a lower bound.
    const QDateTime before = QDateTime::currentDateTime();
    const NotificationModel numeric = NotificationModel::fromJson(object(R"({"id": 42})"));
    EXPECT_EQ(numeric.id, "42");
    EXPECT_EQ(numeric.title, "");
    EXPECT_FALSE(numeric.isRead);
    EXPECT_FALSE(numeric.data);
    EXPECT_GE(numeric.timestamp, before);

    // No id at all stays empty: "null" would send a mark-read for "/null/read".
    EXPECT_EQ(NotificationModel::fromJson(object("{}")).id, "");
    EXPECT_EQ(NotificationModel::fromJson(object(R"({"id": null})")).id, "");

    struct Case
    {
        const char *json;
        bool read;
    };
    // A non-null readAt marks a notification as read only when no explicit flag decides it, so
    // read false wins over a set readAt. A null read counts as missing and lets isRead answer.
    const Case cases[] = {
        { R"({"readAt": "2026-01-01T00:00:00Z"})", true },
        { R"({"readAt": null})", false },
        { R"({"read": false, "readAt": "2026-01-01T00:00:00Z"})", false },
        { R"({"read": null, "isRead": true})", true },
    };
    for (const Case &c : cases)
        EXPECT_EQ(NotificationModel::fromJson(object(c.json)).isRead, c.read) << c.json;

    EXPECT_EQ(NotificationModel::fromJson(object(R"({"createdAt": "2026-01-01T00:00:00Z"})")).timestamp,
        QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC));
    // When both times are present, timestamp wins over createdAt, hence February and not January.
    EXPECT_EQ(NotificationModel::fromJson(
                  object(R"({"createdAt": "2026-01-01T00:00:00Z", "timestamp": "2026-02-01T00:00:00Z"})"))
                  .timestamp,
        QDateTime(QDate(2026, 2, 1), QTime(0, 0), Qt::UTC));
    // A timestamp that can't be parsed throws; only a missing one is replaced by the current time.
    for (const char *bad : { R"({"title": 3})", R"({"read": "yes"})", R"({"data": []})", R"({"timestamp": "soon"})" })
        EXPECT_THROW(NotificationModel::fromJson(object(bad)), JsonShapeError) << bad;
}

TEST(NotificationType, WordsAndAliasesAfterUpperCasing)
{
    struct Case
    {
        std::optional<QString> word;
        NotificationType type;
    };
    // Words are matched regardless of case, a hyphenated form is accepted, and several aliases
    // lead to one type. Spaces are not trimmed, so " NEWS" ends in the ACCOUNT fallback along with
    // unknown and missing words.
    const Case cases[] = {
        { QStringLiteral("digest_ready"), NotificationType::CONTENT_READY },
        { QStringLiteral("Pending-Approval"), NotificationType::PENDING_APPROVAL },
        { QStringLiteral("pending_approval_notification"), NotificationType::PENDING_APPROVAL },
        { QStringLiteral("dm"), NotificationType::INCOMING_DM },
        { QStringLiteral("SPECIAL_DAY"), NotificationType::CONTACT_SPECIAL_DAY },
        { QStringLiteral("NEW_LINKEDIN_POST"), NotificationType::NEW_LINKEDIN_POST },
        { QStringLiteral(" NEWS"), NotificationType::ACCOUNT },
        { QStringLiteral("gossip"), NotificationType::ACCOUNT },
        { std::nullopt, NotificationType::ACCOUNT },
    };
    for (const Case &c : cases)
        EXPECT_EQ(notificationTypeFromString(c.word), c.type) << c.word.value_or("(none)").toStdString();
    // Every value reads back from its own name.
    for (NotificationType type : allNotificationTypes())
        EXPECT_EQ(notificationTypeFromString(toWire(type)), type) << toWire(type).toStdString();
    // The first and last entries pin the ends of the list, which the loop above can't do: it would
    // pass just as well with values missing or reordered.
    EXPECT_EQ(allNotificationTypes().front(), NotificationType::NEW_TWEET);
    EXPECT_EQ(allNotificationTypes().back(), NotificationType::INCOMING_DM);
    EXPECT_EQ(debugName(NotificationType::NEW_NEWS), "NotificationType.NEW_NEWS");
}

TEST(NotificationPrefs, DefaultsOfAnEmptyDocument)
{
    const NotificationPrefs prefs = NotificationPrefs::fromJson(object("{}"));
    EXPECT_TRUE(prefs == NotificationPrefs());
    // The default quiet hours start at 1380 and end at 420, so code that uses them can't assume
    // that the start is the smaller number.
    EXPECT_EQ(written(prefs.toJson()),
        R"({"version":1,"categories":{},"quietHours":{"enabled":false,"startMinutes":1380,"endMinutes":420,)"
        R"("suppressedChannels":["push"]},"digest":{"emailEnabled":true,"morningHour":8,"middayHour":13,)"
        R"("eveningHour":19}})");
}

TEST(NotificationPrefs, RoundTripsAndLenientParts)
{
    expectRoundTrip<NotificationPrefs>(R"({"version": 3, "categories": {"mentions": {"push": false, "email": true,
        "inApp": false, "minRelevanceScore": 60}, "digest": {}}, "quietHours": {"enabled": true, "startMinutes": 1320,
        "endMinutes": 360, "suppressedChannels": []}, "digest": {"emailEnabled": false, "morningHour": 7}})");

    // Lenient and strict meet here. The category "broken" is dropped because 5 is no object, and
    // the channel 5 because it is no string, while version 2.9 is cut to 2.
    const NotificationPrefs prefs = NotificationPrefs::fromJson(object(R"({"version": 2.9,
        "categories": {"news": {"email": true}, "broken": 5},
        "quietHours": {"suppressedChannels": ["push", 5, "email"]}})"));
    EXPECT_EQ(prefs.version, 2);
    ASSERT_EQ(prefs.categories.size(), 1);
    const CategoryPrefs news = prefs.categories.value("news");
    // Channels not mentioned default to on, so naming email alone doesn't switch push and inApp
    // off.
    EXPECT_TRUE(news.push && news.email && news.inApp);
    // An unset minRelevanceScore is omitted rather than written as null or 0.
    EXPECT_EQ(written(news.toJson()), R"({"push":true,"email":true,"inApp":true})");
    EXPECT_EQ(prefs.quietHours.suppressedChannels, (QStringList { "push", "email" }));
    // A value that isn't a list falls back to the default, push. The empty list in the next check
    // is respected, since it is a valid choice to suppress nothing.
    EXPECT_EQ(
        QuietHours::fromJson(object(R"({"suppressedChannels": "x"})")).suppressedChannels, QStringList { "push" });
    EXPECT_TRUE(QuietHours::fromJson(object(R"({"suppressedChannels": []})")).suppressedChannels.isEmpty());
    EXPECT_TRUE(NotificationPrefs::fromJson(object(R"({"categories": []})")).categories.isEmpty());

    // Here categories as a list is tolerated but quietHours as a list is not. A category that is
    // an object is also read strictly, so a push of "yes" fails the whole document.
    for (const char *bad : { R"({"version": "2"})", R"({"quietHours": []})", R"({"digest": {"morningHour": "8"}})",
             R"({"categories": {"news": {"push": "yes"}}})" })
        EXPECT_THROW(NotificationPrefs::fromJson(object(bad)), JsonShapeError) << bad;
}

TEST(NotificationPrefs, CopyWithKeepsWhatIsLeftOut)
{
    const CategoryPrefs scored = CategoryPrefs::fromJson(object(R"({"minRelevanceScore": 60})"));
    const CategoryPrefs edited = scored.copyWith({ .email = true });
    EXPECT_TRUE(edited.email);
    EXPECT_EQ(edited.minRelevanceScore, 60);
    EXPECT_EQ(QuietHours().copyWith({ .enabled = true }).startMinutes, 1380);
    EXPECT_EQ(DigestPrefs().copyWith({ .middayHour = 12 }).eveningHour, 19);

    NotificationPrefs prefs = NotificationPrefs::fromJson(object(R"({"version": 4})"));
    // copyWith replaces digest as a whole, so a single digest field is changed by an inner
    // copyWith first. This one starts from DigestPrefs(), so the other digest fields are the
    // defaults and not those of prefs; to keep existing values, start from prefs.digest.
    const NotificationPrefs changed = prefs.copyWith({ .digest = DigestPrefs().copyWith({ .emailEnabled = false }) });
    EXPECT_EQ(changed.version, 4);
    EXPECT_FALSE(changed.digest.emailEnabled);
}

TEST(NotificationCategoryCatalogEntry, Defaults)
{
    // Everything but the key and the relevance is left out, to show the defaults: an empty label,
    // the channel defaults of CategoryPrefs, configurable by the user and no breach of quiet
    // hours. The relevance 40.5 is cut to 40.
    const auto entry
        = NotificationCategoryCatalogEntry::fromJson(object(R"({"key": "mentions", "defaultMinRelevance": 40.5})"));
    EXPECT_EQ(entry.key, "mentions");
    EXPECT_EQ(entry.label, "");
    EXPECT_TRUE(entry.defaultChannels == CategoryPrefs());
    EXPECT_EQ(entry.defaultMinRelevance, 40);
    EXPECT_TRUE(entry.userConfigurable);
    EXPECT_FALSE(entry.breachesQuietHours);
    EXPECT_THROW(NotificationCategoryCatalogEntry::fromJson(object(R"({"userConfigurable": "no"})")), JsonShapeError);
}
