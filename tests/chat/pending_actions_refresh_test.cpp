// A refresh of a thread's reply drafts while another one runs: the caller
// waits for the running one, and is let go when the service dies meanwhile.
#include "chat_fixture.h"
#include "services/messaging/pending_actions_for_thread_service.h"

#include <gtest/gtest.h>

using fake::Host;
using fake::Request;
using fake::Response;

class PendingActionsRefreshTest : public ChatTest
{
protected:
    void serveDraftsSlowly(int delayMs)
    {
        service->route(Host::Api, "GET", "/pending-actions", [delayMs](const Request &) {
            const QJsonArray items { QJsonObject { { "id", "d1" }, { "status", "PENDING" } } };
            Response reply = Response::json(
                QJsonObject { { "status", "success" }, { "data", QJsonObject { { "items", items } } } });
            reply.delayMs = delayMs;
            return reply;
        });
    }
    int draftRequests() const { return static_cast<int>(service->requests(Host::Api, "/pending-actions").size()); }
};

TEST_F(PendingActionsRefreshTest, SecondCallerWaitsForTheRunningRefresh)
{
    serveDraftsSlowly(150);
    PendingActionsForThreadService drafts(DioClient::instance(), "WHATSAPP", "t1");
    QCoro::Task<void> first = drafts.refresh();
    QCoro::Task<void> second = drafts.refresh();
    testsupport::await(std::move(second));
    EXPECT_TRUE(drafts.isLoaded()) << "the waiter resumes only after the running refresh landed";
    ASSERT_EQ(drafts.items().size(), 1);
    testsupport::await(std::move(first));
    EXPECT_EQ(draftRequests(), 1) << "one request serves both callers";
}

TEST_F(PendingActionsRefreshTest, ServiceGoneMidRefreshReleasesTheWaiter)
{
    serveDraftsSlowly(300);
    auto *drafts = new PendingActionsForThreadService(DioClient::instance(), "WHATSAPP", "t1");
    QCoro::Task<void> first = drafts->refresh();
    QCoro::Task<void> second = drafts->refresh();
    delete drafts;
    // Well inside the wait's own time-out: only the service's end can have
    // released it.
    EXPECT_NO_THROW(testsupport::await(std::move(second), std::chrono::seconds(2)));
    // The running refresh ends quietly when its reply comes.
    EXPECT_NO_THROW(testsupport::await(std::move(first), std::chrono::seconds(5)));
}
