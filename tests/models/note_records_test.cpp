// Notes, the playbook records around them and the playbook spec's writer:
// required dates, the strict kinds, the age and preview texts, and the
// lenient library and metadata readers.
#include "models/chat_substrate_contract/playbook_proposal.h"
#include "models/note.h"
#include "models/playbook_library_entry.h"
#include "record_test_support.h"
#include "repositories/note_repository.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QDateTime>
#include <QJsonArray>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Adds the two dates a note cannot be read without, so a test can list just the keys it is about.
// insert replaces an existing value, so a date already in the argument is lost.
QJsonObject dated(QJsonObject json)
{
    json.insert("createdAt", "2026-03-01T10:00:00.000Z");
    json.insert("updatedAt", "2026-03-02T11:30:00.000Z");
    return json;
}

// Gives the writer's output in the order the keys were added, which a detour through QJsonObject
// would sort.
std::string written(const OrderedJson &json)
{
    return ordered_json::writeOrderedJson(json).toStdString();
}

} // namespace

TEST(Note, OnlyTheDatesGiveAnEmptyNote)
{
    // With both dates present, every other key checked here may be missing: texts and lists come
    // out empty and the private flag is false.
    const Note note = Note::fromJson(dated({}));
    EXPECT_TRUE(note.id.isEmpty());
    EXPECT_TRUE(note.title.isEmpty());
    EXPECT_TRUE(note.content.isEmpty());
    EXPECT_TRUE(note.tags.isEmpty());
    EXPECT_FALSE(note.isPrivate);
    EXPECT_TRUE(note.playbookTags.isEmpty());
    // The Z in the text has to be read as UTC; a local reading would name another instant on a
    // machine in a different zone.
    EXPECT_EQ(note.createdAt, QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
}

TEST(Note, AWrongKindOrAMissingDateFailsTheNote)
{
    // The first five rows are built without dated(), which would overwrite the very dates they
    // leave out or spoil. The others put one wrong kind beside two good dates, so the dates cannot
    // be the cause of the failure. Nothing is converted here: the id 42 is refused, not turned
    // into "42".
    const QJsonObject cases[] = {
        { { "createdAt", "2026-03-01T10:00:00Z" } },
        { { "updatedAt", "2026-03-01T10:00:00Z" } },
        { { "createdAt", "2026-03-01T10:00:00Z" }, { "updatedAt", QJsonValue::Null } },
        { { "createdAt", "2026-03-01T10:00:00Z" }, { "updatedAt", 5 } },
        { { "createdAt", "2026-03-01T10:00:00Z" }, { "updatedAt", "nope" } },
        dated({ { "tags", QJsonArray { "a", 1 } } }),
        dated({ { "tags", "a" } }),
        dated({ { "playbookTags", QJsonArray { true } } }),
        dated({ { "id", 42 } }),
        dated({ { "title", QJsonArray {} } }),
        dated({ { "content", QJsonObject {} } }),
        dated({ { "ownerId", 1.5 } }),
        dated({ { "userId", false } }),
        dated({ { "isPrivate", "true" } }),
    };
    for (const QJsonObject &json : cases)
        EXPECT_THROW(Note::fromJson(json), JsonShapeError) << compact(json);
}

TEST(Note, WritesTenKeysInOrderAndRoundTrips)
{
    // Sets all ten keys to something other than their defaults, so a key lost by the writer or the
    // reader breaks the comparison further down.
    const Note utc = Note::fromJson(dated({ { "id", "n-1" }, { "title", "Voice" }, { "content", "Warm \u00e9" },
        { "ownerId", "o" }, { "userId", "u" }, { "tags", QJsonArray { "playbook:brandVoice" } }, { "isPrivate", true },
        { "playbookTags", QJsonArray { "retail" } } }));
    // The order is part of the contract and is not alphabetical: title precedes content, and
    // playbookTags comes last, after both dates.
    EXPECT_EQ(written(utc.toJson()),
        R"({"id":"n-1","title":"Voice","content":"Warm é","ownerId":"o","userId":"u","tags":["playbook:brandVoice"],)"
        R"("isPrivate":true,"createdAt":"2026-03-01T10:00:00.000Z","updatedAt":"2026-03-02T11:30:00.000Z",)"
        R"("playbookTags":["retail"]})");
    // The reader takes a QJsonObject, so the written form is converted first. That loses the key
    // order, which does not matter for reading.
    EXPECT_EQ(Note::fromJson(ordered_json::toQtObject(utc.toJson())), utc);

    // A time without a zone stays local both ways.
    const Note local
        = Note::fromJson({ { "createdAt", "2026-03-01T10:00:00.250" }, { "updatedAt", "2026-03-01T10:00:00" } });
    // Had the time been turned into UTC on the way, the text would shift by the machine's offset
    // and end in Z. The fraction .250 has to survive as well.
    const QJsonObject back = ordered_json::toQtObject(local.toJson());
    EXPECT_EQ(back.value("createdAt").toString(), "2026-03-01T10:00:00.250");
    EXPECT_EQ(Note::fromJson(back), local);
}

TEST(Note, PreviewCutsAfterAHundredCharacters)
{
    Note note;
    // Length is counted in UTF-16 units, and the dots come on top of the 100. In the last row the
    // emoji takes units 100 and 101, so a plain cut after 100 would keep half of it; the preview
    // therefore holds 99 letters and the dots.
    const struct
    {
        QString content;
        QString preview;
    } cases[] = {
        { QString(100, 'a'), QString(100, 'a') },
        { QString(101, 'a'), QString(100, 'a') + "..." },
        { QString(), QString() },
        // A pair that straddles the cut is dropped whole, never halved.
        { QString(99, 'a') + QString::fromUtf8("\xF0\x9F\x98\x80") + "b", QString(99, 'a') + "..." },
    };
    for (const auto &c : cases) {
        note.content = c.content;
        EXPECT_EQ(note.contentPreview(), c.preview) << c.content.size();
    }
}

TEST(Note, AgeText)
{
    // The present moment is passed in as an argument, so the results do not depend on the clock.
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    // Units are rounded down: 61 seconds give 1m, 90 minutes give 1h and 47 hours give 1d. A note
    // dated in the future, the negative row, reads as just made instead of showing a negative age.
    const struct
    {
        qint64 secondsAgo;
        const char *text;
    } cases[] = {
        { 59, "Just now" },
        { 61, "1m ago" },
        { 59 * 60, "59m ago" },
        { 90 * 60, "1h ago" },
        { 47 * 3600, "1d ago" },
        { 3 * 86400 + 5, "3d ago" },
        { -3600, "Just now" },
    };
    Note note;
    for (const auto &c : cases) {
        // Subtracting the offset turns -3600 into a creation time one hour after now.
        note.createdAt = now.addSecs(-c.secondsAgo);
        EXPECT_EQ(note.formattedCreatedAt(now), c.text) << c.secondsAgo;
    }
}

TEST(PlaybookSpecWire, ScopeWordsAreExact)
{
    // A scope is matched letter for letter, case included. A near miss such as "BrandVoice" does
    // not fail the spec but falls back to Business, just as a missing scope does.
    const struct
    {
        QJsonValue word;
        PlaybookScope scope;
    } cases[] = {
        { "brandVoice", PlaybookScope::BrandVoice },
        { "BrandVoice", PlaybookScope::Business },
        { "brand_voice", PlaybookScope::Business },
        { QJsonValue::Undefined, PlaybookScope::Business },
        { "custom", PlaybookScope::Custom },
    };
    for (const auto &c : cases) {
        QJsonObject json { { "content", "x" } };
        // The Undefined row leaves the key out altogether, so it tests a missing scope and not an
        // unknown word.
        if (!c.word.isUndefined())
            json.insert("scope", c.word);
        EXPECT_EQ(PlaybookSpec::fromJson(json).scope, c.scope) << compact(json);
    }
    // Debug names join the type and the camel-case value.
    EXPECT_EQ(debugName(PlaybookScope::BrandVoice), "PlaybookScope.brandVoice");
    EXPECT_EQ(debugName(PlaybookConflictResolution::KeepBoth), "PlaybookConflictResolution.keepBoth");
    EXPECT_EQ(
        debugName(PlaybookProposalDisposition::MergeIntoExisting), "PlaybookProposalDisposition.mergeIntoExisting");
    // The snake-case spelling is not a known disposition word, and an unknown word gives Create
    // without an error.
    EXPECT_EQ(playbookDispositionFromWire(QStringLiteral("merge_into_existing")), PlaybookProposalDisposition::Create);
}

TEST(PlaybookSpecWire, WriterOrderAndOmissions)
{
    // Empty texts lose their keys, and a bound that is empty or no date, like "soon", is dropped
    // from validity. In the second row customTag is written after validity although it was read
    // before it. In the third the number 12 becomes "12", the missing scope is written as
    // business, and a validity that is no object is left out.
    const struct
    {
        const char *json;
        const char *written;
    } cases[] = {
        // Validity with neither bound usable is still written, as {}.
        { R"({"content":"Rule","scope":"temporary","subjectId":"","customTag":"","validity":{"from":"","until":"soon"}})",
            R"({"content":"Rule","scope":"temporary","validity":{}})" },
        { R"({"content":"Rule","scope":"custom","subjectId":"s-1","customTag":"vip","updatesNoteId":"n-1",)"
          R"("mergesIntoNoteId":"n-2","validity":{"until":"2026-04-30"}})",
            R"({"content":"Rule","scope":"custom","subjectId":"s-1","validity":{"until":"2026-04-30"},)"
            R"("customTag":"vip","updatesNoteId":"n-1","mergesIntoNoteId":"n-2"})" },
        { R"({"content":12,"validity":"2026-01-01"})", R"({"content":"12","scope":"business"})" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(written(PlaybookSpec::fromJson(jsonObject(c.json)).toJson()), c.written) << c.json;

    // Not every text in the spec is lenient: content converts a number, while subjectId refuses
    // one.
    EXPECT_THROW(PlaybookSpec::fromJson({ { "subjectId", 7 } }), JsonShapeError);
}

TEST(PlaybookLibrary, EntriesConvertAndNeverFail)
{
    // The number becomes text and null becomes an empty text, but the flag is not converted from
    // the text "true".
    const PlaybookLibraryEntry entry = PlaybookLibraryEntry::fromJson(
        { { "tag", 12 }, { "title", "Reviews" }, { "summary", QJsonValue::Null }, { "imported", "true" } });
    EXPECT_EQ(entry.tag, "12");
    EXPECT_EQ(entry.title, "Reviews");
    EXPECT_TRUE(entry.summary.isEmpty());
    EXPECT_FALSE(entry.imported) << "only the boolean true";
    EXPECT_TRUE(PlaybookLibraryEntry::fromJson({ { "imported", true } }).imported);

    // copyWith changes the flag alone, so setting it back must give an entry equal to the first.
    const PlaybookLibraryEntry marked = entry.copyWith(true);
    EXPECT_TRUE(marked.imported);
    EXPECT_EQ(marked.copyWith(false), entry);

    // An array under tag must not throw. What text it gives is left unchecked.
    const LibraryPlaybookDetail detail
        = LibraryPlaybookDetail::fromJson({ { "tag", QJsonArray {} }, { "title", true }, { "content", 3.5 } });
    EXPECT_EQ(detail.title, "true");
    EXPECT_EQ(detail.content, "3.5");
}

TEST(PlaybookNoteEntries, MetadataIsReadLeniently)
{
    // The blanks around the name are trimmed while those in the subject id stay. The two bounds
    // are read separately, so the unusable until does not cost the entry its from.
    const PlaybookNoteEntry full = PlaybookNoteEntry::fromJson(dated({ { "subjectId", " s-1 " },
        { "metadata",
            QJsonObject { { "subjectName", "  Acme  " },
                { "validity", QJsonObject { { "from", "2026-03-01T00:00:00Z" }, { "until", "not a date" } } } } } }));
    EXPECT_EQ(full.subjectId, " s-1 ") << "kept as sent";
    EXPECT_EQ(full.subjectName, "Acme");
    EXPECT_EQ(full.from, QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC));
    EXPECT_FALSE(full.until.has_value());

    // Each row has an empty, blank or wrong-kind value where an optional belongs, and all of them
    // lead to an absent value instead of an error.
    const QJsonObject bare[] = {
        dated({ { "subjectId", "" }, { "metadata", QJsonObject { { "subjectName", "   " } } } }),
        dated({ { "subjectId", 5 }, { "metadata", "x" } }),
        dated({ { "metadata", QJsonObject { { "subjectName", 3 }, { "validity", "2026-01-01" } } } }),
        dated({ { "metadata", QJsonObject { { "validity", QJsonObject { { "from", "" }, { "until", 9 } } } } } }),
    };
    for (const QJsonObject &json : bare) {
        const PlaybookNoteEntry entry = PlaybookNoteEntry::fromJson(json);
        // The optionals are tested for presence, not for content, so a single one that was set
        // makes the row fail.
        EXPECT_FALSE(entry.subjectId || entry.subjectName || entry.from || entry.until) << compact(json);
    }
    // The leniency does not reach the dates: without createdAt the entry is refused.
    EXPECT_THROW(PlaybookNoteEntry::fromJson({ { "updatedAt", "2026-03-01T00:00:00Z" } }), JsonShapeError);
}

TEST(PlaybookNoteEntries, GroupingGetters)
{
    // Matching is exact in case. "Retail" gives no line of work, "Instagram" no platform and
    // "playbook:Temporary" no temporary mark. Among the platforms "twitter" counts but "x" does
    // not, and a tag that fits neither group, like "growth", is ignored.
    const struct
    {
        QJsonArray playbookTags;
        QJsonArray tags;
        std::optional<QString> lineOfWork;
        QStringList platforms;
        bool temporary;
    } cases[] = {
        { { "instagram", "retail", "growth" }, {}, "retail", { "instagram" }, false },
        { { "Retail", "x", "twitter" }, { "playbook:temporary" }, std::nullopt, { "twitter" }, true },
        { { "news", "politics", "Instagram" }, { "playbook:Temporary" }, "politics", { "news" }, false },
        { {}, {}, std::nullopt, {}, false },
    };
    for (const auto &c : cases) {
        const PlaybookNoteEntry entry
            = PlaybookNoteEntry::fromJson(dated({ { "playbookTags", c.playbookTags }, { "tags", c.tags } }));
        // Built once so that a failure of any getter shows both tag lists of its row.
        const std::string label = compact(QJsonObject { { "p", c.playbookTags }, { "t", c.tags } });
        EXPECT_EQ(entry.lineOfWorkCategory(), c.lineOfWork) << label;
        EXPECT_EQ(entry.platforms(), c.platforms) << label;
        EXPECT_EQ(entry.isTemporary(), c.temporary) << label;
    }
}
