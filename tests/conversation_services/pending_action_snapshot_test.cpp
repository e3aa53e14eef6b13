// What a thread's draft card reads from a snapshot: who it goes to, on which
// channel, and how a reply's odd fields are read.
#include "models/pending_action_snapshot.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Checks how a snapshot turns JSON into the texts a draft card shows. The first tests set a
// payload by hand and try the readers on it: channel, recipient and plain texts. The later ones go
// through fromJson and then on to toJson or copyWith, so they also fix what odd, missing or
// mistyped fields become on the way in. Each test builds its own snapshots and shares no state
// with the others.
struct ChannelCase
{
    const char *name;
    QJsonObject payload;
    std::optional<QString> channel;
    QString display;
};

TEST(PendingActionSnapshotTest, ChannelAndItsDisplay)
{
    // A text in channel wins over platform and keeps its case, while platform is lower-cased. The
    // display name then depends on that exact result: platform "WhatsApp" becomes "whatsapp" and
    // shows "WhatsApp", but channel "WhatsApp" stays as it is, matches no known name and shows
    // "this channel". An empty or non-text value counts as missing.
    const ChannelCase cases[] = {
        { "platform only, lower-cased", { { "platform", "WhatsApp" } }, QStringLiteral("whatsapp"),
            QStringLiteral("WhatsApp") },
        { "channel kept exactly", { { "channel", "WhatsApp" }, { "platform", "instagram" } },
            QStringLiteral("WhatsApp"), QStringLiteral("this channel") },
        { "instagram", { { "channel", "instagram" } }, QStringLiteral("instagram"), QStringLiteral("Instagram DM") },
        { "facebook is Messenger", { { "platform", "FACEBOOK" } }, QStringLiteral("facebook"),
            QStringLiteral("Messenger") },
        { "messenger", { { "channel", "messenger" } }, QStringLiteral("messenger"), QStringLiteral("Messenger") },
        { "empty channel falls to platform", { { "channel", "" }, { "platform", "Instagram" } },
            QStringLiteral("instagram"), QStringLiteral("Instagram DM") },
        { "neither text", { { "channel", 3 }, { "platform", "" } }, std::nullopt, QStringLiteral("this channel") },
        { "sms is no known channel", { { "channel", "sms" } }, QStringLiteral("sms"), QStringLiteral("this channel") },
    };
    for (const ChannelCase &c : cases) {
        PendingActionSnapshot snapshot;
        snapshot.payload = c.payload;
        EXPECT_EQ(snapshot.channel(), c.channel) << c.name;
        EXPECT_EQ(snapshot.channelDisplay(), c.display) << c.name;
    }
}

TEST(PendingActionSnapshotTest, RecipientDisplay)
{
    // Whether a text is blank is judged without its surrounding spaces, yet a usable text comes
    // back with them. Three spaces as the name fall through to the phone, and a phone of one space
    // falls through to the fixed words.
    const struct
    {
        const char *name;
        QJsonObject payload;
        QString expected;
    } cases[] = {
        { "display name, untrimmed", { { "contactDisplay", " Mira " }, { "contactPhone", "+15550100" } },
            QStringLiteral(" Mira ") },
        { "blank display gives the phone", { { "contactDisplay", "   " }, { "contactPhone", "+15550100" } },
            QStringLiteral("+15550100") },
        { "display of another type", { { "contactDisplay", 7 }, { "contactPhone", "+15550100" } },
            QStringLiteral("+15550100") },
        { "neither", { { "contactDisplay", "" }, { "contactPhone", " " } }, QStringLiteral("this contact") },
        { "nothing at all", {}, QStringLiteral("this contact") },
    };
    for (const auto &c : cases) {
        PendingActionSnapshot snapshot;
        snapshot.payload = c.payload;
        EXPECT_EQ(snapshot.recipientDisplay(), c.expected) << c.name;
    }
}

TEST(PendingActionSnapshotTest, PayloadTextsAreNoneWhenNotText)
{
    PendingActionSnapshot snapshot;
    snapshot.payload
        = { { "draftText", "See you at 7" }, { "contactDisplay", QJsonValue::Null }, { "contactPhone", 5 } };
    EXPECT_EQ(snapshot.draftText(), QStringLiteral("See you at 7"));
    EXPECT_EQ(snapshot.contactDisplay(), std::nullopt);
    EXPECT_EQ(snapshot.contactPhone(), std::nullopt);
}

TEST(PendingActionSnapshotTest, ReadsOddFieldsWithoutFailing)
{
    // One second of slack, so that a createdAt taken from the clock during the call cannot compare
    // as earlier than this mark.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const PendingActionSnapshot numeric = PendingActionSnapshot::fromJson(
        { { "id", 42 }, { "createdAt", "yesterday-ish" }, { "payload", "none" }, { "rejectionReason", 3 } });
    EXPECT_EQ(numeric.id, QStringLiteral("42"));
    EXPECT_EQ(numeric.status, QStringLiteral("PENDING")) << "a missing status is a fresh draft";
    EXPECT_GE(numeric.createdAt, before) << "an unparseable date reads as now";
    EXPECT_TRUE(numeric.payload.isEmpty());
    EXPECT_EQ(numeric.rejectionReason, std::nullopt);
    EXPECT_FALSE(numeric.isOptimistic);

    const PendingActionSnapshot blank = PendingActionSnapshot::fromJson({ { "id", "d1" }, { "status", "" } });
    // QString compares null and empty as equal, so this holds for either; what matters is that the
    // text is not "PENDING".
    EXPECT_EQ(blank.status, QString()) << "only a missing status defaults";
}

TEST(PendingActionSnapshotTest, WritesWhatItReadWithTheTimeInUtc)
{
    struct Case
    {
        QJsonObject json;
        // QJsonObject keeps its keys sorted, so the expected text lists them alphabetically,
        // whatever order json gives them in.
        const char *written;
    };
    // In the first row 12:00 at +02:00 becomes 10:00 UTC, with milliseconds written even when they
    // are zero. In the second, a true id becomes the text "true", an array as status becomes empty
    // rather than PENDING because the field is present, a null reason leaves no key behind, and an
    // array as payload is written as an empty object.
    const Case cases[] = {
        { { { "id", "d1" }, { "status", "REJECTED" }, { "createdAt", "2026-03-01T12:00:00+02:00" },
              { "rejectionReason", "late" }, { "payload", QJsonObject { { "draftText", "Hi" } } } },
            R"({"createdAt":"2026-03-01T10:00:00.000Z","id":"d1","payload":{"draftText":"Hi"},)"
            R"("rejectionReason":"late","status":"REJECTED"})" },
        { { { "id", true }, { "status", QJsonArray { 1 } }, { "createdAt", "2026-03-01T10:00:00.250Z" },
              { "rejectionReason", QJsonValue::Null }, { "payload", QJsonArray {} } },
            R"({"createdAt":"2026-03-01T10:00:00.250Z","id":"true","payload":{},"status":""})" },
    };
    for (const Case &c : cases) {
        const QByteArray written
            = QJsonDocument(PendingActionSnapshot::fromJson(c.json).toJson()).toJson(QJsonDocument::Compact);
        EXPECT_EQ(written.toStdString(), c.written) << c.written;
    }
}

TEST(PendingActionSnapshotTest, CopyWithKeepsAllButStatusAndMarksOptimistic)
{
    // No status is given, so the original reads as PENDING and not optimistic; both values the
    // copy changes therefore differ from where they began.
    const PendingActionSnapshot original
        = PendingActionSnapshot::fromJson({ { "id", "d1" }, { "createdAt", "2026-03-01T10:00:00Z" },
            { "rejectionReason", "late" }, { "payload", QJsonObject { { "a", 1 } } } });
    const PendingActionSnapshot copy = original.copyWith(QStringLiteral("APPROVED"));
    EXPECT_EQ(copy.status, QStringLiteral("APPROVED"));
    EXPECT_TRUE(copy.isOptimistic);
    EXPECT_EQ(copy.id, original.id);
    EXPECT_EQ(copy.createdAt, original.createdAt);
    EXPECT_EQ(copy.payload, original.payload);
    EXPECT_EQ(copy.rejectionReason, original.rejectionReason);
}

} // namespace
