// The onboarding records against their edge cases, one table per record
// family: defaults for missing keys, the kinds that fail, the kinds that are
// dropped or read as defaults, huge numbers, and the writers of plan-sheet
// rows and questions.
#include "models/onboarding/plan_records.h"
#include "models/onboarding/strategize_records.h"
#include "models/onboarding/walker_records.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <climits>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A case holds when `holds` is true of the parsed record; without `holds`
// the parse must fail with JsonShapeError.
template<typename Record> struct RecordCase
{
    // Printed with a failure. The rows of a table share the same checks in runTable, so the
    // reported source position cannot tell which row broke; a name has to be distinct within its
    // table.
    const char *name;
    // Has to be the text of a JSON object, since objectOf reports a list, a bare value or
    // malformed text as a failure of its own.
    const char *json;
    // A nullptr in a table becomes an empty std::function, which tests false. A row that only has
    // to parse therefore needs a lambda that returns true, as "outcome text is accepted" does;
    // leaving it null would demand a throw instead.
    std::function<bool(const Record &)> holds;
};

// Turns the text of a case into the object that the readers take. Malformed text gives a null
// document, whose object() is empty, so without the check a typo in a table would quietly test the
// "{}" case.
QJsonObject objectOf(const char *text)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text));
    // EXPECT rather than ASSERT, because an ASSERT macro returns without a value and cannot stand
    // in a function that returns one. The run goes on with whatever object came out, and the text
    // is printed to find the bad row.
    EXPECT_TRUE(document.isObject()) << text;
    return document.object();
}

// Runs one reader over its table. The reader is passed as a plain function pointer, so it fits
// only if it takes the object by const reference and returns the record by value; a non-static
// member function or a capturing lambda does not convert.
template<typename Record>
void runTable(Record (*parse)(const QJsonObject &), const std::vector<RecordCase<Record>> &cases)
{
    // The checks in the loop are non-fatal, so a broken row is reported and the rows after it
    // still run.
    for (const RecordCase<Record> &c : cases) {
        const QJsonObject json = objectOf(c.json);
        // Tested before the call, because calling an empty std::function throws
        // std::bad_function_call, which the catch for JsonShapeError below would not take.
        if (!c.holds) {
            // Passes just for JsonShapeError or a type derived from it. A parse that succeeds
            // fails the row, and so does one that throws something unrelated.
            EXPECT_THROW(parse(json), JsonShapeError) << c.name;
            continue;
        }
        // The parse runs inside the expectation, so its exception lands here and is reported with
        // the row's name. Uncaught, it would end the whole test at that row and leave the rest of
        // the table and the later tables unrun.
        try {
            EXPECT_TRUE(c.holds(parse(json))) << c.name;
        } catch (const JsonShapeError &error) {
            ADD_FAILURE() << c.name << ": " << error.what();
        }
    }
}

// Pins three policies side by side: a wrong kind for the record's own keys fails, a non-object
// inside researchStatuses is dropped, and null for currentSubstep counts as absent. personaSet is
// true when missing, so the explicit false needs a row of its own.
TEST(WalkerRecords, StateReadsItsDefaultsAndFailsOnWrongKinds)
{
    // Progress numbers are cut toward zero and held to the int range: 2.9 gives 2, 1e12 gives
    // INT_MAX and -1e12 gives INT_MIN. The limit has to be applied before the conversion, since
    // casting an out-of-range double to int is undefined behaviour in C++.
    runTable<WalkerState>(&WalkerState::fromJson,
        {
            { "empty reply", "{}",
                [](const WalkerState &s) {
                    return !s.currentSubstep && s.progress.completed == 0 && s.progress.total == 0
                        && s.researchStatuses.isEmpty() && s.personaSet;
                } },
            { "null substep", R"({"currentSubstep":null})", [](const WalkerState &s) { return !s.currentSubstep; } },
            { "persona not set stays false", R"({"personaSet":false})",
                [](const WalkerState &s) { return !s.personaSet; } },
            { "persona as text", R"({"personaSet":"false"})", nullptr },
            { "progress truncated", R"({"progress":{"completed":2.9,"total":7}})",
                [](const WalkerState &s) { return s.progress.completed == 2 && s.progress.total == 7; } },
            { "huge progress saturates", R"({"progress":{"completed":1e12,"total":-1e12}})",
                [](const WalkerState &s) { return s.progress.completed == INT_MAX && s.progress.total == INT_MIN; } },
            { "progress as list", R"({"progress":[]})", nullptr },
            { "statuses skip non-objects", R"({"researchStatuses":{"a":{"status":"SKIPPED"},"b":3,"c":{}}})",
                [](const WalkerState &s) {
                    // Of the three entries "b" is a number and is dropped, which leaves 2. The
                    // size matters here: value() returns a default record for a missing key, so
                    // the checks on "c" alone would also hold if "c" had been lost.
                    return s.researchStatuses.size() == 2 && s.researchStatuses.value("a").isTerminal()
                        && s.researchStatuses.value("c").status.isEmpty()
                        && !s.researchStatuses.value("c").isTerminal();
                } },
            { "statuses as list", R"({"researchStatuses":[]})", nullptr },
            { "outcome text is accepted", R"({"researchOutcome":"done"})", [](const WalkerState &) { return true; } },
            { "outcome of another kind", R"({"researchOutcome":1})", nullptr },
            { "substep without module", R"({"currentSubstep":{"substepId":"s"}})", nullptr },
            { "substep as text", R"({"currentSubstep":"next"})", nullptr },
        });
}

TEST(WalkerRecords, SubstepKindAnswerTypeAndConfig)
{
    // Both ids are given in every row but the one that tests a numeric substepId. They are
    // required, so a failing row without them would throw because of the missing id and prove
    // nothing about the key it is named after.
    runTable<WalkerCurrentSubstep>(&WalkerCurrentSubstep::fromJson,
        {
            { "defaults", R"({"moduleId":"m","substepId":"s"})",
                [](const WalkerCurrentSubstep &s) {
                    // The fallbacks differ by key: kind becomes meta, answerType becomes "text",
                    // and title stays unset instead of becoming empty. For kind, an unknown word
                    // and a number also end at meta, while a number for title fails.
                    return s.kind == WalkerSubstepKind::meta && s.answerType == "text" && !s.title
                        && s.config.isEmpty();
                } },
            { "module", R"({"moduleId":"m","substepId":"s","kind":"module"})",
                [](const WalkerCurrentSubstep &s) { return s.kind == WalkerSubstepKind::module; } },
            { "research", R"({"moduleId":"m","substepId":"s","kind":"research"})",
                [](const WalkerCurrentSubstep &s) { return s.kind == WalkerSubstepKind::research; } },
            { "unknown word", R"({"moduleId":"m","substepId":"s","kind":"wizard"})",
                [](const WalkerCurrentSubstep &s) { return s.kind == WalkerSubstepKind::meta; } },
            { "kind of another type is meta", R"({"moduleId":"m","substepId":"s","kind":3})",
                [](const WalkerCurrentSubstep &s) { return s.kind == WalkerSubstepKind::meta; } },
            { "config kept", R"({"moduleId":"m","substepId":"s","config":{"max":3}})",
                [](const WalkerCurrentSubstep &s) { return s.config.value("max").toInt() == 3; } },
            { "config as list", R"({"moduleId":"m","substepId":"s","config":[1]})", nullptr },
            { "numeric substep id", R"({"moduleId":"m","substepId":4})", nullptr },
            { "title as number", R"({"moduleId":"m","substepId":"s","title":4})", nullptr },
        });
}

TEST(WalkerRecords, GenerateResultCandidatesAndCompletion)
{
    // A generate reply mixes strict and lenient keys. Text for autoSkipped or operatesCandidates
    // reads as off or unset, but an object for candidates or a number for a candidate's source
    // fails the whole record.
    runTable<SubstepGenerateResult>(&SubstepGenerateResult::fromJson,
        {
            { "defaults", "{}",
                [](const SubstepGenerateResult &r) {
                    return r.candidates.isEmpty() && r.pamperingHooks.isEmpty() && r.source == "catalog-defaults"
                        && !r.autoSkipped && !r.operatesCandidates && !r.summary;
                } },
            { "auto-skipped as text", R"({"autoSkipped":"true"})",
                [](const SubstepGenerateResult &r) { return !r.autoSkipped; } },
            { "auto-skipped", R"({"autoSkipped":true})", [](const SubstepGenerateResult &r) { return r.autoSkipped; } },
            { "confidences clamped, text gives 0",
                R"({"candidates":[{"id":"a","confidence":1.7},{"confidence":"high"},{"confidence":-2},7]})",
                [](const SubstepGenerateResult &r) {
                    // Four elements go in and three come out, since the 7 is no object. The
                    // confidences are 1.7 cut to 1.0, "high" read as 0.0 and -2 raised to 0.0. The
                    // size is tested first so that the indexing is not reached on a short list,
                    // where QList's operator[] must not be used.
                    return r.candidates.size() == 3 && r.candidates[0].confidence == 1.0
                        && r.candidates[1].confidence == 0.0 && r.candidates[2].confidence == 0.0;
                } },
            { "candidate source of another kind", R"({"candidates":[{"source":5}]})", nullptr },
            { "hooks handed on raw", R"({"pamperingHooks":[1,"two",{"x":3}]})",
                [](const SubstepGenerateResult &r) {
                    // Unlike the candidates, the hooks are not filtered by kind: a number, a text
                    // and an object all stay, in their order, so a consumer has to check the kind
                    // of each element itself.
                    return r.pamperingHooks.size() == 3 && r.pamperingHooks[0] == 1;
                } },
            { "operates only for an object", R"({"operatesCandidates":"none"})",
                [](const SubstepGenerateResult &r) { return !r.operatesCandidates; } },
            { "operates read", R"({"operatesCandidates":{"candidates":[{"name":"Lisbon"}]}})",
                [](const SubstepGenerateResult &r) {
                    // Presence is tested before the arrow is used, because a reply without an
                    // object under this key leaves the field unset.
                    return r.operatesCandidates && r.operatesCandidates->candidates.size() == 1;
                } },
            { "candidates as object", R"({"candidates":{}})", nullptr },
        });
    // Counts are cut and limited like the progress numbers: 4.8 gives 4 and 9e15 gives INT_MAX,
    // while text such as "5" fails. modulesActivated is strict down to its elements, so one number
    // among the names rejects the record.
    runTable<WalkerCompletion>(&WalkerCompletion::fromJson,
        {
            { "no counts", R"({"modulesActivated":["a"]})",
                [](const WalkerCompletion &c) {
                    return c.modulesActivated == QStringList { "a" } && c.mandatesCount == 0 && c.subjectsCount == 0
                        && c.streamsCount == 0 && c.connectionsCount == 0 && !c.firstBriefingAt;
                } },
            { "a number among the modules", R"({"modulesActivated":["a",3]})", nullptr },
            { "counts truncated", R"({"mandatesCount":4.8,"connectionsCount":9e15})",
                [](const WalkerCompletion &c) { return c.mandatesCount == 4 && c.connectionsCount == INT_MAX; } },
            { "count as text", R"({"streamsCount":"5"})", nullptr },
        });
    // The opposite rule for a list of texts: the 1 in achievementTypes is dropped and "a" and "b"
    // stay, where modulesActivated would have failed. The requested flag is strict, so "yes" is an
    // error and not false.
    runTable<ConditionalConnectionGap>(&ConditionalConnectionGap::fromJson,
        {
            { "defaults", "{}",
                [](const ConditionalConnectionGap &g) {
                    return g.mode == "native" && !g.isAssisted() && !g.requested && g.achievementTypes.isEmpty();
                } },
            { "assisted, texts kept", R"({"mode":"assisted","achievementTypes":["a",1,"b"]})",
                [](const ConditionalConnectionGap &g) {
                    return g.isAssisted() && g.achievementTypes == QStringList { "a", "b" };
                } },
            { "requested as text", R"({"requested":"yes"})", nullptr },
        });
    // The exact comparison with 0.4 is sound because the value goes from JSON to the field without
    // arithmetic; limiting it to the range 0 to 1 leaves it unchanged. An explicit null reads as
    // 0.0 and does not fail.
    runTable<AchievementProposalEntry>(&AchievementProposalEntry::fromJson,
        {
            { "confidence kept", R"({"title":"t","confidence":0.4})",
                [](const AchievementProposalEntry &a) { return a.confidence == 0.4 && a.title == "t"; } },
            { "confidence null", R"({"confidence":null})",
                [](const AchievementProposalEntry &a) { return a.confidence == 0.0; } },
        });
}

TEST(WalkerRecords, DiscoveryRecords)
{
    // One handle object is enough to make the hint non-empty, even when its handle text is
    // missing. The bare "y" is dropped, so the list holds one entry and not two.
    runTable<IdentityHint>(&IdentityHint::fromJson,
        {
            { "empty data is empty", "{}", [](const IdentityHint &h) { return h.isEmpty(); } },
            { "a handle without its handle", R"({"handles":[{"platform":"x"},"y"]})",
                [](const IdentityHint &h) {
                    return !h.isEmpty() && h.handles.size() == 1 && h.handles[0].handle.isEmpty();
                } },
            { "name as number", R"({"name":4})", nullptr },
        });
    // The id is the one key needed here. A missing title becomes an empty text while a missing
    // description stays unset, so callers have to test the two in different ways.
    runTable<ResearchSubstepEntry>(&ResearchSubstepEntry::fromJson,
        {
            { "id only", R"({"id":"a"})",
                [](const ResearchSubstepEntry &e) { return e.id == "a" && e.title.isEmpty() && !e.description; } },
            { "no id", R"({"title":"t"})", nullptr },
            { "optional as text", R"({"id":"a","isOptional":"no"})", nullptr },
        });
    // The requirement comes in two shapes, a word or an object with atLeastOneOf, and the two
    // queries must not both answer: the object gives a group and is not required, the word
    // "required" gives no group. A number is taken as no requirement at all and does not fail.
    runTable<PersonaConnectionEntry>(&PersonaConnectionEntry::fromJson,
        {
            { "group", R"({"requirement":{"atLeastOneOf":"reviews"}})",
                [](const PersonaConnectionEntry &e) { return !e.isRequired() && e.atLeastOneOfGroup() == "reviews"; } },
            { "required", R"({"requirement":"required"})",
                [](const PersonaConnectionEntry &e) { return e.isRequired() && !e.atLeastOneOfGroup(); } },
            { "number requirement", R"({"requirement":3})",
                [](const PersonaConnectionEntry &e) {
                    return !e.requirement && !e.isRequired() && !e.atLeastOneOfGroup();
                } },
            { "recommended as text", R"({"recommended":"yes"})", nullptr },
        });
    // A missing state reads as "not_started", which is not active, so a connector without data
    // does not look busy. "learning" counts as active, and the count is strict about its kind.
    runTable<IngestionConnectorStatus>(&IngestionConnectorStatus::fromJson,
        {
            { "no state", "{}",
                [](const IngestionConnectorStatus &s) { return s.state == "not_started" && !s.isActive(); } },
            { "learning", R"({"state":"learning","count":3})",
                [](const IngestionConnectorStatus &s) { return s.isActive(); } },
            { "count as text", R"({"count":"5"})", nullptr },
        });
    // An empty list and null are kept apart for cadenceOptions: [] gives a field that is set but
    // empty, null gives one that is unset. Code that tests just for emptiness would merge the two.
    // A missing isUserPickable reads as true, a missing defaultChecked as false.
    runTable<ModulePickerCatalogEntry>(&ModulePickerCatalogEntry::fromJson,
        {
            { "defaults", "{}",
                [](const ModulePickerCatalogEntry &e) {
                    return e.status == "shipped" && e.isUserPickable && !e.defaultChecked && !e.cadenceOptions;
                } },
            { "empty cadence list", R"({"cadenceOptions":[]})",
                [](const ModulePickerCatalogEntry &e) { return e.cadenceOptions && e.cadenceOptions->isEmpty(); } },
            { "null cadence list", R"({"cadenceOptions":null})",
                [](const ModulePickerCatalogEntry &e) { return !e.cadenceOptions; } },
            { "required connections as text", R"({"requiredConnections":"google"})", nullptr },
            { "cadence as text", R"({"cadenceOptions":"daily"})", nullptr },
        });
    // Strictness belongs to the key and not to the list: the 1 among the entries is skipped,
    // whereas a number for professionType fails the catalog.
    runTable<ModulePickerCatalog>(&ModulePickerCatalog::fromJson,
        {
            { "entries skip non-objects", R"({"entries":[{"id":"a"},1]})",
                [](const ModulePickerCatalog &c) { return c.entries.size() == 1; } },
            { "profession type as number", R"({"professionType":1})", nullptr },
        });
    runTable<LinkedInCompanyAnchor>(&LinkedInCompanyAnchor::fromJson,
        {
            { "defaults", "{}",
                [](const LinkedInCompanyAnchor &a) { return !a.needsSelection && a.options.isEmpty(); } },
            { "options as object", R"({"options":{}})", nullptr },
        });
}

// Each key of the walker records by its own rule: a strict key of another
// kind fails, a converting one reads as its default, and a missing one takes
// the record's fallback.
TEST(WalkerRecords, EachKeyKeepsItsRuleAndFallback)
{
    // Read directly here, without WalkerState around it. Numbers are converted loosely but text is
    // not parsed as a number, so "3" fails although 2.9 is accepted.
    runTable<WalkerProgress>(&WalkerProgress::fromJson,
        {
            { "completed as text", R"({"completed":"3"})", nullptr },
            { "total as text", R"({"total":"3"})", nullptr },
        });
    // Null for a required id fails just as a missing one does. This differs from currentSubstep in
    // WalkerState, where null is a valid way to say that there is none.
    runTable<WalkerCurrentSubstep>(&WalkerCurrentSubstep::fromJson,
        {
            { "no substep id", R"({"moduleId":"m"})", nullptr },
            { "null module id", R"({"moduleId":null,"substepId":"s"})", nullptr },
            { "answer type as number", R"({"moduleId":"m","substepId":"s","answerType":1})", nullptr },
            { "description as number", R"({"moduleId":"m","substepId":"s","description":1})", nullptr },
            { "every key read",
                R"({"moduleId":"m","substepId":"s","answerType":"oauth","title":"T","description":"D"})",
                [](const WalkerCurrentSubstep &s) {
                    // title and description are optional fields compared straight with a text. An
                    // unset optional is unequal to any value, so a lost key fails the row without
                    // a separate presence test.
                    return s.moduleId == "m" && s.substepId == "s" && s.answerType == "oauth" && s.title == "T"
                        && s.description == "D";
                } },
        });
    // With the WalkerState table this fixes what isTerminal accepts: "COMPLETED" and "SKIPPED" are
    // terminal, an empty status is not. The interview row needs its source to be "qa_interview" as
    // well.
    runTable<ResearchPieceStatus>(&ResearchPieceStatus::fromJson,
        {
            { "defaults", "{}",
                [](const ResearchPieceStatus &r) { return r.status.isEmpty() && !r.source && !r.content; } },
            { "interview answer", R"({"status":"COMPLETED","source":"qa_interview","content":"c"})",
                [](const ResearchPieceStatus &r) {
                    return r.isTerminal() && r.isAnsweredViaInterview() && r.content == "c";
                } },
            { "status as number", R"({"status":1})", nullptr },
            { "source as number", R"({"source":1})", nullptr },
            { "content as object", R"({"content":{}})", nullptr },
        });
    // Complements the earlier table for this record: there single elements of achievementTypes are
    // dropped, here a bare text in place of the list fails. The mode is left out of the full row,
    // so it must still not read as assisted.
    runTable<ConditionalConnectionGap>(&ConditionalConnectionGap::fromJson,
        {
            { "every key read",
                R"({"provider":"p","rationale":"r","category":"c","satisfyGroup":"g","requested":true,"displayName":"D"})",
                [](const ConditionalConnectionGap &g) {
                    return g.provider == "p" && g.rationale == "r" && g.category == "c" && g.satisfyGroup == "g"
                        && g.requested && g.displayName == "D" && !g.isAssisted();
                } },
            { "provider as number", R"({"provider":1})", nullptr },
            { "types as text", R"({"achievementTypes":"a"})", nullptr },
            { "mode as number", R"({"mode":1})", nullptr },
            { "satisfy group as list", R"({"satisfyGroup":[]})", nullptr },
            { "display name as number", R"({"displayName":1})", nullptr },
        });
    // The confidence never makes this record fail in the tables: "high" gives 0.0 and 3 is cut to
    // 1.0. The type beside it is strict, so a number there throws.
    runTable<AchievementProposalEntry>(&AchievementProposalEntry::fromJson,
        {
            { "confidence as text is 0, above 1 is 1", R"({"type":"t","rationale":"r","confidence":"high"})",
                [](const AchievementProposalEntry &a) {
                    return a.confidence == 0.0 && a.type == "t" && a.rationale == "r";
                } },
            { "confidence clamped", R"({"confidence":3})",
                [](const AchievementProposalEntry &a) { return a.confidence == 1.0; } },
            { "type as number", R"({"type":1})", nullptr },
        });
    runTable<SubstepGenerateResult>(&SubstepGenerateResult::fromJson,
        {
            { "hooks as object", R"({"pamperingHooks":{}})", nullptr },
            { "summary as number", R"({"summary":1})", nullptr },
            { "source as number", R"({"source":1})", nullptr },
            { "source and summary read", R"({"source":"model","summary":"s","candidates":[{"id":"a","label":"A"}]})",
                [](const SubstepGenerateResult &r) {
                    // value(0) returns a default candidate when the list is empty, so a lost
                    // candidate shows up as a failed comparison with "A" instead of an
                    // out-of-range access. The tables below use it in the same way.
                    return r.source == "model" && r.summary == "s" && r.candidates.value(0).label == "A";
                } },
        });
    // The list itself must be a list when it is present, but it may be missing: the last row has
    // no modulesActivated and expects an empty one next to counts that were read.
    runTable<WalkerCompletion>(&WalkerCompletion::fromJson,
        {
            { "modules as object", R"({"modulesActivated":{}})", nullptr },
            { "first briefing as number", R"({"firstBriefingAt":1})", nullptr },
            { "every count read", R"({"subjectsCount":2,"streamsCount":3,"firstBriefingAt":"t"})",
                [](const WalkerCompletion &c) {
                    return c.subjectsCount == 2 && c.streamsCount == 3 && c.firstBriefingAt == "t"
                        && c.modulesActivated.isEmpty();
                } },
        });
    // A wrong kind inside a handle object is not treated like a wrong element. The number as
    // platform fails the whole hint, while an element that is no object at all is skipped, as the
    // discovery table shows.
    runTable<IdentityHint>(&IdentityHint::fromJson,
        {
            { "every key read",
                R"({"name":"n","website":"w","roleLabel":"r","handles":[{"platform":"x","handle":"h"}]})",
                [](const IdentityHint &h) {
                    return h.name == "n" && h.website == "w" && h.roleLabel == "r" && h.handles.value(0).platform == "x"
                        && h.handles.value(0).handle == "h";
                } },
            { "handles as object", R"({"handles":{}})", nullptr },
            { "website as number", R"({"website":1})", nullptr },
            { "role label as number", R"({"roleLabel":1})", nullptr },
            { "platform as number", R"({"handles":[{"platform":1}]})", nullptr },
        });
    runTable<PersonaConnectionEntry>(&PersonaConnectionEntry::fromJson,
        {
            { "defaults", "{}",
                [](const PersonaConnectionEntry &e) {
                    return e.provider.isEmpty() && !e.recommended && !e.rationale && !e.requirement;
                } },
            { "provider as number", R"({"provider":1})", nullptr },
            { "rationale as number", R"({"rationale":1})", nullptr },
        });
    runTable<LinkedInCompanyAnchor>(&LinkedInCompanyAnchor::fromJson,
        {
            { "options read, non-objects skipped",
                R"({"needsSelection":true,"target":"t","options":[{"slug":"s","displayName":"D","isCompany":true,"logoUrl":"u"},1]})",
                [](const LinkedInCompanyAnchor &a) {
                    const LinkedInCompanyOption o = a.options.value(0);
                    // The size of 1 proves that the trailing number was skipped; value(0) alone
                    // would be the same with a second entry behind it.
                    return a.needsSelection && a.target == "t" && a.options.size() == 1 && o.slug == "s"
                        && o.displayName == "D" && o.isCompany && o.logoUrl == "u";
                } },
            { "option defaults", R"({"options":[{}]})",
                [](const LinkedInCompanyAnchor &a) {
                    const LinkedInCompanyOption o = a.options.value(0);
                    // An option with no keys is kept as a record with defaults, where a non-object
                    // would have been dropped. The slug is then empty, so readers cannot assume
                    // that an option has one.
                    return o.slug.isEmpty() && !o.isCompany && !o.logoUrl;
                } },
            { "needs selection as text", R"({"needsSelection":"yes"})", nullptr },
            { "target as number", R"({"target":1})", nullptr },
            { "company flag as text", R"({"options":[{"isCompany":"yes"}]})", nullptr },
            { "logo as number", R"({"options":[{"logoUrl":1}]})", nullptr },
        });
}

TEST(PlanRecords, ConnectionPlan)
{
    // buckets and noConnectionNeeded are read independently, so a list in place of the buckets
    // object empties the three buckets and still keeps the goal "g". A connected row's maturity
    // and derivedAt stay strict and fail on a number.
    runTable<ConnectionPlanResponse>(&ConnectionPlanResponse::fromJson,
        {
            { "empty", "{}", [](const ConnectionPlanResponse &p) { return p.isEmpty(); } },
            { "buckets as list keep the no-connection list",
                R"({"buckets":[1],"noConnectionNeeded":[{"goalId":"g"},"x"]})",
                [](const ConnectionPlanResponse &p) {
                    return p.connected.isEmpty() && p.needed.isEmpty() && p.optional.isEmpty()
                        && p.noConnectionNeeded.size() == 1 && p.noConnectionNeeded[0].goalId == "g";
                } },
            { "rows, text elements dropped",
                R"({"buckets":{"needed":[{"provider":"a","connectVia":"x","assisted":1},"b"],"optional":{}}})",
                [](const ConnectionPlanResponse &p) {
                    // The row survives its bad keys: text for connectVia leaves it unset and 1 for
                    // assisted reads as false. The text element "b" is dropped, which is why one
                    // row remains out of two.
                    return p.needed.size() == 1 && !p.needed[0].connectVia && !p.needed[0].assisted
                        && p.optional.isEmpty();
                } },
            { "derived at as number", R"({"derivedAt":3})", nullptr },
            { "maturity as number", R"({"buckets":{"connected":[{"maturity":2}]}})", nullptr },
            { "degraded as text", R"({"degraded":"true"})",
                [](const ConnectionPlanResponse &p) { return !p.degraded; } },
        });
}

TEST(PlanRecords, PlanSheetsAndTheirWriters)
{
    // This reader is lenient about containers: an object for sheets, text for rows and an object
    // for questions read as empty lists. Texts such as status and strategyId remain strict, so a
    // number there fails the whole response.
    runTable<PlanSheetsResponse>(&PlanSheetsResponse::fromJson,
        {
            { "generating", R"({"status":"generating"})",
                [](const PlanSheetsResponse &r) { return r.isGenerating && r.sheets.isEmpty(); } },
            { "ready", R"({"status":"ready"})", [](const PlanSheetsResponse &r) { return !r.isGenerating; } },
            { "status as number", R"({"status":1})", nullptr },
            { "sheets as object", R"({"sheets":{}})", [](const PlanSheetsResponse &r) { return r.sheets.isEmpty(); } },
            { "sheet defaults", R"({"sheets":[{"approved":"yes","rows":"x","questions":{}}]})",
                [](const PlanSheetsResponse &r) {
                    // value(0) returns a copy, and binding it to a const reference keeps that copy
                    // alive until the lambda ends. The size is checked as well, because a default
                    // sheet from an empty list could look the same as one read with defaults.
                    const PlanSheet &s = r.sheets.value(0);
                    return r.sheets.size() == 1 && s.templateName == "generic" && !s.isContentPlan() && !s.approved
                        && s.rows.isEmpty() && s.questions.isEmpty();
                } },
            { "strategy id as number", R"({"sheets":[{"strategyId":9}]})", nullptr },
        });
    // The value is kept raw and optional, so presence and content are separate questions. A value
    // of 0 has to be present and equal to 0; testing its truth instead of its presence would lose
    // it.
    runTable<PlanSheetRow>(&PlanSheetRow::fromJson,
        {
            { "type text, params only for objects", R"({"key":"k","params":[1]})",
                [](const PlanSheetRow &r) { return r.type == "text" && !r.params && !r.value; } },
            { "value 0 kept", R"({"value":0})", [](const PlanSheetRow &r) { return r.value && *r.value == 0; } },
            { "editable keys not a list", R"({"editableKeys":"value"})",
                [](const PlanSheetRow &r) { return r.editableKeys.isEmpty(); } },
        });

    // One round trip: row is parsed by a reader, written by toJson, and compared with written. The
    // struct serves both the rows and the questions below.
    struct WriterCase
    {
        const char *name;
        const char *row;
        const char *written;
    };
    // The writer puts out key, label and type even when the input lacked them, so a missing label
    // comes back as "" and a missing type as "text". value, params and editableKeys appear when
    // they were set, and 0 and false count as set.
    const WriterCase rows[] = {
        { "bare row", R"({"key":"k","label":"L"})", R"({"key":"k","label":"L","type":"text"})" },
        { "value 0 and false written back", R"({"key":"k","value":0,"params":{"min":1},"editableKeys":["value"]})",
            R"({"editableKeys":["value"],"key":"k","label":"","params":{"min":1},"type":"text","value":0})" },
        { "false value", R"({"key":"k","value":false})", R"({"key":"k","label":"","type":"text","value":false})" },
    };
    // The expected text is parsed too, so the comparison is between JSON objects and the order of
    // keys or the spacing in the table does not matter. An extra key written by toJson still fails
    // the row.
    for (const WriterCase &c : rows)
        EXPECT_EQ(PlanSheetRow::fromJson(objectOf(c.row)).toJson(), objectOf(c.written)) << c.name;
    // Options that are not a list read as none and are then left out of the output, not written as
    // []. In the second case the 1 is dropped on reading, so ["a",1] is written back as ["a"].
    const WriterCase questions[] = {
        { "bare question", R"({"key":"q","options":"x"})", R"({"key":"q","label":"","kind":"choice"})" },
        { "options and answer", R"({"key":"q","options":["a",1],"answer":"a"})",
            R"({"answer":"a","key":"q","kind":"choice","label":"","options":["a"]})" },
    };
    for (const WriterCase &c : questions)
        EXPECT_EQ(PlanSheetQuestion::fromJson(objectOf(c.row)).toJson(), objectOf(c.written)) << c.name;
}

TEST(PlanRecords, WatchPlan)
{
    // How strict the reader is depends on the status. Text for sections fails when the plan is
    // ready but is ignored, along with a numeric timezone, while it is warming. The failures are
    // read in either state, so a number as reason throws even without a status.
    runTable<WatchPlanResponse>(&WatchPlanResponse::fromJson,
        {
            { "failed is warming with its failure", R"({"status":"failed","failures":[{"kind":"instagram"}]})",
                [](const WatchPlanResponse &p) {
                    // The reply's word "failed" is not kept: status becomes "warming", so code
                    // that has to notice a failure must look at the failures list and not at the
                    // status.
                    return p.status == "warming" && p.failures.size() == 1 && p.failures[0].kind == "instagram";
                } },
            { "ready and empty", R"({"status":"ready"})",
                [](const WatchPlanResponse &p) {
                    return p.isReady() && p.sections.isEmpty() && p.automatic.isEmpty() && !p.timezone;
                } },
            { "warming ignores bad sections", R"({"sections":"x","timezone":5})",
                [](const WatchPlanResponse &p) { return !p.isReady() && p.sections.isEmpty(); } },
            { "ready fails on bad sections", R"({"status":"ready","sections":"x"})", nullptr },
            { "cadences",
                R"({"status":"ready","sections":[{"rows":[{},{"defaultCadenceMinutes":90.5,"cadenceOptions":[{"label":"x"}]}]}]})",
                [](const WatchPlanResponse &p) {
                    const QList<WatchTableRow> rows = p.sections.value(0).rows;
                    // The fallback of 360 applies at two levels: the empty first row gets it as
                    // its default cadence, and the option with a label but no value gets it as its
                    // value. A given 90.5 is cut to 90.
                    return rows.size() == 2 && rows[0].defaultCadenceMinutes == 360
                        && rows[1].defaultCadenceMinutes == 90 && rows[1].cadenceOptions.value(0).value == 360;
                } },
            { "failure reason as number", R"({"failures":[{"reason":3}]})", nullptr },
            { "automatic provider as number", R"({"status":"ready","automatic":[{"provider":3}]})", nullptr },
        });
}

TEST(PlanRecords, RulesAndReviewPlans)
{
    // selected is true when missing, in flag rows and skip rows alike, so an empty skip object
    // still yields a selected row. Text for judge reads as no judge text, but the generating flag
    // and the flag list are strict.
    runTable<RulesPlanData>(&RulesPlanData::fromJson,
        {
            { "empty", "{}",
                [](const RulesPlanData &p) {
                    return p.flag.isEmpty() && p.skip.isEmpty() && p.judgeText.isEmpty() && !p.committedAt
                        && !p.degraded && !p.generating;
                } },
            { "row defaults, judge as text", R"({"flag":[{"key":"a"}],"skip":[{}],"judge":"x"})",
                [](const RulesPlanData &p) {
                    return p.flag.value(0).matters == "routine" && p.flag.value(0).selected && p.skip.value(0).selected
                        && p.judgeText.isEmpty();
                } },
            { "generating as text", R"({"generating":"yes"})", nullptr },
            { "flag as object", R"({"flag":{}})", nullptr },
        });
    // A missing moments object and an empty one differ: without it instantAlerts is true, with {}
    // it is false. Filling in an empty object before parsing would therefore change the result.
    // The goal count must be whole, so 2.5 fails here instead of being cut.
    runTable<ReviewPlanResponse>(&ReviewPlanResponse::fromJson,
        {
            { "no moments: instant alerts on", R"({"rows":[{"goalId":"g"}]})",
                [](const ReviewPlanResponse &p) {
                    const ReviewPlanRow &r = p.rows.value(0);
                    return p.moments.instantAlerts && r.cron == "0 8 * * 1" && r.lane == "WATCH"
                        && p.moments.weeklyReview.day == "Monday" && !p.moments.weeklyReview.enabled;
                } },
            { "empty moments: instant alerts off", R"({"moments":{}})",
                [](const ReviewPlanResponse &p) { return !p.moments.instantAlerts; } },
            { "fractional goal count", R"({"moments":{"weeklyReview":{"goalCount":2.5}}})", nullptr },
            { "drafts and blockers",
                R"({"moments":{"contentDrafts":{"days":["Tue",3]}},"blockers":["a",3,"b"],"rows":"x"})",
                [](const ReviewPlanResponse &p) {
                    // Wrong elements are dropped from both text lists, so ["Tue",3] gives one day
                    // and ["a",3,"b"] gives two blockers. Text in place of rows gives no rows and
                    // does not fail.
                    return p.moments.contentDraftDays == QStringList { "Tue" } && p.blockers == QStringList { "a", "b" }
                    && p.rows.isEmpty();
                } },
        });
}

// Each key of the plan records by its own rule, as above.
TEST(PlanRecords, EachKeyKeepsItsRuleAndFallback)
{
    // Wrong kinds are judged at the depth where they occur: connectVia as text is merely unset in
    // the table above, but once it is an object, a number for its provider fails the whole plan.
    runTable<ConnectionPlanResponse>(&ConnectionPlanResponse::fromJson,
        {
            { "via and entries read",
                R"({"derivedAt":"d","degraded":true,"buckets":{"connected":[{"connectVia":{"provider":"p","product":"x"}}]},"noConnectionNeeded":[{"goalId":"g","note":"n"}]})",
                [](const ConnectionPlanResponse &p) {
                    const ConnectionPlanRow row = p.connected.value(0);
                    return p.derivedAt == "d" && p.degraded && row.connectVia && row.connectVia->provider == "p"
                        && row.connectVia->product == "x" && p.noConnectionNeeded.value(0).note == "n";
                } },
            { "via provider as number", R"({"buckets":{"connected":[{"connectVia":{"provider":1}}]}})", nullptr },
            { "note as number", R"({"noConnectionNeeded":[{"note":1}]})", nullptr },
        });
    // degraded converts here, so the text "true" reads as false and the other keys are still
    // taken. RulesPlanData has a key of the same name that fails on text, so the two readers
    // cannot share one rule.
    runTable<PlanSheetsResponse>(&PlanSheetsResponse::fromJson,
        {
            { "generated at as number", R"({"generatedAt":1})", nullptr },
            { "degraded as text", R"({"degraded":"true","generatedAt":"g"})",
                [](const PlanSheetsResponse &r) { return !r.degraded && r.generatedAt == "g" && !r.isGenerating; } },
            { "degraded", R"({"degraded":true})", [](const PlanSheetsResponse &r) { return r.degraded; } },
        });
    // A JSON null for value means unset, unlike 0 and false, which are kept. valueEditable() has
    // to answer true once editableKeys holds the text "value"; the 1 beside it is dropped.
    runTable<PlanSheetRow>(&PlanSheetRow::fromJson,
        {
            { "key as number", R"({"key":1})", nullptr },
            { "type as number", R"({"type":1})", nullptr },
            { "label as number", R"({"label":1})", nullptr },
            { "null value is none", R"({"value":null})", [](const PlanSheetRow &r) { return !r.value; } },
            { "editable keys keep texts", R"({"editableKeys":["value",1]})",
                [](const PlanSheetRow &r) { return r.editableKeys == QStringList { "value" } && r.valueEditable(); } },
        });
    runTable<PlanSheetQuestion>(&PlanSheetQuestion::fromJson,
        {
            { "kind as number", R"({"kind":1})", nullptr },
            { "answer as number", R"({"answer":1})", nullptr },
            { "label as number", R"({"label":1})", nullptr },
        });
    // An option's value is cut toward zero, 60.9 to 60, while "60" as text fails. Wrong elements
    // in forGoalIds and cadenceOptions are skipped, but a wrong kind for the list itself is an
    // error.
    runTable<WatchTableRow>(&WatchTableRow::fromJson,
        {
            { "every key read",
                R"({"candidateId":"c","label":"l","identifier":"i","rationale":"r","forGoalIds":["g",1],"cadenceOptions":[{"label":"x","value":60.9},2]})",
                [](const WatchTableRow &r) {
                    return r.candidateId == "c" && r.label == "l" && r.identifier == "i" && r.rationale == "r"
                        && r.forGoalIds == QStringList { "g" } && r.cadenceOptions.size() == 1
                        && r.cadenceOptions[0].value == 60 && r.cadenceOptions[0].label == "x";
                } },
            { "candidate id as number", R"({"candidateId":1})", nullptr },
            { "cadence as text", R"({"defaultCadenceMinutes":"60"})", nullptr },
            { "cadence options as object", R"({"cadenceOptions":{}})", nullptr },
            { "cadence value as text", R"({"cadenceOptions":[{"value":"60"}]})", nullptr },
            { "goal ids as text", R"({"forGoalIds":"g"})", nullptr },
        });
    // The row list takes the empty object as a row and skips the 3, so one row results. An object
    // in place of the list fails when the section is read on its own.
    runTable<WatchPlanSection>(&WatchPlanSection::fromJson,
        {
            { "every key read", R"({"key":"k","title":"t","kind":"x","rows":[{},3]})",
                [](const WatchPlanSection &s) {
                    return s.key == "k" && s.title == "t" && s.kind == "x" && s.rows.size() == 1;
                } },
            { "rows as object", R"({"rows":{}})", nullptr },
            { "kind as number", R"({"kind":1})", nullptr },
        });
    // Both rows in the full case set selected to false on purpose: its fallback is true, so a true
    // value could not show that the key was read. A judge object without text is accepted and
    // gives an empty text.
    runTable<RulesPlanData>(&RulesPlanData::fromJson,
        {
            { "every key read",
                R"({"floorLabels":["a",1],"judge":{"text":"j"},"committedAt":"c","degraded":true,"generating":true,"flag":[{"key":"f","condition":"c","matters":"urgent","streams":["s"],"action":"a","selected":false}],"skip":[{"key":"s","condition":"d","streams":["t"],"selected":false}]})",
                [](const RulesPlanData &p) {
                    const RulesPlanFlagRow flag = p.flag.value(0);
                    const RulesPlanSkipRow skip = p.skip.value(0);
                    return p.floorLabels == QStringList { "a" } && p.judgeText == "j" && p.committedAt == "c"
                        && p.degraded && p.generating && flag.key == "f" && flag.condition == "c"
                        && flag.matters == "urgent" && flag.streams == QStringList { "s" } && flag.action == "a"
                        && !flag.selected && skip.key == "s" && skip.condition == "d"
                        && skip.streams == QStringList { "t" } && !skip.selected;
                } },
            { "floor labels as text", R"({"floorLabels":"a"})", nullptr },
            { "judge text as number", R"({"judge":{"text":1}})", nullptr },
            { "judge without text", R"({"judge":{}})", [](const RulesPlanData &p) { return p.judgeText.isEmpty(); } },
            { "committed at as number", R"({"committedAt":1})", nullptr },
            { "degraded as text", R"({"degraded":"yes"})", nullptr },
            { "skip as object", R"({"skip":{}})", nullptr },
            { "flag matters as number", R"({"flag":[{"matters":1}]})", nullptr },
            { "flag selected as text", R"({"flag":[{"selected":"no"}]})", nullptr },
            { "skip streams as text", R"({"skip":[{"streams":"s"}]})", nullptr },
            { "skip selected as text", R"({"skip":[{"selected":"no"}]})", nullptr },
        });
    runTable<ReviewPlanResponse>(&ReviewPlanResponse::fromJson,
        {
            { "every key read",
                R"({"activated":true,"activatedAt":"t","rows":[{"goalId":"g","goalName":"n","lane":"ACT","line":"l","cron":"c","strategyId":"s"}],"moments":{"morningNote":true,"instantAlerts":true,"weeklyReview":{"day":"Friday","enabled":true,"goalCount":2},"monthly":{"enabled":true,"goalCount":3}}})",
                [](const ReviewPlanResponse &p) {
                    const ReviewPlanRow row = p.rows.value(0);
                    const ReviewMoments &m = p.moments;
                    // Moments are spread over nested objects, so this row checks that weeklyReview
                    // and monthly are read apart: their goal counts are 2 and 3, and swapping them
                    // would fail. The day "Friday" differs from the fallback "Monday" for the same
                    // reason.
                    return p.activated && p.activatedAt == "t" && row.goalId == "g" && row.goalName == "n"
                        && row.lane == "ACT" && row.line == "l" && row.cron == "c" && row.strategyId == "s"
                        && m.morningNote && m.instantAlerts && m.weeklyReview.day == "Friday" && m.weeklyReview.enabled
                        && m.weeklyReview.goalCount == 2 && m.monthly.enabled && m.monthly.goalCount == 3;
                } },
            { "flags of another kind are off",
                R"({"activated":1,"moments":{"morningNote":"yes","instantAlerts":1,"weeklyReview":{"enabled":1},"monthly":{"enabled":"yes"},"contentDrafts":{"days":"Tue"}}})",
                [](const ReviewPlanResponse &p) {
                    const ReviewMoments &m = p.moments;
                    // moments is an object here, so the 1 for instantAlerts reads as off. In the
                    // next row moments is a list, counts as not given, and the alerts stay on. The
                    // day was not sent and remains "Monday".
                    return !p.activated && !m.morningNote && !m.instantAlerts && !m.weeklyReview.enabled
                        && m.weeklyReview.day == "Monday" && !m.monthly.enabled && m.contentDraftDays.isEmpty();
                } },
            { "moments of another kind keep the defaults", R"({"moments":[],"blockers":"b"})",
                [](const ReviewPlanResponse &p) { return p.moments.instantAlerts && p.blockers.isEmpty(); } },
            { "weekly and monthly of another kind", R"({"moments":{"weeklyReview":"x","monthly":3}})",
                [](const ReviewPlanResponse &p) {
                    // A wrong kind for either nested object is treated as if it were missing,
                    // leaving "Monday" and a goal count of 0. Inside a proper object the rules are
                    // stricter, as the rows below show for the day and the count.
                    return p.moments.weeklyReview.day == "Monday" && p.moments.monthly.goalCount == 0;
                } },
            { "activated at as number", R"({"activatedAt":1})", nullptr },
            { "weekly day as number", R"({"moments":{"weeklyReview":{"day":1}}})", nullptr },
            { "monthly fractional count", R"({"moments":{"monthly":{"goalCount":1.5}}})", nullptr },
            { "cron as number", R"({"rows":[{"cron":1}]})", nullptr },
            { "strategy id as number", R"({"rows":[{"strategyId":1}]})", nullptr },
        });
}

TEST(StrategizeRecords, GoalEntriesAndSessions)
{
    // isResolved() has to cover both ends of a session, ratified and skipped, while the two
    // narrower queries tell them apart. A missing status reads as "not_started", which must answer
    // false to all three.
    runTable<StrategizeGoalEntry>(&StrategizeGoalEntry::fromJson,
        {
            { "not started", "{}",
                [](const StrategizeGoalEntry &e) {
                    return e.sessionStatus == "not_started" && !e.isRatified() && !e.isSkipped() && !e.isResolved();
                } },
            { "ratified", R"({"sessionStatus":"ratified"})",
                [](const StrategizeGoalEntry &e) { return e.isRatified() && e.isResolved(); } },
            { "skipped", R"({"sessionStatus":"skipped"})",
                [](const StrategizeGoalEntry &e) { return e.isSkipped() && e.isResolved(); } },
            { "strategy id as number", R"({"strategyId":1})", nullptr },
        });
    // A reply without a conversationId parses without error and leaves it empty, so the caller has
    // to test for the empty id itself; an exception comes for a wrong kind, such as text for
    // existing.
    runTable<StartSessionResult>(&StartSessionResult::fromJson,
        {
            { "no conversation", "{}", [](const StartSessionResult &r) { return r.conversationId.isEmpty(); } },
            { "existing as text", R"({"existing":"yes"})", nullptr },
        });
}

} // namespace
