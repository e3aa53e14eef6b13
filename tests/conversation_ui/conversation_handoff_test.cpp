#include "config/routing/location.h"
#include "pages/conversation/conversation_card.h"
#include "utils/conversation_handoff.h"

#include <gtest/gtest.h>

namespace {

TEST(ConversationHandoff, ReadsTheRouteExtra)
{
    Attachment first;
    first.fileName = QStringLiteral("a.pdf");
    Attachment second;
    second.fileName = QStringLiteral("b.png");
    ConversationHandoff handoff;
    handoff.prefillText = QStringLiteral("I'd like to add a goal — ");

    const ConversationHandoff same = ConversationHandoff::fromExtra(QVariant::fromValue(handoff));
    EXPECT_EQ(same.prefillText, handoff.prefillText);

    const ConversationHandoff fromList
        = ConversationHandoff::fromExtra(QVariant::fromValue(QList<Attachment> { first, second }));
    ASSERT_TRUE(fromList.attachments.has_value());
    EXPECT_EQ(fromList.attachments->size(), 2);
    EXPECT_FALSE(fromList.screenSnapshot.has_value());
    EXPECT_FALSE(fromList.prefillText.has_value());

    for (const QVariant &other : { QVariant(QStringLiteral("text")), QVariant(QVariantList { 1, 2 }), QVariant() }) {
        const ConversationHandoff none = ConversationHandoff::fromExtra(other);
        EXPECT_FALSE(none.attachments || none.screenSnapshot || none.prefillText);
    }
}

TEST(ConversationHandoff, AQueryArrivesAsTyped)
{
    for (const QString &text :
        { QStringLiteral("1+1 = 2 & ü?"), QStringLiteral("a b&c"), QStringLiteral("#tag=%20") }) {
        const Location location = Location::parse(newConversationLocation(text));
        EXPECT_EQ(location.path, QStringLiteral("/conversation/new"));
        EXPECT_EQ(location.queryValue(QStringLiteral("query")), text);
    }
    EXPECT_EQ(newConversationLocation(QStringLiteral("a b&c")), QStringLiteral("/conversation/new?query=a+b%26c"));
}

TEST(ConversationCard, SourceAssets)
{
    struct Case
    {
        ConversationSource source;
        std::optional<QString> asset;
    };
    const Case cases[] = {
        { ConversationSource::USER_INITIATED, QStringLiteral("assets/icons/conversation.svg") },
        { ConversationSource::NEW_EVENT, QStringLiteral("assets/icons/calendar.svg") },
        { ConversationSource::SETUP_SESSION, std::nullopt },
        { ConversationSource::CONTENT_PROPOSAL, std::nullopt },
        { ConversationSource::OTHERS, std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(conversationSourceAsset(c.source), c.asset) << toWire(c.source).toStdString();
    const auto linkedIn = conversationSourceAsset(ConversationSource::NEW_LINKEDIN_POST);
    ASSERT_TRUE(linkedIn.has_value());
    EXPECT_TRUE(linkedIn->contains(QStringLiteral("linkedin")));
}

} // namespace
