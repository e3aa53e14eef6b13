// Restrategize: the setup session over loopback, the conversation it opens
// with its first message, its failures, and one session per burst of presses.
#include "chat/chat_fixture.h"
#include "config/routing/location.h"
#include "recording_ui_seams.h"
#include "services/http/dio_client.h"
#include "widgets/proposals/restrategize.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Runs the restrategize flow against a fake session endpoint and records where it navigates and
// what notices it shows. serveSession sets the reply, showRestrategizeDialog posts the session and
// opens the conversation named in it, and the tests read the request body, the pushed location or
// the toasts. The recorders are members, so each test starts with empty ones.
class RestrategizeTest : public ChatTest
{
protected:
    void serveSession(const fake::Response &response)
    {
        service->route(
            fake::Host::Api, "POST", "/setup/sessions", [response](const fake::Request &) { return response; });
    }
    // The delay holds the reply back, which gives a test time to act while the session is still
    // being opened.
    static fake::Response opened(const QString &id, int delayMs = 0)
    {
        fake::Response r = fake::Response::json(QJsonObject { { "data", QJsonObject { { "conversationId", id } } } });
        r.delayMs = delayMs;
        return r;
    }
    QList<fake::Request> sessionRequests() const { return service->requests(fake::Host::Api, "/setup/sessions"); }

    RecordingNavigator navigator;
    RecordingNoticeSink notices;
};

} // namespace

TEST(RestrategizePrompt, FirstMessage)
{
    // The label is trimmed before it goes into the sentence, and a blank one gives the same
    // general sentence as no label.
    const QList<std::pair<std::optional<QString>, QString>> cases {
        { QString(" Grow sales "), "I want to restrategize my plan for: Grow sales." },
        { QString(""), "I want to restrategize this strategy." },
        { QString("   "), "I want to restrategize this strategy." },
        { std::nullopt, "I want to restrategize this strategy." },
    };
    for (const auto &[label, message] : cases)
        EXPECT_EQ(buildRestrategizeInitialPrompt(label), message);
}

TEST_F(RestrategizeTest, OpensTheSessionAndItsConversation)
{
    // The slash is deliberate: left unencoded it would split the id into two path segments, so the
    // pushed path must contain %2F.
    serveSession(opened("conv/7"));
    QWidget screen;
    const std::optional<QString> id = testsupport::await(showRestrategizeDialog(
        &screen, DioClient::instance(), "g-1", QString("s-9"), QString("Sales + margin: Q3 & Q4")));
    EXPECT_EQ(id, "conv/7");
    const QJsonObject body = sessionRequests().last().json().toObject();
    EXPECT_EQ(body["kind"].toString(), "strategy");
    EXPECT_EQ(body["originHint"].toString(), "restrategize");
    EXPECT_EQ(body["context"].toObject(), (QJsonObject { { "goalId", "g-1" }, { "existingStrategyId", "s-9" } }));
    ASSERT_EQ(navigator.pushed.size(), 1);
    const Location pushed = Location::parse(navigator.pushed.first());
    EXPECT_EQ(pushed.path, "/conversation/conv%2F7"); // the id stays one path segment
    // The label holds "+" and "&". An unencoded "&" would start a second query parameter and an
    // unencoded "+" could be read as a space, so one parameter with the exact text shows both were
    // encoded.
    ASSERT_EQ(pushed.query.size(), 1);
    EXPECT_EQ(pushed.query.first().second, "I want to restrategize my plan for: Sales + margin: Q3 & Q4.");

    testsupport::await(showRestrategizeDialog(&screen, DioClient::instance(), "g-2"));
    // Without a strategy id the context leaves the key out instead of sending it empty.
    EXPECT_EQ(sessionRequests().last().json().toObject()["context"].toObject(), (QJsonObject { { "goalId", "g-2" } }));
}

TEST_F(RestrategizeTest, FailuresShowOneBarAndGoNowhere)
{
    struct Case
    {
        const char *name;
        fake::Response response;
    };
    // A reply that arrives but holds no usable conversation id is treated just like a server
    // error: no id, no navigation and the same notice.
    const QList<Case> cases {
        { "server error", fake::Response::json(QJsonObject { { "error", "boom" } }, 500) },
        { "empty reply", fake::Response::text("", 200) },
        { "data not a map", fake::Response::json(QJsonObject { { "data", "conv-1" } }) },
        { "no conversation", fake::Response::json(QJsonObject { { "data", QJsonObject {} } }) },
    };
    for (const Case &c : cases) {
        serveSession(c.response);
        // Clears the toasts so that a notice from the case before cannot satisfy this one. The
        // navigator is left alone, since it must stay empty throughout.
        notices.toasts.clear();
        QWidget screen;
        EXPECT_EQ(testsupport::await(showRestrategizeDialog(&screen, DioClient::instance(), "g-1")), std::nullopt)
            << c.name;
        EXPECT_TRUE(navigator.pushed.isEmpty()) << c.name;
        EXPECT_TRUE(notices.titles().contains("Couldn't start a Restrategize session — try again in a moment."))
            << c.name;
    }
}

TEST_F(RestrategizeTest, AScreenGoneOrASecondPressOpensNothingMore)
{
    // The reply takes 150 ms, so the second press and the loss of the screen both happen while the
    // first session is pending.
    serveSession(opened("c-2", 150));
    auto *screen = new QWidget;
    QCoro::Task<std::optional<QString>> first = showRestrategizeDialog(screen, DioClient::instance(), "g-1");
    QCoro::Task<std::optional<QString>> second = showRestrategizeDialog(screen, DioClient::instance(), "g-1");
    // The second call ends with no value because one is already running, and it sends no request
    // of its own.
    EXPECT_EQ(testsupport::await(std::move(second)), std::nullopt);
    // The first reply still brings "c-2", but its screen is gone by then, so the call must return
    // nothing and push no location.
    delete screen;
    EXPECT_EQ(testsupport::await(std::move(first)), std::nullopt);
    EXPECT_EQ(sessionRequests().size(), 1);
    EXPECT_TRUE(navigator.pushed.isEmpty());
}
