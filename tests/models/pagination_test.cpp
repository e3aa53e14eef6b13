/*
 * Checks how reply bodies of several shapes become one page of items with its paging data. A body
 * first goes through extractData, which unwraps the envelope and normalises the paging fields, and
 * then through fromJson, which reads the meta and hands the items to a parser. Paging worked out
 * from a flat body follows other rules than paging read from a pagination object, so the tables
 * cover both. The remaining tests deal with pages made without a reply and with the value types'
 * comparison and text forms.
 */
#include "models/pagination/paginated_response.h"
#include "models/pagination/pagination_params.h"
#include "models/pagination/pagination_state.h"
#include "models/pagination/whole_page.h"
#include "record_test_support.h"
#include "utils/json_reader.h"

#include <QJsonDocument>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
// Wraps the text in an array so that a bare text or number can be parsed like an object, then
// takes the element out again. An empty text stands for a reply with no body and gives a null
// value.
QJsonValue bodyOf(const char *text)
{
    if (!*text)
        return QJsonValue();
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + text + "]");
    EXPECT_TRUE(doc.isArray()) << text;
    return doc.array().first();
}

// An item parser the way records are written: objects in, one field out.
QString nameOf(const QJsonObject &item)
{
    return json::string(item, QStringLiteral("name"));
}

// Takes the two steps in the order a reply needs them: fromJson alone would not look inside the
// data envelope.
PaginatedResponse<QString> pageOf(const char *body)
{
    return PaginatedResponse<QString>::fromJson(PaginatedResponse<QString>::extractData(bodyOf(body)), nameOf);
}
} // namespace

TEST(PaginationEnvelope, EveryReplyShapeFoldsIntoOnePage)
{
    struct Case
    {
        const char *body;
        int items;
        PaginationMeta expected;
    };
    // For a flat body the limit defaults to 20 and the page count is rounded up: a total of 45
    // gives 3 pages, so page 2 has neighbours on both sides. A total of 0 still gives one page,
    // but a limit of 0 gives none, and -45 gives -2. When a pagination object is present its
    // missing keys are not worked out from the items, so its limit and total stay 0.
    const Case cases[] = {
        // Not an object at all: an empty page whose meta takes its own defaults.
        { "", 0, { 1, 0, 0, 0, false, false } },
        { R"([{"name":"a"}])", 0, { 1, 0, 0, 0, false, false } },
        { R"("text")", 0, { 1, 0, 0, 0, false, false } },
        // A flat list inside an envelope: paging worked out from its fields.
        { R"({"status":"success","data":{"items":[{},{},{}],"total":45,"page":2}})", 3, { 2, 20, 45, 3, true, true } },
        // Already normalised: passed through, the limit read from its text.
        { R"({"data":{"items":[{}],"pagination":{"page":1,"limit":"10","total":1,"totalPages":1,"hasNext":false}}})", 1,
            { 1, 10, 1, 1, false, false } },
        { R"({"items":[{},{}]})", 2, { 1, 20, 2, 1, false, false } },
        { R"({"items":[],"limit":0,"total":0})", 0, { 1, 0, 0, 0, false, false } },
        // An array under "data" is not unwrapped, so no items are found.
        { R"({"data":[{},{}]})", 0, { 1, 20, 0, 1, false, false } },
        { R"({"items":[{}],"pagination":{"hasMore":false,"hasNext":true}})", 1, { 1, 0, 0, 0, false, false } },
        // Flat flags win over the worked-out one, "hasMore" first.
        { R"({"items":[{}],"total":100,"hasNext":false})", 1, { 1, 20, 100, 5, false, false } },
        { R"({"items":[{}],"total":100,"hasMore":false,"hasNext":true})", 1, { 1, 20, 100, 5, false, false } },
        { R"({"items":[{}],"total":41,"limit":20,"page":3})", 1, { 3, 20, 41, 3, false, true } },
        { R"({"items":[{}],"total":-45,"limit":20})", 1, { 1, 20, -45, -2, false, false } },
    };
    for (const Case &c : cases) {
        const auto page = pageOf(c.body);
        EXPECT_EQ(page.items.size(), c.items) << c.body;
        EXPECT_EQ(page.pagination, c.expected) << c.body << " gave " << page.pagination.toDebugText().toStdString();
    }
}

TEST(PaginationEnvelope, WrongKindsFailThePage)
{
    // A limit sent as text fails in a flat body, although the same text is accepted inside a
    // pagination object. Page and total refuse text in the flat form too.
    const char *bodies[] = {
        R"({"items":[{}],"limit":"20"})",
        R"({"items":[{}],"total":"45"})",
        R"({"items":[{}],"page":"2","total":45})",
        R"({"items":["not an object"]})",
        R"({"items":{}})",
        R"({"items":[],"pagination":{"page":"2"}})",
        R"({"items":[],"pagination":{"hasMore":"yes"}})",
        R"({"items":[],"pagination":{},"metadata":[]})",
    };
    for (const char *body : bodies)
        EXPECT_THROW(pageOf(body), JsonShapeError) << body;
}

TEST(PaginationEnvelope, ItemsKeepOrderAndMetadataPassesThrough)
{
    const auto page = pageOf(R"({"data":{"items":[{"name":"b"},{"name":"a"}],"metadata":{"unread":2}}})");
    EXPECT_EQ(page.items, QStringList({ "b", "a" }));
    // extractData rebuilds a flat body with items and pagination only.
    EXPECT_FALSE(page.metadata.has_value());

    // Calling fromJson directly skips the rebuilding, so the metadata arrives.
    const auto direct = PaginatedResponse<QString>::fromJson(
        jsonObject(R"({"items":[{"name":"x"}],"pagination":{"page":2},"metadata":{"unread":2}})"), nameOf);
    ASSERT_TRUE(direct.metadata.has_value());
    EXPECT_EQ(direct.metadata->value("unread").toInt(), 2);
    EXPECT_TRUE(direct.isNotEmpty());
    EXPECT_FALSE(direct.isEmpty());
}

TEST(PaginationEnvelope, FailedReadAnswersWithTheAskedPage)
{
    // The asked page and limit are kept with zero totals. hasPrevious is false even though page 3
    // was asked for.
    const auto page = PaginatedResponse<QString>::emptyFor(PaginationParams { 3, 25 });
    EXPECT_TRUE(page.isEmpty());
    EXPECT_EQ(page.pagination, (PaginationMeta { 3, 25, 0, 0, false, false }));
}

TEST(PaginationEnvelope, AWholeListIsOneLastPage)
{
    // Limit and total both equal the number of items. An empty list has a limit of 0 but still
    // counts as one page.
    const struct
    {
        QList<QString> items;
        PaginationMeta meta;
    } cases[] = {
        { {}, { 1, 0, 0, 1, false, false } },
        { { "a", "b", "c" }, { 1, 3, 3, 1, false, false } },
    };
    for (const auto &each : cases) {
        const auto page = pagination::wholePage(each.items);
        EXPECT_EQ(page.items, each.items);
        EXPECT_EQ(page.pagination, each.meta);
    }
}

TEST(PaginationValues, EqualityHashAndTextForms)
{
    EXPECT_EQ((PaginationParams { 2, 20 }), (PaginationParams { 2, 20 }));
    // Equal params must hash alike, or a hash container would miss an entry it holds.
    EXPECT_EQ(qHash(PaginationParams { 2, 20 }), qHash(PaginationParams { 2, 20 }));
    EXPECT_NE((PaginationParams { 2, 20 }), (PaginationParams { 2, 25 }));
    EXPECT_EQ(PaginationParams({ 3, 25 }).toQueryParams().toString(), "page=3&limit=25");
    EXPECT_EQ(PaginationParams({ 3, 25 }).toDebugText(), "PaginationParams(page: 3, limit: 25)");

    EXPECT_NE((PaginationMeta { 2, 20, 40, 2, false, true }), (PaginationMeta { 2, 20, 40, 2, false, false }));
    EXPECT_EQ(PaginationMeta({ 1, 20, 45, 3, true, false }).toDebugText(),
        "PaginationMeta(page: 1/3, items: 45, hasNext: true)");
    EXPECT_EQ(pagination_state::debugName(PaginationState::Loaded), "PaginationState.loaded");

    // The two counts differ in meaning: the outer one is the 2 items in hand, the inner one the
    // total of 45, which at the default limit of 20 makes 3 pages.
    const auto page = pageOf(R"({"items":[{},{}],"total":45})");
    EXPECT_EQ(page.toDebugText(),
        "PaginatedResponse<QString>(items: 2, pagination: PaginationMeta(page: 1/3, items: 45, hasNext: true))");
}

TEST(PaginationValues, MetaWritesItsKeysInOrderWithoutHasMore)
{
    // hasMore is read into hasNext and written under that name. hasPrevious is derived from page
    // 2, and 20.0 is written as the integer 20.
    const PaginationMeta meta = PaginationMeta::fromJson(jsonObject(R"({"hasMore":true,"page":2,"limit":20.0})"));
    EXPECT_EQ(ordered_json::writeOrderedJson(meta.toJson()),
        R"({"page":2,"limit":20,"total":0,"totalPages":0,"hasNext":true,"hasPrevious":true})");
}

TEST(PaginationValues, LimitIsTheOneTolerantKey)
{
    struct Case
    {
        const char *json;
        qint64 limit;
    };
    // Whole numbers are taken as such or from text. A fraction, null or any other kind listed here
    // gives 0 without an error, whereas a text under page fails the read.
    const Case cases[] = {
        { R"({"limit":25})", 25 },
        { R"({"limit":"25"})", 25 },
        { R"({"limit":20.5})", 0 },
        { R"({"limit":true})", 0 },
        { R"({"limit":"x"})", 0 },
        { R"({"limit":null})", 0 },
        { R"({"limit":[]})", 0 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(PaginationMeta::fromJson(jsonObject(c.json)).limit, c.limit) << c.json;
}
