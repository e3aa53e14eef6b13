// The stored-document record: which key wins, what a missing key gives, and
// that a record of the wrong shape fails whole.
#include "models/document.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {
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
    EXPECT_EQ(documentStatusFromWire(QStringLiteral("ARCHIVED")), DocumentStatus::queued);
}

TEST(Document, AWrongShapeFailsTheRecord)
{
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
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-12-10T12:00:00Z"), Qt::ISODate);
    struct Case
    {
        qint64 secondsAgo;
        const char *text;
    };
    const Case cases[] = { { 59, "Just now" }, { 60, "1m ago" }, { 3599, "59m ago" }, { 3600, "1h ago" },
        { 25 * 3600, "1d ago" }, { -120, "Just now" } };
    for (const Case &c : cases) {
        Document doc;
        doc.createdAt = now.addSecs(-c.secondsAgo);
        EXPECT_EQ(doc.formattedCreatedAt(now), QString::fromLatin1(c.text)) << c.secondsAgo;
    }
}
