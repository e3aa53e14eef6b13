/*
 * These tests hand JSON text to the question card and broadcast approval parsers and check which
 * of three outcomes follows. A missing required key or an unknown kind word gives no payload, a
 * wrongly typed scalar throws JsonShapeError, and an incomplete list element or preview is dropped
 * while the rest survives. The enum tests then compare kind values with their wire words in both
 * directions.
 */
#include "json_text.h"
#include "models/chat_substrate_contract/broadcast_batch_approval.h"
#include "models/chat_substrate_contract/question_card.h"
#include "wire_word_checks.h"

#include <gtest/gtest.h>

TEST(QuestionCard, ParsesKindsOptionsAndBounds)
{
    // Of the three options only the last survives. The bare string is not an object and the sms
    // entry has no label, so neither becomes an option. The second "email" is therefore not a
    // duplicate by the time the list is built.
    const auto card = QuestionCardPayloadV1::fromJson(object(R"({"question": "Which channels?", "kind": "multi_select",
        "options": ["email", {"value": "sms"}, {"value": "email", "label": "E-mail", "description": "d"}],
        "minSelections": 2.9, "maxSelections": 1, "allowFreeText": true})"));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->kind, QuestionCardKind::multiSelect);
    EXPECT_EQ(card->options, (QList<QuestionCardOption> { { "email", "E-mail" } }));
    // Fractions are cut off, not rounded: 2.9 becomes 2.
    EXPECT_EQ(card->minSelections, 2);
    // The bounds are read independently. A maximum of 1 below the minimum of 2 is kept as sent, so
    // code using the card can't assume that min <= max.
    EXPECT_EQ(card->maxSelections, 1);
    EXPECT_TRUE(card->allowFreeText);

    struct Case
    {
        const char *kind;
        std::optional<QuestionCardKind> expected;
    };
    // Matching is exact in case and punctuation. Only the underscore spelling of multi_select is
    // known, and the near misses give nullopt instead of a default kind.
    const Case kinds[] = { { "multi_select", QuestionCardKind::multiSelect }, { "radio", QuestionCardKind::radio },
        { "prose", QuestionCardKind::prose }, { "confirmation", QuestionCardKind::confirmation },
        { "multiSelect", std::nullopt }, { "multi-select", std::nullopt }, { "Radio", std::nullopt } };
    for (const Case &c : kinds)
        EXPECT_EQ(questionCardKindFromWire(QString::fromLatin1(c.kind)), c.expected) << c.kind;
}

TEST(QuestionCard, KindWordsBothWaysAndDebugNames)
{
    // The last argument is what an unknown word must turn into, here nullopt. The lambda is needed
    // because toWire is overloaded across enums and can't be passed by bare name as easily.
    expectWireWords<QuestionCardKind>(
        { { QuestionCardKind::multiSelect, "multi_select" }, { QuestionCardKind::radio, "radio" },
            { QuestionCardKind::prose, "prose" }, { QuestionCardKind::confirmation, "confirmation" } },
        [](QuestionCardKind kind) { return toWire(kind); }, questionCardKindFromWire, { "multiSelect", "Prose" },
        std::nullopt);
    EXPECT_EQ(debugName(QuestionCardKind::multiSelect), "QuestionCardKind.multiSelect");
    EXPECT_EQ(debugName(QuestionCardKind::confirmation), "QuestionCardKind.confirmation");
}

TEST(QuestionCard, FreeTextNeedsALiteralTrueAndBadShapes)
{
    // Each value replaces %1 without added quotes, so "true" arrives as JSON text and 1 as a
    // number. Neither throws, unlike a mistyped minSelections; the flag just stays false.
    for (const char *value : { R"("true")", "1", "null", "false" }) {
        const QString json
            = QStringLiteral(R"({"question": "q", "kind": "prose", "allowFreeText": %1})").arg(QLatin1String(value));
        const auto card = QuestionCardPayloadV1::fromJson(object(json.toUtf8().constData()));
        ASSERT_TRUE(card) << value;
        EXPECT_FALSE(card->allowFreeText) << value;
    }
    EXPECT_FALSE(QuestionCardPayloadV1::fromJson(object(R"({"kind": "radio"})")));
    EXPECT_FALSE(QuestionCardPayloadV1::fromJson(object(R"({"question": "q", "kind": "slider"})")));
    // An options value that is an object counts as an empty list, and the card is still produced.
    EXPECT_TRUE(QuestionCardPayloadV1::fromJson(object(R"({"question": "q", "kind": "radio", "options": {}})"))
                    ->options.isEmpty());
    // Here the key is present with the wrong type, which throws. The same question key left out,
    // as above, only gives no card. A mistyped label throws too, although an option without a
    // label is merely dropped.
    for (const char *bad :
        { R"({"question": 1, "kind": "radio"})", R"({"question": "q", "kind": "radio", "minSelections": "1"})",
            R"({"question": "q", "kind": "radio", "options": [{"value": "v", "label": 2}]})" })
        EXPECT_THROW(QuestionCardPayloadV1::fromJson(object(bad)), JsonShapeError) << bad;
}

TEST(QuestionCardResolution, KeepsTextValuesAndOptionalAnswers)
{
    // The number 5 is dropped from the list, not turned into "5".
    const auto resolution = QuestionCardResolutionPayload::fromJson(object(R"({"selectedValues": ["a", 5]})"));
    EXPECT_EQ(resolution.selectedValues, QStringList { "a" });
    EXPECT_FALSE(resolution.confirmed);
    EXPECT_FALSE(resolution.freeText);
    // Absent and empty are different answers. The empty text and the false must come back as set
    // values, while the first resolution above has neither.
    const auto answered = QuestionCardResolutionPayload::fromJson(object(R"({"freeText": "", "confirmed": false})"));
    EXPECT_EQ(answered.freeText, "");
    EXPECT_EQ(answered.confirmed, false);
    EXPECT_THROW(QuestionCardResolutionPayload::fromJson(object(R"({"confirmed": "yes"})")), JsonShapeError);
}

TEST(BroadcastBatchApproval, ParsesTheBatch)
{
    // The email channel lacks a mode and is left out of the summary. In the preview media, the
    // entry with just a url and the number 3 go the same way, which leaves one item.
    const auto batch = BroadcastBatchApprovalPayloadV1::fromJson(object(R"({"sagaId": "saga-1", "title": "Spring promo",
        "totalPosts": 12.0, "reviewState": "AWAITING_REVIEW",
        "channelSummary": [{"platform": "whatsapp", "count": 8, "mode": "bulk"}, {"platform": "email", "count": 4}],
        "singleItemPreview": {"platform": "email", "text": "Hello", "targetLabel": "Ana",
                              "media": [{"type": "image", "url": "https://cdn.example/a.jpg", "name": "a"}, {"url": "u"}, 3]}})"));
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->totalPosts, 12);
    // The batch sends no flaggedCount, so this is the default.
    EXPECT_EQ(batch->flaggedCount, 0);
    EXPECT_EQ(batch->channelSummary, (QList<BroadcastChannelSummary> { { "whatsapp", 8 } }));
    ASSERT_TRUE(batch->singleItemPreview);
    ASSERT_EQ(batch->singleItemPreview->media.size(), 1);
    EXPECT_EQ(batch->singleItemPreview->media[0].url, "https://cdn.example/a.jpg");
    EXPECT_EQ(batch->reviewState, "AWAITING_REVIEW");
}

TEST(BroadcastBatchApproval, RequiredKeysPreviewShapesAndListPayloads)
{
    EXPECT_FALSE(
        BroadcastBatchApprovalPayloadV1::fromJson(object(R"({"sagaId": "s", "title": "t", "totalPosts": 1})")));
    const char *base
        = R"({"sagaId": "s", "title": "t", "totalPosts": 1, "reviewState": "HELD_FOR_LEGAL", "singleItemPreview": %1})";
    // A list, a preview without text and a null all cost the batch its preview but not the batch
    // itself. The review state is kept as plain text, so a word such as HELD_FOR_LEGAL passes
    // through.
    for (const char *preview : { "[]", R"({"platform": "x"})", "null" }) {
        const QString json = QString::fromLatin1(base).arg(QLatin1String(preview));
        const auto batch = BroadcastBatchApprovalPayloadV1::fromJson(object(json.toUtf8().constData()));
        ASSERT_TRUE(batch) << preview;
        EXPECT_FALSE(batch->singleItemPreview) << preview;
        EXPECT_EQ(batch->reviewState, "HELD_FOR_LEGAL");
    }
    const auto noMedia = BroadcastSingleItemPreview::fromJson(object(R"({"platform": "x", "text": "t"})"));
    ASSERT_TRUE(noMedia);
    EXPECT_TRUE(noMedia->media.isEmpty());

    const QJsonObject one = object(R"({"sagaId": "s", "title": "t", "totalPosts": 1, "reviewState": "COMPLETED"})");
    EXPECT_TRUE(BroadcastBatchApprovalPayloadV1::fromPayload(one));
    // For a list payload the first element decides. [one, 5] parses, while [5, one] gives nothing,
    // because the search does not move on to a later usable object.
    EXPECT_TRUE(BroadcastBatchApprovalPayloadV1::fromPayload(QJsonArray { one, 5 }));
    EXPECT_FALSE(BroadcastBatchApprovalPayloadV1::fromPayload(QJsonArray { 5, one }));
    EXPECT_FALSE(BroadcastBatchApprovalPayloadV1::fromPayload(QJsonArray {}));

    // Numbers sent as text are not converted: "12" throws at the top level, and so does "1" inside
    // a channel entry.
    for (const char *bad : { R"({"sagaId": "s", "title": "t", "totalPosts": "12", "reviewState": "r"})",
             R"({"sagaId": "s", "title": "t", "totalPosts": 1, "reviewState": "r", "flaggedCount": "2"})",
             R"({"sagaId": "s", "title": "t", "totalPosts": 1, "reviewState": "r",
                                "channelSummary": [{"platform": "x", "count": "1", "mode": "m"}]})" })
        EXPECT_THROW(BroadcastBatchApprovalPayloadV1::fromJson(object(bad)), JsonShapeError) << bad;
}
