// Brand kits and skills: strict kinds, the lenient kit dates, and the writer
// that leaves absent assets out but keeps an empty font list.
#include "models/brand_kit.h"
#include "models/skill_catalog_item.h"
#include "record_test_support.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QDateTime>
#include <QJsonArray>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

TEST(BrandKit, DefaultsAndWriter)
{
    // Taken before parsing, this is the lower bound for the fallback dates, whose exact value
    // can't be known.
    const QDateTime before = QDateTime::currentDateTime();
    const BrandKit bare = BrandKit::fromJson({ { "createdAt", "yesterday" } });
    EXPECT_TRUE(bare.id.isEmpty() && bare.userId.isEmpty() && bare.name.isEmpty());
    EXPECT_FALSE(bare.isDefault);
    EXPECT_EQ(bare.status, "ACTIVE");
    // No font list and an empty font list are different states: here the key was missing, so the
    // optional holds nothing.
    EXPECT_FALSE(bare.fontFileIds);
    EXPECT_FALSE(bare.brandColors);
    EXPECT_GE(bare.createdAt, before) << "an unreadable date is the time of parsing";
    EXPECT_GE(bare.updatedAt, before);
    // Going through a QJsonObject sorts the keys, so this checks which keys are written, not their
    // order. The absent logo, fonts and colours do not appear, but the defaults do.
    EXPECT_EQ(ordered_json::toQtObject(bare.toJson()).keys(),
        QStringList({ "createdAt", "id", "isDefault", "name", "status", "updatedAt", "userId" }));

    const BrandKit full = BrandKit::fromJson(jsonObject(
        R"({"id":"k1","userId":"u","name":"Main","isDefault":true,"logoFileId":"f1","fontFileIds":[],)"
        R"("brandColors":{"primary":"#0A3D62"},"houseTone":"Warm","fontLicenseAttested":false,"status":"ARCHIVED",)"
        R"("createdAt":"2026-03-01T10:00:00Z","updatedAt":"2026-03-02T10:00:00Z"})"));
    // Here the order counts, so the text comes from the ordered writer. The empty font list and
    // the false attestation are kept because they were given, and the dates gain ".000".
    EXPECT_EQ(ordered_json::writeOrderedJson(full.toJson()),
        QByteArray(
            R"({"id":"k1","userId":"u","name":"Main","isDefault":true,"logoFileId":"f1","fontFileIds":[],)"
            R"("brandColors":{"primary":"#0A3D62"},"houseTone":"Warm","fontLicenseAttested":false,)"
            R"("status":"ARCHIVED","createdAt":"2026-03-01T10:00:00.000Z","updatedAt":"2026-03-02T10:00:00.000Z"})"));
    // Converting to QJsonObject loses the key order, which parsing does not depend on.
    EXPECT_EQ(BrandKit::fromJson(ordered_json::toQtObject(full.toJson())), full);

    // The rows have one wrong type each. A number as createdAt throws, although the unreadable
    // text "yesterday" was accepted above: leniency covers the content of a date, not its type.
    const QJsonObject bad[] = { { { "name", 3 } }, { { "isDefault", "true" } }, { { "fontFileIds", QJsonArray { 1 } } },
        { { "brandColors", "#fff" } }, { { "createdAt", 5 } }, { { "fontLicenseAttested", 1 } },
        { { "status", QJsonArray {} } } };
    for (const QJsonObject &json : bad)
        EXPECT_THROW(BrandKit::fromJson(json), JsonShapeError) << compact(json);
}

TEST(SkillCatalog, DefaultsAndToggle)
{
    const SkillCatalogItem bare = SkillCatalogItem::fromJson({});
    EXPECT_TRUE(bare.key.isEmpty() && bare.label.isEmpty() && bare.description.isEmpty() && bare.category.isEmpty());
    EXPECT_EQ(bare.status, "tbd");
    EXPECT_FALSE(bare.isEnabled);
    SkillCatalogItem expected = bare;
    expected.isEnabled = true;
    // withEnabled returns a changed copy and bare is const, so the expected item is built
    // separately, with isEnabled as its one difference.
    EXPECT_EQ(bare.withEnabled(true), expected);

    // The text "yes" is not converted to a boolean; it is refused like any other wrong type.
    const QJsonObject bad[] = { { { "key", 1 } }, { { "isEnabled", "yes" } }, { { "category", QJsonObject {} } } };
    for (const QJsonObject &json : bad)
        EXPECT_THROW(SkillCatalogItem::fromJson(json), JsonShapeError) << compact(json);
}
