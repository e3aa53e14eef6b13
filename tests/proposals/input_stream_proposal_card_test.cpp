// The input-stream card: the kind chip says what approving sends, and a
// cadence that no schedule can run on is never sent.
#include "widgets/proposals/input_stream_proposal_card.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QJsonArray>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
// Entries in extra are inserted last and replace defaults of the same name. With no cadence the
// key is left out altogether. The result of fromJson is dereferenced unchecked, so callers must
// pass specs that can be read.
InputStreamProposal stream(const QString &kind, std::optional<qint64> cadence, const QJsonObject &extra = {})
{
    QJsonObject spec { { "name", "Mentions" }, { "source", "quillmoth" }, { "provider", "twitter" }, { "kind", kind } };
    if (cadence)
        spec.insert("cadenceMinutes", double(*cadence));
    for (auto it = extra.begin(); it != extra.end(); ++it)
        spec.insert(it.key(), it.value());
    return *InputStreamProposal::fromJson(QJsonObject { { "spec", spec } });
}
} // namespace

TEST(InputStreamProposalCard, ChipFollowsWhatApprovingSends)
{
    struct Case
    {
        const char *name;
        QString kind;
        std::optional<qint64> proposed;
        QString typed;
        std::optional<qint64> sent;
        QString chip;
    };
    // The chip picks the largest unit that divides evenly: 2880 minutes are 2 days, 120 are 2
    // hours, but 90 stay "90 min". Text that is no positive number falls back to the proposed
    // cadence, as does one with twenty digits, which exceeds 64 bits. A webhook keeps its 45
    // whatever the field says.
    const QList<Case> cases {
        { "as proposed", "poll", 120, "120", 120, "Check every 2 hours" },
        { "a day", "poll", 1440, "1440", 1440, "Check every day" },
        { "typed", "poll", 120, "360", 360, "Check every 6 hours" },
        { "tiny", "poll", 120, " 3 ", 3, "Check every 3 min" },
        { "letters", "poll", 120, "abc", 120, "Check every 2 hours" },
        { "cleared, none proposed", "POLL", std::nullopt, "", std::nullopt, "Check on a cadence" },
        { "zero", "poll", 90, "0", 90, "Check every 90 min" },
        { "negative", "poll", 90, "-30", 90, "Check every 90 min" },
        { "huge", "poll", 90, "99999999999999999999", 90, "Check every 90 min" },
        { "webhook ignores the field", "webhook", 45, "5", 45, "Push when ready" },
        { "unknown kind is poll", "sometimes", 2880, "2880", 2880, "Check every 2 days" },
    };
    for (const Case &c : cases) {
        InputStreamProposalCard card(stream(c.kind, c.proposed));
        card.setEditing(true);
        // Without its validator the field can hold letters, signs and oversized numbers, so the
        // composing step itself has to cope with them.
        card.cadenceField()->lineEdit()->setValidator(nullptr);
        card.cadenceField()->setText(c.typed);
        EXPECT_EQ(card.composeEditedSpec().cadenceMinutes, c.sent) << c.name;
        // Chip and composed cadence are checked after the same typing, as the chip must not
        // promise an interval other than the one sent.
        EXPECT_EQ(card.kindChipText(), c.chip) << c.name;
    }
}

TEST(InputStreamProposalCard, FieldsPerKindAndFallbacks)
{
    // A webhook offers aggregation where a poll has a cadence. This spec already names a subject
    // and lists no subjectId field; the poll below names none and lists it even in read mode.
    InputStreamProposalCard webhook(stream("webhook", 10, QJsonObject { { "subjectId", "s-1" } }));
    webhook.setEditing(true);
    EXPECT_EQ(webhook.shell()->fieldKeys(), QStringList({ "name", "source", "kind", "aggregation" }));
    InputStreamProposalCard poll(stream("poll", 60));
    // Reading leaves out the name and the cadence; editing brings both back.
    EXPECT_EQ(poll.shell()->fieldKeys(), QStringList({ "source", "kind", "subjectId" }));
    poll.setEditing(true);
    EXPECT_EQ(poll.shell()->fieldKeys(), QStringList({ "name", "source", "kind", "cadenceMinutes", "subjectId" }));

    using Mode = std::optional<InputStreamWebhookMode>;
    // Real-time ignores the 30 minutes passed along.
    EXPECT_EQ(InputStreamProposalCard::aggregationText(Mode(InputStreamWebhookMode::Realtime), 30),
        "Real-time — every event evaluated the moment it lands.");
    EXPECT_EQ(InputStreamProposalCard::aggregationText(Mode(InputStreamWebhookMode::Aggregated), 30),
        "Batched every 30 min.");
    // With no mode the text is that of batching, and with no minutes it uses 10.
    EXPECT_EQ(
        InputStreamProposalCard::aggregationText(std::nullopt, std::nullopt), "Batched every 10 min (Tavo default).");

    // Numbers where texts belong are read as their text; a numeric id stays one id.
    const InputStreamProposal odd = *InputStreamProposal::fromJson(QJsonObject { { "spec",
        QJsonObject { { "name", 42 }, { "source", QJsonArray { "a" } }, { "provider", "myspace" },
            { "cadenceMinutes", 12.9 } } } });
    EXPECT_EQ(odd.spec.name, "42");
    EXPECT_EQ(odd.spec.source, "[\"a\"]");
    // An unknown provider falls back to the generic webhook instead of making the proposal
    // unreadable.
    EXPECT_EQ(odd.spec.provider, InputStreamProvider::WebhookGeneric);
    // The fraction is cut off, not rounded: 12.9 gives 12, not 13.
    EXPECT_EQ(odd.spec.cadenceMinutes, 12);
    // A spec that is no map yields no proposal at all, rather than one filled with defaults.
    EXPECT_FALSE(InputStreamProposal::fromJson(QJsonObject { { "spec", "x" } }));
    EXPECT_EQ(proposal_fields::updateBadgeText(std::nullopt, "stream"),
        "I found this stream already — I'll update it in place.");
}
