/*
 * Checks the enumerations whose wire words are matched exactly and whose readers return an empty
 * optional, not a fallback value, for a word they do not know. The first test pins chosen words
 * and refusals, and the second walks the enumerations from zero to their last value through toWire
 * and back. A caller therefore has to decide for itself what an unknown word means.
 */
#include "models/api_enums.h"

#include <gtest/gtest.h>

TEST(ApiEnums, WordsAreExactCapitals)
{
    EXPECT_EQ(statusFromWire(QStringLiteral("ACTIVE")), Status::ACTIVE);
    // The same word in small letters is refused, and so is an empty one; neither is turned into a
    // default status.
    EXPECT_EQ(statusFromWire(QStringLiteral("active")), std::nullopt);
    EXPECT_EQ(statusFromWire(QString()), std::nullopt);
    EXPECT_EQ(conversationSourceFromWire(QStringLiteral("SETUP_SESSION")), ConversationSource::SETUP_SESSION);
    EXPECT_EQ(toWire(ConversationSource::SETUP_SESSION), "SETUP_SESSION");
    EXPECT_EQ(contentTypeFromWire(QStringLiteral("LINK")), ContentType::LINK);
    // Content types and message types are separate word lists that overlap only in part: LINK
    // belongs to the first, LOCATION to the second, and neither reader accepts the other's word.
    EXPECT_EQ(messageTypeFromWire(QStringLiteral("LINK")), std::nullopt);
    EXPECT_EQ(messageTypeFromWire(QStringLiteral("LOCATION")), MessageType::LOCATION);
    EXPECT_EQ(contentTypeFromWire(QStringLiteral("LOCATION")), std::nullopt);

    // A missing key passes straight through as no value, so callers can hand over an optional
    // field without testing it first.
    EXPECT_EQ(statusFromWire(std::nullopt), std::nullopt);
    EXPECT_EQ(conversationSourceFromWire(std::nullopt), std::nullopt);
    EXPECT_EQ(messageDirectionFromWire(std::nullopt), std::nullopt);
    EXPECT_EQ(messageTypeFromWire(std::nullopt), std::nullopt);
    EXPECT_EQ(contentTypeFromWire(std::nullopt), std::nullopt);
    EXPECT_EQ(contentProcessingStatusFromWire(std::nullopt), std::nullopt);
}

// Every value's word reads back as that value, so no two values share a word
// and no word was mistyped in the tables.
TEST(ApiEnums, EveryValueRoundTrips)
{
    // The loops need values that run from 0 without gaps, and they stop at the enumerator named
    // here. A value added after it is not tested until the bound moves.
    for (int i = 0; i <= static_cast<int>(Status::FAILED); ++i)
        EXPECT_EQ(statusFromWire(toWire(static_cast<Status>(i))), static_cast<Status>(i));
    for (int i = 0; i <= static_cast<int>(ConversationSource::OTHERS); ++i)
        EXPECT_EQ(
            conversationSourceFromWire(toWire(static_cast<ConversationSource>(i))), static_cast<ConversationSource>(i));
    for (int i = 0; i <= static_cast<int>(MessageDirection::OUTBOUND); ++i)
        EXPECT_EQ(messageDirectionFromWire(toWire(static_cast<MessageDirection>(i))), static_cast<MessageDirection>(i));
    for (int i = 0; i <= static_cast<int>(MessageType::LOCATION); ++i)
        EXPECT_EQ(messageTypeFromWire(toWire(static_cast<MessageType>(i))), static_cast<MessageType>(i));
    for (int i = 0; i <= static_cast<int>(ContentType::OTHER); ++i)
        EXPECT_EQ(contentTypeFromWire(toWire(static_cast<ContentType>(i))), static_cast<ContentType>(i));
    for (int i = 0; i <= static_cast<int>(ContentProcessingStatus::PROCESSING_FAILED); ++i)
        EXPECT_EQ(contentProcessingStatusFromWire(toWire(static_cast<ContentProcessingStatus>(i))),
            static_cast<ContentProcessingStatus>(i));
    // The literals pin the spelling itself. A round trip compares a word only with its own reader,
    // so it passes for whatever word both sides agree on.
    EXPECT_EQ(toWire(ContentProcessingStatus::RELEVANCE_COMPUTED), "RELEVANCE_COMPUTED");
    EXPECT_EQ(toWire(ConversationSource::NEW_LINKEDIN_POST), "NEW_LINKEDIN_POST");
}
