// The source-adapter prerequisite: candidate order and choice, its labels and
// sentences, and what approving sends.
#include "async_wait.h"
#include "proposals/test_gate.h"
#include "recording_ui_seams.h"
#include "widgets/proposals/source_adapter_prerequisite_card.h"

#include <QJsonArray>
#include <QTimer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
// Builds source-adapter cards from JSON payloads and checks the candidate order, the texts derived
// from the adapter kind and the payload composed on approval. The helper makes one candidate entry
// and leaves the confidence key out when the argument is null, so an unscored candidate differs
// from a low-scored one. The last test gives the card a connect function that waits on a TestGate,
// so two taps can overlap on one thread.
QJsonObject candidate(const QString &id, const QJsonValue &confidence = QJsonValue())
{
    QJsonObject json { { "id", id }, { "label", "Label " + id } };
    if (!confidence.isNull())
        json.insert("confidence", confidence);
    return json;
}
} // namespace

TEST(SourceAdapterPrerequisiteCard, CandidatesAndChoice)
{
    struct Case
    {
        const char *name;
        QJsonArray candidates;
        QStringList order;
        bool bestMatch;
    };
    // Scored candidates come first, highest confidence leading, and unscored ones follow in their
    // given order: 0.9, 0.4, then b. In the last row the bare string, the empty id and the entry
    // without a label are dropped. Candidate a stays, but its confidence "high" is not a number,
    // so it counts as unscored and b leads with 0.2.
    const QList<Case> cases {
        { "by confidence", { candidate("a", 0.4), candidate("b"), candidate("c", 0.9) }, { "c", "a", "b" }, true },
        { "none has one", { candidate("a"), candidate("b") }, { "a", "b" }, false },
        { "bad entries dropped",
            { "x", candidate("", 1), QJsonObject { { "id", "n" } }, candidate("a", "high"), candidate("b", 0.2) },
            { "b", "a" }, true },
    };
    for (const Case &c : cases) {
        SourceAdapterPrerequisiteCard card(
            QJsonObject { { "adapterKind", "erp_query" }, { "candidates", c.candidates } });
        QStringList ids;
        for (const auto &cand : card.candidates())
            ids << cand.id;
        EXPECT_EQ(ids, c.order) << c.name;
        EXPECT_EQ(card.showsBestMatch(), c.bestMatch) << c.name;
        // With no pick made, the first candidate after sorting is already the selected one, so
        // approving an untouched card sends it.
        EXPECT_EQ(QString::fromStdString(card.composeEditedPayload()["selectedCandidateId"]), c.order.first())
            << c.name;
    }
    SourceAdapterPrerequisiteCard card(QJsonObject {
        { "adapterKind", "erp_query" }, { "candidates", QJsonArray { candidate("a"), candidate("b") } } });
    card.selectCandidate("b");
    // Comparing the whole dump also catches any extra key in the payload.
    EXPECT_EQ(card.composeEditedPayload().dump(), R"({"adapterKind":"erp_query","selectedCandidateId":"b"})");
    EXPECT_EQ(SourceAdapterPrerequisiteCard(QJsonObject {}).composeEditedPayload().dump(), "{}");
    EXPECT_FALSE(SourceAdapterPrerequisiteCard(QJsonValue(3)).canApprove());
}

TEST(SourceAdapterPrerequisiteCard, LabelsAndSentences)
{
    struct Case
    {
        QJsonObject payload;
        QString chip, headline, button;
    };
    // The kind is matched without regard to case, so "CONNECTION" acts like "connection". The
    // intent is worked into the sentence in lower case and without its end mark: "Track Reviews!"
    // becomes "To track reviews". An unfamiliar kind is turned into title words, and a kind that
    // is not a string falls back to "Source".
    const QList<Case> cases {
        { { { "adapterKind", "connection" }, { "channelLabel", "LinkedIn" } }, "LinkedIn",
            "I need your LinkedIn account connected to do this.", "Connect LinkedIn to enable this" },
        { { { "adapterKind", "CONNECTION" }, { "sourceIntent", "Track Reviews!" } }, "Account",
            "To track reviews, I need your account connected.", "Connect an account to enable this" },
        { { { "adapterKind", "operator_csv" } }, "CSV upload", "I need a source to feed this",
            "Connect CSV upload to enable this" },
        { { { "adapterKind", "inventory_feed" } }, "Inventory Feed", "I need a source to feed this",
            "Connect Inventory Feed to enable this" },
        { { { "adapterKind", 5 } }, "Source", "I need a source to feed this", "Connect Source to enable this" },
    };
    for (const Case &c : cases) {
        SourceAdapterPrerequisiteCard card(c.payload);
        EXPECT_EQ(card.chipText(), c.chip);
        EXPECT_EQ(card.headline(), c.headline);
        EXPECT_EQ(card.connectText(), c.button);
    }
}

TEST(SourceAdapterPrerequisiteCard, ConnectsOnceAndFallsBackToSettings)
{
    // The card is never handed this navigator, yet the pushed route is read from it, so it has to
    // exist before the tap.
    RecordingNavigator navigator;
    SourceAdapterPrerequisiteCard unresolvable(QJsonObject { { "adapterKind", "connection" } });
    testsupport::await(unresolvable.handleConnectTap());
    EXPECT_EQ(navigator.pushed, QStringList { "/settings/accounts" });

    TestGate gate;
    SourceAdapterPrerequisiteCard card(QJsonObject { { "adapterKind", "connection" }, { "channelLabel", "Reddit" } },
        [&gate](QWidget *, OAuthConnectTarget) -> QCoro::Task<InPlaceConnectResult> {
            // The gate is passed as a parameter because a coroutine copies its parameters into its
            // frame. A capture would live in this temporary lambda, which is gone by the time the
            // coroutine resumes.
            return [](TestGate *g) -> QCoro::Task<InPlaceConnectResult> {
                co_return static_cast<InPlaceConnectResult>(co_await waitForGate(g));
            }(&gate);
        });
    // The task starts running at the call and stops at the gate, so the first connect is still
    // pending when the second tap arrives.
    QCoro::Task<void> first = card.handleConnectTap();
    // This tap has to finish while the gate is still closed; if it waited for the first connect,
    // nothing would release it here.
    testsupport::await(card.handleConnectTap());
    EXPECT_EQ(gate.started, 1);
    EXPECT_EQ(card.connectText(), "Connecting Reddit…");
    // The release is queued so that it fires from inside the event loop that the await below runs.
    QTimer::singleShot(0, &gate, [&gate] { emit gate.released(int(InPlaceConnectResult::success)); });
    testsupport::await(std::move(first));
    EXPECT_EQ(card.connectText(), "Reddit connected");
}
