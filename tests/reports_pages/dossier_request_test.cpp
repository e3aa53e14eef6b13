// The dossier request page over loopback against the stand-in: the notice
// for everyone but administrators, the request's body with only what was
// given, what stays after a request, and the form's snapshot.
#include "app/routes/reports_routes.h"
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "pages/reports/dossier_request_page.h"
#include "recording_ui_seams.h"
#include "routes/reports_routes.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "services/storage/preference_store.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "widgets/page/form_page.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using testsupport::waitUntil;

namespace {

// Each test opens the page inside one shown window, with a role of its choice, against a fake
// service on loopback. A submit is judged from both ends: bodies() gives the JSON the service
// received, and the recording sink gives the titles of the notices shown. The form's fields are
// read afterwards to see what was cleared and what was kept. Animations are off, so a check need
// not wait for one to finish.
class DossierRequestTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installReportsRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
        window.resize(1000, 900);
        window.show();
    }

    // The role is captured by value, so the callback stays valid after this call returns, whenever
    // the page asks. The window is the page's parent and deletes it, so tests hold plain pointers.
    MentionsDossierPage *open(const std::optional<QString> &role)
    {
        ReportPagesSetup setup { .client = &DioClient::instance(), .role = [role] { return role; } };
        auto *page = new MentionsDossierPage(context, setup, &window);
        page->resize(window.size());
        page->show();
        return page;
    }

    // Other methods on the same path are skipped. A body that is not a JSON object comes out as an
    // empty object, which fails the comparison with the expected one.
    QList<QJsonObject> bodies() const
    {
        QList<QJsonObject> found;
        for (const fake::Request &request : service->requests(fake::Host::Api, QStringLiteral("/dossier/mentions")))
            if (request.method == "POST")
                found.append(request.json().toObject());
        return found;
    }

    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    // The clock is fixed at noon UTC, so nothing here depends on the day the test runs.
    PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
        DioClient::instance(), &navigator, &notices,
        [] { return QDateTime(QDate(2026, 3, 28), QTime(12, 0), Qt::UTC); } };
    // Declared last and so destroyed first: its pages go while the context, the navigator and the
    // notice sink still exist.
    QWidget window;
};

} // namespace

TEST_F(DossierRequestTest, OnlyAdministratorsSeeTheForm)
{
    EXPECT_FALSE(open(std::nullopt)->showsForm());
    EXPECT_FALSE(open(QStringLiteral("MEMBER"))->showsForm());
    // This page is kept for the last check as well; the pages opened after it do not replace it.
    MentionsDossierPage *notice = open(QStringLiteral("member"));
    EXPECT_NE(notice->findChild<QWidget *>("dossierAdminOnly"), nullptr);
    EXPECT_TRUE(open(QStringLiteral("debug"))->showsForm()) << "the role is compared upper-cased";
    EXPECT_TRUE(open(QStringLiteral("ADMIN"))->showsForm());
    EXPECT_FALSE(notice->findChild<PageIntroCard *>()) << "no introduction over the notice";
}

TEST_F(DossierRequestTest, TheFormOpensUnderItsIntroductionAndHeading)
{
    MentionsDossierPage *page = open(QStringLiteral("ADMIN"));
    auto *intro = page->findChild<PageIntroCard *>();
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->eyebrowLabel()->text().toLower(), "generate a one-off");
    EXPECT_EQ(intro->titleLabel()->text().toLower(), "mentions dossier");
    const auto *heading = page->findChild<ElegantLabel *>("formHeading");
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->text(), "Request a real-time mentions report");
    // Closed, the introduction stays closed under its own id.
    ASSERT_TRUE(intro->closeButton());
    QTest::mouseClick(intro->closeButton(), Qt::LeftButton);
    // The click must reach the stored preference, not just hide the card. The key is built from
    // the id "mentions".
    EXPECT_EQ(PreferenceStore::instance().getBool(PageIntroCard::preferenceKey("mentions")), true);
}

TEST_F(DossierRequestTest, TheRouteHandsThePageTheSetupOfTheApplication)
{
    // One role that gets the form and one that does not, so a route that ignored the setup's role
    // would fail one of the two rounds.
    for (const auto &[role, form] : { std::pair { "ADMIN", true }, std::pair { "member", false } }) {
        SCOPED_TRACE(role);
        // The routes are given a pointer to this local. It is declared before the tree and the
        // page, so it outlives both in each round.
        const ReportPagesSetup setup { .client = &DioClient::instance(),
            .role = [given = QString::fromLatin1(role)] { return std::optional(given); } };
        RouteTree tree;
        addReportsRoutes(tree, context, &setup);
        const std::optional<RouteMatch> match = tree.match(QStringLiteral("/mentions"));
        ASSERT_TRUE(match.has_value());
        RouteState state;
        state.fullPath = match->fullPath;
        // The last match in the chain is the innermost route. The page it builds has no parent
        // here, so the unique_ptr owns it.
        std::unique_ptr<QWidget> page(match->chain.back()->page(state));
        auto *dossier = dynamic_cast<MentionsDossierPage *>(page.get());
        ASSERT_NE(dossier, nullptr);
        EXPECT_EQ(dossier->showsForm(), form);
    }
}

TEST_F(DossierRequestTest, ARequestSendsWhatWasGivenAndKeepsTheRegions)
{
    MentionsDossierPage *page = open(QStringLiteral("ADMIN"));
    // Taken before anything is typed, so it shows the form's defaults alone.
    const ScreenSnapshot untouched = page->buildScreenSnapshot();
    ASSERT_EQ(untouched.modules.size(), 1);
    EXPECT_EQ(untouched.modules[0].summary, std::nullopt);
    EXPECT_EQ(untouched.modules[0].envelope,
        QJsonDocument::fromJson(R"({"period":"7d","aliases":[],"regions":["IN","US"],"languages":["en"]})").object());

    FormPage *form = page->form();
    // Both fields are refused: " M " trims to one character where two are needed, and
    // "comms@example" has no dot in its domain.
    form->field("subject")->setText(" M ");
    form->field("recipient")->setText("comms@example");
    EXPECT_FALSE(testsupport::await(form->submit()));
    EXPECT_TRUE(bodies().isEmpty()) << "nothing is sent while a field is refused";

    form->field("subject")->setText("  Mara Quill ");
    form->field("recipient")->setText(" comms@example.com ");
    // Split at the commas this gives " MQ", " ", " Quill  " and an empty part. Trimming and
    // dropping the blanks leaves MQ and Quill.
    form->field("aliases")->setText(" MQ, , Quill  ,");
    form->field("linkedin")->setText(" mara-quill ");
    EXPECT_EQ(page->buildScreenSnapshot().modules[0].summary, "Drafting a dossier on Mara Quill");
    testsupport::await(form->submit());
    // The notice tells that the reply was handled, so the body and the cleared fields can be read
    // after it.
    ASSERT_TRUE(waitUntil([&] { return notices.titles().contains("Dossier requested"); }));
    // Exactly one, which also shows that the refused submit above did not go out late.
    ASSERT_EQ(bodies().size(), 1);
    EXPECT_EQ(bodies().first(),
        QJsonDocument::fromJson(R"({"subjectName":"Mara Quill",
        "recipientEmail":"comms@example.com","aliases":["MQ","Quill"],"socialHandles":{"linkedin":"mara-quill"},
        "regions":["IN","US"],"languages":["en"],"period":"7d"})")
            .object());
    // What belongs to one subject is cleared, while the regions keep their value for the next
    // request.
    EXPECT_EQ(form->field("subject")->text(), "");
    EXPECT_EQ(form->field("linkedin")->text(), "");
    EXPECT_EQ(form->field("regions")->text(), "IN, US");
    EXPECT_FALSE(form->isSubmitting());
}

TEST_F(DossierRequestTest, ARefusedRequestSaysSoAndKeepsTheFields)
{
    MentionsDossierPage *page = open(QStringLiteral("ADMIN"));
    // The service answers this POST with status 500.
    service->fault(fake::Host::Api, "POST", QStringLiteral("/dossier/mentions"), fake::Fault { 500, {}, 0, false, 1 });
    // Both required fields are valid, so the failure comes from the service and not from the
    // form's own checks.
    page->form()->field("subject")->setText("Mara");
    page->form()->field("recipient")->setText("comms@example.com");
    testsupport::await(page->form()->submit());
    ASSERT_TRUE(waitUntil([&] { return notices.titles().contains("Failed to dispatch dossier"); }));
    // The subject stays, so the user can send again without retyping it.
    EXPECT_EQ(page->form()->field("subject")->text(), "Mara");
}
