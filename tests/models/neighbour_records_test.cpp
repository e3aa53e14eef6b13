/*
 * Feeds small JSON texts to the static fromJson readers of many record types and checks the
 * fields, defaults and errors that come back. Each reader ends in one of two ways: a record whose
 * missing keys took defaults, or a JsonShapeError that rejects the record. The tests pin down
 * which wrong kinds a reader converts, which it skips and which it refuses, since this differs
 * from key to key. Where a record also has a writer, its output is read back and compared with the
 * first result.
 */
#include "models/canonical_constituency.h"
#include "models/contacts/contact.h"
#include "models/contacts/contact_list.h"
#include "models/dashboard/dashboard_config.h"
#include "models/dashboard/home_widget_preview_item.h"
#include "models/dashboard/home_widget_preview_visual.h"
#include "models/dashboard/home_widget_summary.h"
#include "models/document.h"
#include "models/oauth_assets.h"
#include "models/oauth_connection.h"
#include "models/onboarding/onboarding_config.h"
#include "models/onboarding/onboarding_status.h"
#include "models/onboarding/onboarding_summary.h"
#include "models/pagination/paginated_response.h"
#include "models/pagination/pagination_params.h"
#include "models/reports/report_list.h"
#include "models/subject.h"
#include "utils/json_reader.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <string>

namespace {
// Text that does not parse, or that holds no object at the top, comes out as an empty object
// instead of an error, so a slip in a test literal shows up as a record full of defaults.
QJsonObject obj(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// Gives the readers of unrelated types one function signature, so that a table can hold them as
// plain pointers. The record is dropped because callers care just about whether the read throws.
template<typename Record> void readRecord(const QJsonObject &json)
{
    (void)Record::fromJson(json);
}
} // namespace

TEST(SubjectRecord, LenientReadWithDefaults)
{
    const Subject empty = Subject::fromJson({});
    EXPECT_EQ(empty.id, "");
    EXPECT_EQ(empty.category, "OTHER");
    EXPECT_FALSE(empty.canonicalId.has_value());
    EXPECT_FALSE(empty.metadata.has_value());

    // Two numbers stand where texts belong: the id 42 and the alias 7 are both converted, to "42"
    // and "7", instead of failing the subject.
    const Subject s = Subject::fromJson(obj(
        R"({"id":42,"name":"North","category":"REGION","canonicalId":"c-1","metadata":{"k":1},"aliases":["N",7]})"));
    EXPECT_EQ(s.id, "42");
    EXPECT_EQ(s.aliases, QStringList({ "N", "7" }));
    EXPECT_EQ(s.metadata->value("k").toInt(), 1);
    // A wrong kind is treated differently by key: a text under aliases gives an empty list, while
    // a text under metadata fails the whole read.
    EXPECT_TRUE(Subject::fromJson(obj(R"({"aliases":"N"})")).aliases.isEmpty());
    EXPECT_THROW(Subject::fromJson(obj(R"({"metadata":"x"})")), JsonShapeError);
    EXPECT_EQ(Subject::fromJson(s.toJson()), s);
}

TEST(CanonicalConstituencyRecord, ScalarsInTheirTextFormAndTheDistrictOnlyWhenGiven)
{
    struct Case
    {
        const char *json;
        const char *written;
    };
    // An absent or null scalar becomes an empty text, but an absent or null district leaves its
    // key out. Numbers and booleans turn into text, so 2.5 gives "2.5" and true gives "true". The
    // aliases key in the second row has no counterpart in the output.
    const Case cases[] = {
        { R"({})", R"({"id":"","level":"","name":"","state":""})" },
        { R"({"id":7,"name":"North","state":true,"level":2.5,"district":null,"aliases":["N"]})",
            R"({"id":"7","level":"2.5","name":"North","state":"true"})" },
        { R"({"id":"c-1","name":null,"district":12})",
            R"({"district":"12","id":"c-1","level":"","name":"","state":""})" },
    };
    for (const Case &c : cases) {
        const CanonicalConstituency entry = CanonicalConstituency::fromJson(obj(c.json));
        // QJsonObject keeps its keys sorted, which is why the expected texts are alphabetical and
        // district comes first whatever the input order was.
        EXPECT_EQ(QJsonDocument(entry.toJson()).toJson(QJsonDocument::Compact).toStdString(), c.written) << c.json;
        EXPECT_EQ(CanonicalConstituency::fromJson(entry.toJson()), entry) << c.json;
    }
}

TEST(OAuthConnectionRecord, FlagsAreTrueOnlyWhenExactlyTrue)
{
    // The text "true" under connected neither counts as true nor fails the read; the flag just
    // stays false. The text fields below are strict by contrast.
    const OAuthConnection c = OAuthConnection::fromJson(obj(
        R"({"provider":"linkedin","connected":"true","pendingSelection":true,"scope":"r","expiresAt":"2025-01-01T00:00:00Z","assetCount":3})"));
    EXPECT_EQ(c.provider, "linkedin");
    EXPECT_FALSE(c.connected);
    EXPECT_TRUE(c.pendingSelection);

    // Each row holds a single key of the wrong kind, and absent keys are accepted, so the error
    // can come from that key alone.
    const char *bad[] = { R"({"provider":1})", R"({"scope":true})", R"({"expiresAt":5})", R"({"lastUpdated":1})",
        R"({"assetCount":"3"})" };
    for (const char *text : bad)
        EXPECT_THROW(OAuthConnection::fromJson(obj(text)), JsonShapeError) << text;
    // A date text that does not parse is only checked for its kind.
    EXPECT_NO_THROW(OAuthConnection::fromJson(obj(R"({"expiresAt":"soon","lastUpdated":"later"})")));
}

TEST(ProductConnectionRecord, StatusFollowsConnectedAndAccountsSkipNonObjects)
{
    // No status is given, so it is derived from connected. The count of 2 is read from its own key
    // and is not corrected to the one account that remains after "x" is skipped.
    const ProductConnection p = ProductConnection::fromJson(obj(
        R"({"product":"ads","connected":true,"accountCount":2,"connections":[{"id":"5","providerAccountId":"act-9","accountLabel":"Main"},"x"]})"));
    EXPECT_EQ(p.status, "connected");
    EXPECT_EQ(p.accountCount, 2);
    // Stops the test here if the list is empty, because first() needs at least one element.
    ASSERT_EQ(p.connections.size(), 1);
    EXPECT_EQ(p.connections.first().id, "5");
    EXPECT_EQ(p.connections.first().providerAccountId, "act-9");
    EXPECT_EQ(p.connections.first().accountLabel, "Main");
    EXPECT_EQ(ProductConnection::fromJson({}).status, "disconnected");
    // A given status wins over the derived one: connected is absent here, which alone would give
    // "disconnected". The object under connections is tolerated although a list belongs there.
    EXPECT_EQ(ProductConnection::fromJson(obj(R"({"status":"expired","connections":{}})")).status, "expired");
    EXPECT_THROW(ProductConnection::fromJson(obj(R"({"label":5})")), JsonShapeError);
}

TEST(OAuthAssetRecords, NamesCountsAndKinds)
{
    // The entry 3 is no object and is skipped, leaving two assets. The number 1 becomes the id
    // "1", and a name made of blanks counts as missing and gets the placeholder.
    const OAuthAvailableAssetsResult r = OAuthAvailableAssetsResult::fromJson(
        obj(R"({"assets":[{"id":1,"name":"  ","attached":true},{"id":"p2","name":"Shop"},3],"provider":"meta"})"));
    ASSERT_EQ(r.assets.size(), 2);
    EXPECT_EQ(r.assets[0].id, "1");
    EXPECT_EQ(r.assets[0].name, "Untitled page");
    EXPECT_TRUE(r.assets[0].attached);
    EXPECT_EQ(r.assets[1].name, "Shop");
    EXPECT_THROW(OAuthAvailableAssetsResult::fromJson(obj(R"({"source":1})")), JsonShapeError);

    // Fractions are cut off, not rounded, so 2.9 gives 2. A missing count reads as 0.
    const OAuthAttachAssetsResult a = OAuthAttachAssetsResult::fromJson(obj(R"({"attached":2.9,"total":5})"));
    EXPECT_EQ(a.attached, 2);
    EXPECT_EQ(a.attachedWithoutToken, 0);
    EXPECT_THROW(OAuthAttachAssetsResult::fromJson(obj(R"({"message":false})")), JsonShapeError);
    // A count no 64-bit integer holds is refused, not converted out of range.
    EXPECT_THROW(OAuthAttachAssetsResult::fromJson(obj(R"({"attached":6.6e40})")), JsonShapeError);
    // The range check has to hold on the negative side as well.
    EXPECT_THROW(OAuthAttachAssetsResult::fromJson(obj(R"({"attachedWithoutToken":-1e300})")), JsonShapeError);
}

TEST(Pagination, ParamsAndMetaRules)
{
    // The values are positional, page before limit, and the query keeps that order.
    const QUrlQuery q = PaginationParams { 3, 50 }.toQueryParams();
    EXPECT_EQ(q.toString(), "page=3&limit=50");

    struct Case
    {
        const char *json;
        PaginationMeta expected;
    };
    // The expected values are page, limit, total, totalPages, hasNext and hasPrevious. Without its
    // own key hasPrevious follows from the page, so page 2 gives true, yet an explicit false wins
    // on page 3. An absent hasNext stays false even on page 2 of 3, and hasMore outranks hasNext
    // when both are given.
    const Case cases[] = {
        { R"({})", { 1, 0, 0, 0, false, false } },
        { R"({"limit":"25","page":2,"total":60,"totalPages":3})", { 2, 25, 60, 3, false, true } },
        { R"({"limit":"many"})", { 1, 0, 0, 0, false, false } },
        { R"({"hasMore":false,"hasNext":true})", { 1, 0, 0, 0, false, false } },
        { R"({"hasNext":true,"page":3,"hasPrevious":false})", { 3, 0, 0, 0, true, false } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(PaginationMeta::fromJson(obj(c.json)), c.expected) << c.json;
}

TEST(Pagination, ResponseDefaultsAndFailures)
{
    // The page reader leaves the kind check of each item to this parser, so a wrong item is
    // reported by the throw here.
    const auto parseText = [](const QJsonValue &v) {
        if (!v.isString())
            throw JsonShapeError(QStringLiteral("item"));
        return v.toString();
    };
    // Without a pagination object the meta is worked out from the list: page 1, the default limit
    // of 20, a total of 2 items and therefore one page.
    const auto page = PaginatedResponse<QString>::fromJson(obj(R"({"items":["a","b"]})"), parseText);
    EXPECT_EQ(page.items, QStringList({ "a", "b" }));
    EXPECT_EQ(page.pagination, (PaginationMeta { 1, 20, 2, 1, false, false }));
    EXPECT_FALSE(page.metadata.has_value());

    EXPECT_TRUE(PaginatedResponse<QString>::fromJson({}, parseText).items.isEmpty());
    // An error from the item parser passes through and fails the page; the bad item is not
    // skipped.
    EXPECT_THROW(PaginatedResponse<QString>::fromJson(obj(R"({"items":[1]})"), parseText), JsonShapeError);
    EXPECT_THROW(PaginatedResponse<QString>::fromJson(obj(R"({"items":{}})"), parseText), JsonShapeError);
    EXPECT_THROW(PaginatedResponse<QString>::fromJson(obj(R"({"pagination":[]})"), parseText), JsonShapeError);
}

// A word field reads its key as a strict text: a number where the word
// belongs fails the whole record and names the key, where a lenient read
// would pass it for an unknown word and give the fallback. One row per
// record whose own tests give no other type there.
TEST(WordFieldRecords, ANumberForAWordFailsTheRecordNamingItsKey)
{
    // The function pointer lets records with no common base share one table.
    struct Case
    {
        const char *record;
        void (*read)(const QJsonObject &);
        const char *json;
        const char *key;
    };
    // Some rows carry valid keys beside the word. The error must still name the word's key, not
    // one of those.
    const Case cases[] = {
        { "Contact", readRecord<Contact>, R"({"id":"c1","name":"Ana","type":1})", "type" },
        { "ContactList", readRecord<ContactList>, R"({"recordStatus":2})", "recordStatus" },
        { "Document", readRecord<Document>, R"({"status":3,"createdAt":"2026-01-01T00:00:00Z"})", "status" },
        { "OnboardingStep", readRecord<OnboardingStep>, R"({"type":4})", "type" },
        { "StepStatus", readRecord<StepStatus>, R"({"status":5})", "status" },
        { "OnboardingStepSummary", readRecord<OnboardingStepSummary>, R"({"stepId":"s1","status":6})", "status" },
        { "ReportListItem", readRecord<ReportListItem>, R"({"period":7})", "period" },
        { "SpecialReportItem", readRecord<SpecialReportItem>, R"({"status":8})", "status" },
        { "PreviewItemTrailing", readRecord<PreviewItemTrailing>, R"({"kind":9})", "kind" },
        { "WidgetItemMarker", readRecord<WidgetItemMarker>, R"({"tone":10})", "tone" },
        { "HomeWidgetStat", readRecord<HomeWidgetStat>, R"({"tone":11})", "tone" },
        { "SuggestedAction", readRecord<SuggestedAction>, R"({"tone":12})", "tone" },
        { "WidgetCustomization", readRecord<WidgetCustomization>, R"({"shapeId":"s","size":13,"order":1})", "size" },
    };
    for (const Case &c : cases) {
        // Adds the record's name to any failure inside the loop body, since the assertions below
        // do not print it.
        SCOPED_TRACE(c.record);
        // Caught by hand instead of with EXPECT_THROW because the message is compared too. For the
        // first row it must read "type" is not a text, with the quotes around the key.
        try {
            c.read(obj(c.json));
            // Reached when the read did not throw. The failure is not fatal, so the remaining
            // records are still tried.
            ADD_FAILURE() << "read " << c.json << " without an error";
        } catch (const JsonShapeError &error) {
            EXPECT_EQ(std::string(error.what()), "\"" + std::string(c.key) + "\" is not a text");
        }
    }
}
