// The competitors section over loopback against the stand-in: the rows read,
// a removal confirmed (and put back when the service refuses), and the add
// dialog's request with only what was typed.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "routes/work_routes.h"
#include "services/http/dio_client.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "widgets/competitors/competitors_section.h"

#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

class CompetitorsSectionTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installWorkRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
        window.resize(900, 800);
        ModalHost::instance().setWindow(&window);
        window.show();
    }

    CompetitorsSection *open()
    {
        auto *section = new CompetitorsSection(DioClient::instance(), ModalHost::instance(), &window);
        section->resize(600, 500);
        section->show();
        return section;
    }

    int posts() const
    {
        int found = 0;
        for (const fake::Request &request : service->requests(fake::Host::Api, QStringLiteral("/competitors")))
            found += request.method == "POST" ? 1 : 0;
        return found;
    }

    QWidget window;
};

} // namespace

TEST_F(CompetitorsSectionTest, ARefusedRemovalPutsTheListBack)
{
    CompetitorsSection *section = open();
    EXPECT_TRUE(section->isLoading());
    ASSERT_TRUE(waitUntil([&] { return !section->isLoading(); }));
    const QList<Competitor> shown = section->competitors();
    ASSERT_FALSE(shown.isEmpty());

    // Closing the question without an answer removes nothing.
    QStringList asked;
    std::optional<bool> answer;
    section->setAsk([&](QString text) -> QCoro::Task<std::optional<bool>> {
        asked.append(text);
        co_return answer;
    });
    testsupport::await(section->removeCompetitor(shown.first()));
    EXPECT_EQ(section->competitors(), shown);
    EXPECT_EQ(asked.value(0), "Remove " + shown.first().name + " from your competitors?");

    service->fault(
        fake::Host::Api, "DELETE", QStringLiteral("/competitors/:id"), fake::Fault { 500, {}, 300, false, 1 });
    answer = true;
    QCoro::Task<void> removing = section->removeCompetitor(shown.first());
    ASSERT_TRUE(waitUntil([&] { return section->competitors().size() < shown.size(); })) << "gone at once";
    testsupport::await(std::move(removing));
    EXPECT_EQ(section->competitors(), shown) << "the same rows in the same order";
}

TEST_F(CompetitorsSectionTest, AnAddSendsTheTrimmedHandleAndReadsTheListAgain)
{
    CompetitorsSection *section = open();
    ASSERT_TRUE(waitUntil([&] { return !section->isLoading(); }));
    auto *panel = static_cast<AddCompetitorPanel *>(section->showAddDialog());
    panel->handleField()->setText("   ");
    testsupport::await(panel->submit());
    EXPECT_EQ(posts(), 0) << "a blank handle sends nothing";

    QPointer<AddCompetitorPanel> held(panel);
    panel->choosePlatform("LINKEDIN");
    panel->handleField()->setText("  @rival ");
    panel->labelField()->setText("   ");
    testsupport::await(panel->submit());
    ASSERT_EQ(posts(), 1);
    fake::Request sent;
    for (const fake::Request &request : service->requests(fake::Host::Api, QStringLiteral("/competitors")))
        if (request.method == "POST")
            sent = request;
    EXPECT_EQ(sent.json().toObject(), (QJsonObject { { "platform", "LINKEDIN" }, { "handle", "@rival" } }));
    ASSERT_TRUE(waitUntil([&] { return service->count(fake::Host::Api, QStringLiteral("/competitors")) == 3; }))
        << "read, add, read again";
    EXPECT_TRUE(waitUntil([&] { return held.isNull() || !held->isVisible(); })) << "the dialog closed";
}

TEST_F(CompetitorsSectionTest, AFailedFirstReadSaysSoWithRetryAndAFailedReloadKeepsTheRows)
{
    service->fault(fake::Host::Api, "GET", QStringLiteral("/competitors"), fake::Fault { .status = 500 });
    CompetitorsSection *section = open();
    ASSERT_TRUE(waitUntil([&] { return !section->isLoading(); }));
    EXPECT_TRUE(section->findChild<QWidget *>("competitorsFailed"));
    EXPECT_FALSE(section->findChild<QWidget *>("competitorsEmpty")) << "a failed read is not \"none added\"";
    auto *retry = section->findChild<QWidget *>("retryCompetitors");
    ASSERT_TRUE(retry);
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !section->competitors().isEmpty(); }));
    const QList<Competitor> shown = section->competitors();

    service->fault(fake::Host::Api, "GET", QStringLiteral("/competitors"), fake::Fault { .status = 500 });
    testsupport::await(section->load());
    EXPECT_EQ(section->competitors(), shown) << "the rows already shown stay";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(section->findChild<QWidget *>("competitorsFailed"));
}
