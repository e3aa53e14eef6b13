// The connection prerequisite card: labels, what it sends, where a connection
// URL may lead, and one connection at a time however it is started.
#include "async_wait.h"
#include "proposals/test_gate.h"
#include "recording_ui_seams.h"
#include "theme/ui/button.h"
#include "widgets/proposals/connection_prerequisite_card.h"

#include <QJsonObject>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using ConnectGate = TestGate;

// Suspends until the test emits the gate's released signal, then hands that number back as the
// connection result. The test thus decides both when a connection ends and how.
QCoro::Task<InPlaceConnectResult> gatedConnect(TestGate *gate)
{
    const int result = co_await waitForGate(gate);
    co_return static_cast<InPlaceConnectResult>(result);
}

// The lambda keeps the bare gate pointer, so the gate must outlive any connection the card starts.
// The parent widget and the target are ignored: whatever provider the card names, the outcome
// comes from the gate.
ConnectionPrerequisiteCard::Connector connectorFor(ConnectGate *gate)
{
    return [gate](QWidget *, OAuthConnectTarget) { return gatedConnect(gate); };
}

} // namespace

TEST(ConnectionPrerequisiteCard, ProviderLabels)
{
    // Letter case of a known provider does not matter, and an unlisted look such as
    // "google_calendar" becomes spaced, capitalised words. An empty provider and the word
    // "connection" get neutral phrases, and markup comes back unchanged as plain characters.
    const QList<std::pair<QString, QString>> cases { { "LinkedIn", "LinkedIn" }, { "LINKEDIN", "LinkedIn" },
        { "google_calendar", "Google Calendar" }, { "", "this vendor" }, { "connection", "this account" },
        { "meta_ads", "Meta Ads" }, { "<b>x</b>", "<b>x</b>" } };
    for (const auto &[provider, label] : cases)
        EXPECT_EQ(ConnectionPrerequisiteCard::providerLabel(provider), label);
}

TEST(ConnectionPrerequisiteCard, ComposesTheTrimmedProviderAndReadsBadPayloadsLeniently)
{
    // The composed payload is compared as dumped text, so key order counts as well as content:
    // provider stays ahead of oauthInitiateUrl, and a blank URL leaves its key out altogether.
    struct Case
    {
        const char *name;
        QJsonValue payload;
        std::string sent;
        bool approvable;
    };
    // The last two cases compose the same empty provider but differ in approval. A map with a
    // provider of 7 can still be approved, while a payload that is no map cannot, so the shape of
    // the payload decides and not the provider text.
    const QList<Case> cases {
        { "blank url", QJsonObject { { "provider", " youtube " }, { "oauthInitiateUrl", "  " } },
            R"({"provider":"youtube"})", true },
        { "url kept", QJsonObject { { "provider", "x" }, { "oauthInitiateUrl", " /connect " } },
            R"({"provider":"x","oauthInitiateUrl":"/connect"})", true },
        { "non-text provider", QJsonObject { { "provider", 7 }, { "reason", QJsonObject {} } }, R"({"provider":""})",
            true },
        { "not a map", QJsonValue("x"), R"({"provider":""})", false },
    };
    for (const Case &c : cases) {
        ConnectionPrerequisiteCard card(c.payload);
        EXPECT_EQ(card.composeEditedPayload().dump(), c.sent) << c.name;
        EXPECT_EQ(card.canApprove(), c.approvable) << c.name;
    }
    ConnectionPrerequisiteCard blankReason(QJsonObject { { "provider", "x" }, { "reason", "   " } });
    EXPECT_FALSE(blankReason.showsReason());
}

TEST(ConnectionPrerequisiteCard, OpensOnlyInAppRoutesAndHttpsPagesWithAHost)
{
    struct Case
    {
        const char *name;
        QString url;
        bool openerSucceeds;
        QStringList pushed;
        QStringList opened;
    };
    // Whatever is neither an in-app path nor https with a host ends at /settings/accounts.
    // "//evil.example.org/x" starts with a slash like a route but names another host, and "httpx"
    // would pass a bare prefix check. In "browser failed" both lists are filled, since the opener
    // is tried before the fallback.
    const QList<Case> cases {
        { "in-app route", "/settings/x", true, { "/settings/x" }, {} },
        { "https page", "https://auth.example.org/start?a=1", true, {}, { "https://auth.example.org/start?a=1" } },
        { "browser failed", "https://auth.example.org/start", false, { "/settings/accounts" },
            { "https://auth.example.org/start" } },
        { "plain http", "http://auth.example.org/start", true, { "/settings/accounts" }, {} },
        { "look-alike scheme", "httpx://auth.example.org", true, { "/settings/accounts" }, {} },
        { "https without host", "https:/start", true, { "/settings/accounts" }, {} },
        { "protocol-relative", "//evil.example.org/x", true, { "/settings/accounts" }, {} },
        { "javascript", "javascript:alert(1)", true, { "/settings/accounts" }, {} },
        { "none", "", true, { "/settings/accounts" }, {} },
    };
    for (const Case &c : cases) {
        RecordingNavigator navigator;
        QStringList opened;
        // The connector is left empty, so the press goes by the URL. The lambda takes the
        // browser's place, and its return value tells the card whether the page opened.
        ConnectionPrerequisiteCard card(QJsonObject { { "provider", "acme_crm" }, { "oauthInitiateUrl", c.url } }, {},
            [&opened, &c](const QUrl &url) {
                opened << url.toString();
                return c.openerSucceeds;
            });
        card.connectButton()->press();
        EXPECT_EQ(navigator.pushed, c.pushed) << c.name;
        EXPECT_EQ(opened, c.opened) << c.name;
        EXPECT_FALSE(card.isConnecting()) << c.name;
    }
}

TEST(ConnectionPrerequisiteCard, TheCardButtonAndTheFrameShareOneConnection)
{
    RecordingNoticeSink notices;
    ConnectGate gate;
    ConnectionPrerequisiteCard card(QJsonObject { { "provider", "LinkedIn" } }, connectorFor(&gate));
    EXPECT_EQ(card.buttonText(), "Connect LinkedIn");
    card.connectButton()->press();
    EXPECT_EQ(card.buttonText(), "Connecting LinkedIn…");
    card.connectButton()->press(); // inert now
    // The gate is still closed here, so this await can finish only because the flow returns at
    // once instead of waiting for the running connection.
    testsupport::await(card.openConnectFlow()); // the frame's "Connect now"
    EXPECT_EQ(gate.started, 1);

    // A failure must put the card back to idle with a notice, or the next press could not start
    // the second connection.
    emit gate.released(int(InPlaceConnectResult::failed));
    EXPECT_TRUE(testsupport::waitUntil([&] { return !card.isConnecting(); }));
    EXPECT_EQ(notices.titles(), QStringList { "Couldn't connect. Try again." });
    card.connectButton()->press();
    EXPECT_EQ(gate.started, 2);
    emit gate.released(int(InPlaceConnectResult::success));
    EXPECT_TRUE(testsupport::waitUntil([&] { return card.isConnected(); }));
    EXPECT_EQ(card.buttonText(), "LinkedIn connected");
    EXPECT_EQ(card.explanationText(), "You're connected. \"Save for later\" locks this plan in.");
    // Once connected, the button stays inert and the count remains at 2.
    card.connectButton()->press();
    EXPECT_EQ(gate.started, 2);
}

TEST(ConnectionPrerequisiteCard, ACardClosedDuringTheConnectionIsLeftAlone)
{
    RecordingNoticeSink notices;
    ConnectGate gate;
    // Allocated by hand so that it can be destroyed while its connection is still suspended on the
    // gate.
    auto *card = new ConnectionPrerequisiteCard(QJsonObject { { "provider", "reddit" } }, connectorFor(&gate));
    card->connectButton()->press();
    delete card;
    // The connection ends after its card is gone. Failure would normally raise a notice, so an
    // empty list shows that the continuation stopped before reporting.
    emit gate.released(int(InPlaceConnectResult::failed));
    testsupport::passDeadline(std::chrono::milliseconds(0)); // what the release posted has run
    EXPECT_TRUE(notices.toasts.isEmpty());
}
