// The stored-document record: which key wins, what a missing key gives, and
// that a record of the wrong shape fails whole.
#include "models/document.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <optional>

namespace {
// createdAt is the one key without a default. A record that lacks it throws, so each record that
// has to reach another default or check carries this valid time.
const QString kCreated = QStringLiteral("2026-12-01T10:00:00Z");
}

TEST(Document, KeysAndDefaults)
{
    const Document bare = Document::fromJson({ { "createdAt", kCreated } });
    EXPECT_TRUE(bare.id.isEmpty());
    EXPECT_TRUE(bare.fileName.isEmpty());
    EXPECT_EQ(bare.status, DocumentStatus::queued);
    EXPECT_TRUE(bare.tags.isEmpty());
    EXPECT_FALSE(bare.canSave);
    EXPECT_FALSE(bare.documentUrl.has_value());

    // Only the second-choice keys are present, so the two values can come from nowhere but
    // documentId and url. The next record gives both spellings with different values, and there id
    // and documentUrl win.
    const Document fallbacks
        = Document::fromJson({ { "documentId", "d-1" }, { "url", "https://f/1" }, { "createdAt", kCreated } });
    EXPECT_EQ(fallbacks.id, "d-1");
    EXPECT_EQ(fallbacks.documentUrl, "https://f/1");

    const Document both = Document::fromJson({ { "id", "a" }, { "documentId", "b" }, { "documentUrl", "https://f/a" },
        { "url", "https://f/b" }, { "status", "ready" }, { "canSave", "true" }, { "createdAt", kCreated } });
    EXPECT_EQ(both.id, "a");
    EXPECT_EQ(both.documentUrl, "https://f/a");
    EXPECT_EQ(both.status, DocumentStatus::ready);
    EXPECT_FALSE(both.canSave) << "only the boolean true";
    // An unknown word gives queued, the same as a missing status, so the two can't be told apart
    // after reading.
    EXPECT_EQ(documentStatusFromWire(QStringLiteral("ARCHIVED")), DocumentStatus::queued);
}

TEST(Document, AWrongShapeFailsTheRecord)
{
    // From the third row on, createdAt is valid, so the throw can come only from the other key.
    // One number among the tags fails the whole list instead of being dropped, and updatedAt may
    // be absent but must be readable when present.
    const QJsonObject cases[] = {
        {}, // no createdAt
        { { "createdAt", "yesterday" } },
        { { "createdAt", kCreated }, { "fileName", 3 } },
        { { "createdAt", kCreated }, { "tags", QJsonArray { "a", 1 } } },
        { { "createdAt", kCreated }, { "uploadedBy", QJsonObject { { "userId", 7 } } } },
        { { "createdAt", kCreated }, { "updatedAt", "not a time" } },
    };
    for (const QJsonObject &json : cases)
        EXPECT_THROW(Document::fromJson(json), JsonShapeError) << QJsonDocument(json).toJson().toStdString();
}

TEST(Document, AgeInWholeUnits)
{
    // The reference time is passed in, so the expected texts don't depend on the clock of the
    // machine.
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-10T12:00:00Z"), Qt::ISODate);
    struct Case
    {
        qint64 secondsAgo;
        const char *text;
    };
    // The values sit on the edges of the units and the rest is dropped: 3599 s is 59 whole
    // minutes, and 25 hours is 1 day. A time two minutes ahead reads "Just now", not as a negative
    // age.
    const Case cases[] = { { 59, "Just now" }, { 60, "1m ago" }, { 3599, "59m ago" }, { 3600, "1h ago" },
        { 25 * 3600, "1d ago" }, { -120, "Just now" } };
    for (const Case &c : cases) {
        Document doc;
        doc.createdAt = now.addSecs(-c.secondsAgo);
        EXPECT_EQ(doc.formattedCreatedAt(now), QString::fromLatin1(c.text)) << c.secondsAgo;
    }
}

TEST(Document, SizeInTheLargestUnitBelow1024)
{
    struct Case
    {
        std::optional<qint64> bytes;
        const char *text;
    };
    const qint64 kib = 1024;
    // Absent and negative sizes are unknown, but zero is a real size. One byte under a megabyte
    // still picks KB, and rounding 1023.999 to one decimal then shows 1024.0. GB is the last unit,
    // so larger sizes just grow in it.
    const Case cases[] = { { std::nullopt, "Unknown size" }, { -512, "Unknown size" }, { 0, "0.0 KB" },
        { 512, "0.5 KB" }, { 1536, "1.5 KB" }, { kib * kib - 1, "1024.0 KB" }, { kib * kib, "1.0 MB" },
        { kib * kib * kib, "1.0 GB" }, { kib * kib * kib * kib, "1024.0 GB" } };
    for (const Case &c : cases) {
        Document doc;
        doc.size = c.bytes;
        EXPECT_EQ(doc.formattedSize(), QString::fromLatin1(c.text)) << c.bytes.value_or(-1);
    }
}

TEST(Document, DescriptionPreviewFallsBackToTheSummary)
{
    const QString hundred(100, QLatin1Char('a'));
    struct Case
    {
        std::optional<QString> description;
        std::optional<QString> summary;
        QString preview;
    };
    // Exactly 100 characters are shown whole; the 101st causes the cut and the dots. An empty
    // description counts as absent and passes on to the summary.
    const Case cases[] = {
        { hundred, QStringLiteral("s"), hundred },
        { hundred + QLatin1Char('b'), std::nullopt, hundred + QStringLiteral("...") },
        { QString(), QStringLiteral("the summary"), QStringLiteral("the summary") },
        { std::nullopt, QString(), QString() }, // a present empty summary is shown as it is
        { std::nullopt, std::nullopt, QStringLiteral("No description available") },
        { QString(), std::nullopt, QStringLiteral("No description available") },
    };
    for (const Case &c : cases) {
        Document doc;
        doc.description = c.description;
        doc.summary = c.summary;
        EXPECT_EQ(doc.descriptionPreview(), c.preview) << c.description.value_or(QStringLiteral("<none>")).size();
    }
}

TEST(Document, DescriptionPreviewKeepsSurrogatePairsWhole)
{
    // 99 letters, then an emoji whose two halves sit at 100 and 101.
    Document doc;
    // Counted from 0, the halves are at 99 and 100, so a plain cut to 100 units would keep the
    // first half alone. The cut has to step back to 99.
    doc.description = QString(99, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("tail");
    const QString preview = doc.descriptionPreview();
    ASSERT_TRUE(preview.endsWith(QStringLiteral("...")));
    const QString kept = preview.chopped(3);
    EXPECT_EQ(kept, QString(99, QLatin1Char('a')));
    EXPECT_FALSE(kept.back().isHighSurrogate());
}

TEST(Document, TheUploaderIsCheckedAsARecord)
{
    EXPECT_NO_THROW(UploadedBy::fromJson({ { "userId", "u1" }, { "name", "Ada" }, { "email", "a@b.c" } }));
    EXPECT_NO_THROW(UploadedBy::fromJson({}));
    // One key at a time is wrong, so each of the three is shown to be checked by itself.
    for (const char *key : { "userId", "name", "email" })
        EXPECT_THROW(UploadedBy::fromJson({ { QLatin1String(key), 5 } }), JsonShapeError) << key;
}
