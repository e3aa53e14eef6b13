// The substep renderer registry: its words, the card behind each, what each
// card reports, and the placeholder that stands in for a missing card.
#include "kit/kit_test_support.h"
#include "message_capture.h"
#include "services/http/dio_client.h"
#include "substep_card_support.h"
#include "widgets/goals/onboarding_goal_proposal_card.h"
#include "widgets/onboarding/substeps/api_key_paste_card.h"
#include "widgets/onboarding/substeps/file_upload_card.h"
#include "widgets/onboarding/substeps/oauth_substep_card.h"
#include "widgets/onboarding/substeps/select_substep_cards.h"
#include "widgets/onboarding/substeps/strategy_proposal_substep_card.h"
#include "widgets/onboarding/substeps/substep_renderer_registry.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <typeinfo>

namespace {

// One row ties a wire word to its enum value and its printed name. The word round trip and the
// card-building test both walk these rows, so one row feeds both.
struct WordCase
{
    const char *word;
    SubstepAnswerType type;
    // The same text ends up in the placeholder's message, so a change here also changes what that
    // card reports.
    const char *printed;
};

// A new answer type needs a row here, or neither loop reaches it. The order is free: it starts
// with single-select, while the registry's own table starts with multi-select.
const WordCase kWords[] = {
    { "single-select", SubstepAnswerType::singleSelect, "SubstepAnswerType.singleSelect" },
    { "multi-select", SubstepAnswerType::multiSelect, "SubstepAnswerType.multiSelect" },
    { "text", SubstepAnswerType::text, "SubstepAnswerType.text" },
    { "oauth", SubstepAnswerType::oauth, "SubstepAnswerType.oauth" },
    { "file-upload", SubstepAnswerType::fileUpload, "SubstepAnswerType.fileUpload" },
    { "api-key-paste", SubstepAnswerType::apiKeyPaste, "SubstepAnswerType.apiKeyPaste" },
    { "goal-proposal", SubstepAnswerType::goalProposal, "SubstepAnswerType.goalProposal" },
    { "strategy-proposal", SubstepAnswerType::strategyProposal, "SubstepAnswerType.strategyProposal" },
};

} // namespace

// Each row is checked in both directions, so a word that reads correctly but writes back
// differently still fails.
TEST(SubstepAnswerType, ReadsAndWritesTheEightWords)
{
    for (const WordCase &c : kWords) {
        EXPECT_EQ(SubstepAnswerTypeX::fromWire(c.word), c.type) << c.word;
        EXPECT_EQ(SubstepAnswerTypeX::toWire(c.type), c.word);
        EXPECT_EQ(SubstepAnswerTypeX::printed(c.type), c.printed);
    }
}

TEST(SubstepAnswerType, RefusesEveryOtherFormQuotingItAsReceived)
{
    // The near misses cover capitals, outer spaces, other separators, the enum's own spelling, an
    // empty word and a cut-off one. Matching is therefore exact, with no trimming or case folding.
    for (const char *word :
        { "Text", "TEXT", " text", "text ", "single_select", "singleSelect", "", "goal proposal", "api-key" }) {
        // A plain try block is used because the message is compared too. Reaching the line after
        // the call means nothing was thrown, and ADD_FAILURE records that and lets the remaining
        // words run.
        try {
            (void)SubstepAnswerTypeX::fromWire(QString::fromUtf8(word));
            ADD_FAILURE() << "accepted '" << word << "'";
        } catch (const std::invalid_argument &error) {
            // The word must come back unaltered: " text" has to appear with its leading space
            // inside the quotes. The message holds a non-ASCII dash, so what() is decoded as UTF-8
            // before comparing.
            EXPECT_EQ(QString::fromUtf8(error.what()),
                QStringLiteral("Unknown answerType \"") + QString::fromUtf8(word)
                    + QStringLiteral("\" \u2014 extend `SubstepAnswerType` and update `SubstepRendererRegistry`."));
        }
    }
}

class SubstepRegistryTest : public KitTest
{
protected:
    void SetUp() override
    {
        // The override replaces the base SetUp, so it has to be called by hand. Animations are
        // switched off after it, which gives this setting the last word.
        KitTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
    }
};

TEST_F(SubstepRegistryTest, HoldsOneRendererPerTypeInItsOrder)
{
    QList<SubstepAnswerType> order;
    for (const auto &entry : SubstepRendererRegistry::table())
        order << entry.first;
    // Comparing whole lists catches a missing type, a duplicate and a changed order in one check.
    EXPECT_EQ(order,
        (QList<SubstepAnswerType> { SubstepAnswerType::multiSelect, SubstepAnswerType::singleSelect,
            SubstepAnswerType::text, SubstepAnswerType::oauth, SubstepAnswerType::fileUpload,
            SubstepAnswerType::apiKeyPaste, SubstepAnswerType::goalProposal, SubstepAnswerType::strategyProposal }));
    // Made once: the same table on every call.
    EXPECT_EQ(&SubstepRendererRegistry::table(), &SubstepRendererRegistry::table());
}

// The card of each type holds the very descriptor and callback it was built with.
template<typename Card> void expectCard(QWidget *built, const SubstepDescriptor &descriptor, int *calls)
{
    // The cast yields null for a card of another class, and the assertion then leaves this helper
    // before the pointer is used. It does not end the calling test, which goes on to the next row.
    auto *card = qobject_cast<Card *>(built);
    ASSERT_NE(card, nullptr) << typeid(Card).name();
    EXPECT_EQ(card->descriptor().moduleId, descriptor.moduleId);
    EXPECT_EQ(card->descriptor().substepId, descriptor.substepId);
    EXPECT_EQ(card->descriptor().config, descriptor.config);
    EXPECT_EQ(card->descriptor().answerType, descriptor.answerType);
    // The counter is shared by the whole loop, so only the difference counts. When the oauth card
    // is checked, three earlier commits have left it at 3 and it must become 4.
    const int before = *calls;
    card->onCommit()(SubstepResult { OrderedJson::object() });
    EXPECT_EQ(*calls, before + 1) << typeid(Card).name();
}

TEST_F(SubstepRegistryTest, BuildsTheCardOfEachTypeWithWhatItWasGiven)
{
    int calls = 0;
    // The callback holds a reference to the counter, so the counter is declared first and outlives
    // each card built in the loop.
    const auto onCommit = [&calls](const SubstepResult &) { ++calls; };
    const QJsonObject config { { "question", "Pick one" }, { "options", QJsonArray { "a", "b" } } };
    for (const WordCase &c : kWords) {
        const SubstepDescriptor descriptor = descriptorFor(c.type, config, QStringLiteral("sub-") + c.word);
        // The returned raw pointer is owned here, so each card is deleted before the next row is
        // built.
        std::unique_ptr<QWidget> built(SubstepRendererRegistry::build(DioClient::instance(), descriptor, onCommit));
        ASSERT_NE(built, nullptr) << c.word;
        // There is no default branch, which lets a compiler with switch warnings point out an enum
        // value that has no case.
        switch (c.type) {
        case SubstepAnswerType::singleSelect:
            expectCard<SingleSelectCard>(built.get(), descriptor, &calls);
            break;
        case SubstepAnswerType::multiSelect:
            expectCard<MultiSelectCard>(built.get(), descriptor, &calls);
            break;
        case SubstepAnswerType::text:
            expectCard<TextEditCard>(built.get(), descriptor, &calls);
            break;
        case SubstepAnswerType::oauth:
            expectCard<OauthSubstepCard>(built.get(), descriptor, &calls);
            break;
        case SubstepAnswerType::fileUpload:
            expectCard<FileUploadCard>(built.get(), descriptor, &calls);
            break;
        case SubstepAnswerType::apiKeyPaste:
            expectCard<ApiKeyPasteCard>(built.get(), descriptor, &calls);
            break;
        case SubstepAnswerType::goalProposal:
            // Only the class is checked for this type; no commit is made, so the counter stays as
            // it was.
            EXPECT_NE(qobject_cast<OnboardingGoalProposalCard *>(built.get()), nullptr);
            break;
        case SubstepAnswerType::strategyProposal:
            expectCard<StrategyProposalSubstepCard>(built.get(), descriptor, &calls);
            break;
        }
    }
}

TEST_F(SubstepRegistryTest, APlaceholderDrawsItsMessageInsteadOfThrowing)
{
    // A type the table does not know, as a newly added value would be.
    const auto unknown = static_cast<SubstepAnswerType>(99);
    // With no name for the value, the message falls back to its number, giving
    // "SubstepAnswerType.99".
    std::unique_ptr<QWidget> built(SubstepRendererRegistry::build(
        DioClient::instance(), descriptorFor(unknown, {}, "brand-voice"), [](const SubstepResult &) {}));
    auto *placeholder = qobject_cast<UnimplementedSubstepCard *>(built.get());
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(
        placeholder->message(), "No renderer registered for answerType=SubstepAnswerType.99 (substep=brand-voice).");

    // This type does have a renderer, yet the placeholder built directly still reports it as
    // missing: the message comes from the two arguments, not from a table lookup.
    UnimplementedSubstepCard known(SubstepAnswerType::fileUpload, "upload-logo");
    EXPECT_EQ(
        known.message(), "No renderer registered for answerType=SubstepAnswerType.fileUpload (substep=upload-logo).");
    known.resize(400, 64);
    // Capture starts after the card is built and before it is first drawn, so the one expected
    // line has to come from painting.
    testsupport::MessageCapture capture;
    // Drawn twice: painting never throws, and the line is logged once.
    EXPECT_NO_THROW({
        const QImage first = known.grab().toImage();
        const QImage second = known.grab().toImage();
        EXPECT_FALSE(first.isNull());
        EXPECT_FALSE(second.isNull());
    });
    int logged = 0;
    // Lines are matched by content, so a prefix added by the logger does no harm. Two grabs must
    // still add up to 1.
    for (const QString &line : capture.lines())
        logged += line.contains(known.message()) ? 1 : 0;
    EXPECT_EQ(logged, 1);
}
