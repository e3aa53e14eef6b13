// A new owner walks the whole setup in the client itself, against the
// stand-in over loopback: the flow choice, the welcome, the persona pick,
// then the walker through the footprint, competitors, important dates and
// outcomes steps to the completion and the dashboard. Every step is driven
// through its visible controls; every request that changed something must
// carry exactly what the page showed and the user chose, and the router
// must have stood on each page in turn and on nothing else.
#include "app/app_router.h"
#include "app/app_view.h"
#include "app/client_main.h"
#include "auth/session_fixture.h"
#include "data/persona_catalog.h"
#include "pages/dashboard/dashboard_page.h"
#include "pages/onboarding_v2/confirm_step_views.h"
#include "pages/onboarding_v2/flow_choice_page.h"
#include "pages/onboarding_v2/onboarding_achievement_page.h"
#include "pages/onboarding_v2/onboarding_competitors_page.h"
#include "pages/onboarding_v2/onboarding_complete_page.h"
#include "pages/onboarding_v2/onboarding_footprint_page.h"
#include "pages/onboarding_v2/onboarding_important_dates_page.h"
#include "pages/onboarding_v2/onboarding_persona_pick_page.h"
#include "pages/onboarding_v2/onboarding_welcome_page.h"
#include "pages/onboarding_v2/widgets/choice_card.h"
#include "pages/onboarding_v2/widgets/onboarding_step_scaffold.h"
#include "routes/auth_routes.h"
#include "routes/connections_routes.h"
#include "routes/dashboard_config_routes.h"
#include "routes/dashboard_stream_routes.h"
#include "routes/onboarding_plan_rows_routes.h"
#include "routes/onboarding_spine_routes.h"
#include "routes/onboarding_walker_routes.h"
#include "shell/shell_frame.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/page_transitions.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"

#include <QApplication>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;
using testsupport::waitUntil;

namespace {

// One request that changed something on the service, as the stand-in got it.
struct WalkRequest
{
    QString call; // "METHOD /path"
    // Empty when the request had no JSON object as its body, which is how the final "complete"
    // call is expected.
    QJsonObject body;

    // QJsonObject compares by content, so the order in which the client wrote its keys doesn't
    // matter. The order inside arrays does.
    bool operator==(const WalkRequest &other) const { return call == other.call && body == other.body; }
};

// GoogleTest finds this through the type's namespace and prints both sides of a failed comparison
// with it. Without it a mismatch would show as raw bytes.
std::ostream &operator<<(std::ostream &out, const WalkRequest &sent)
{
    return out << sent.call.toStdString() << ' '
               << QJsonDocument(sent.body).toJson(QJsonDocument::Compact).toStdString();
}

// Every confirm step commits its choices under this one key; only the outputs inside differ.
QJsonObject walkCommit(const QJsonObject &outputs)
{
    return QJsonObject { { "editedOutputs", outputs } };
}

// Used for two requests: the welcome sends the text and platforms, the persona pick sends the
// business details. Both mark the introduction as completed.
QJsonObject walkIntroduction(const QJsonObject &data)
{
    return QJsonObject { { "introduction", QJsonObject { { "data", data } } }, { "introductionStatus", "COMPLETED" } };
}

class SetupWalkEndToEnd : public SessionTest
{
protected:
    void SetUp() override
    {
        // The base goes first, because the route installers below need its service.
        SessionTest::SetUp();
        // With motion off, a page or control is in its final place as soon as it shows, so a click
        // doesn't aim at something still moving.
        KitMotion::setAnimationsEnabled(false);
        PageTransitions::setAnimationsEnabled(false);
        fake::installAuthRoutes(*service);
        fake::installConnectionsRoutes(*service);
        fake::installDashboardConfigRoutes(*service);
        fake::installDashboardStreamRoutes(*service)->modules = fake::realisticDashboardModules();
        fake::installOnboardingPlanRowsRoutes(*service);
        // After the research this walk has only the confirm-list steps,
        // straight after the persona.
        switches = fake::installOnboardingWalkerRoutes(*service);
        // Pairs of step and substep, in the order the walker visits them. The same names return in
        // the commit paths, as in "/onboarding/substep/footprint/locations/commit".
        switches->walk = { { "footprint", "locations" }, { "competitors", "confirm" }, { "important-dates", "confirm" },
            { "achievement-proposal", "pick" } };
        spine = fake::installOnboardingSpineRoutes(*service);
        spine->steps.clear();
    }

    void TearDown() override
    {
        // The client goes before the base tears down, so no page or request of it outlives the
        // session it runs on.
        startup.reset();
        SessionTest::TearDown();
    }

    // Valid only after the test has created startup and until TearDown resets it.
    AppRouter *router() const { return startup->view()->router(); }

    // A control on screen by name, in the window or an overlay of its own.
    static QWidget *visible(const QString &name)
    {
        // Views a page replaced are gone first, as they are by the next frame.
        QCoreApplication::sendPostedEvents();
        // Deferred deletes need to be asked for by type, since a plain sendPostedEvents() may
        // leave them queued. A replaced view could otherwise still be found under the same name as
        // its successor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Searches every top-level widget, so popups such as the date picker are found too. Hidden
        // matches are passed over and the first visible one wins.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            for (QWidget *widget : top->findChildren<QWidget *>(name)) {
                if (widget->isVisible())
                    return widget;
            }
        }
        // Null means "not on screen". The test uses it both ways: waiting for a control to appear,
        // and for the date picker to be gone.
        return nullptr;
    }

    // The page the router stands on, once it is that page and on screen.
    template<typename Page> Page *shownPage() const
    {
        Page *page = nullptr;
        const bool shown = waitUntil([&] {
            // Asked again on every poll, since the router may pass through other pages first. The
            // cast gives null for those.
            page = qobject_cast<Page *>(router()->currentPage());
            return page && page->isVisible();
        });
        EXPECT_TRUE(shown) << "stands on " << router()->currentLocation().toStdString();
        // Null on a timeout. The EXPECT above doesn't stop the test, so callers assert on the
        // pointer before using it.
        return shown ? page : nullptr;
    }

    // A press and release where the control is on screen, scrolled into
    // view first, sent to the window as the platform would.
    static void click(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        // Copied up front, so the messages below can still name the widget if it gets deleted.
        const std::string name = widget->objectName().toStdString();
        // Goes all the way up, because scroll areas can be nested and each has to bring the widget
        // into view.
        for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
            if (auto *scroll = qobject_cast<QScrollArea *>(parent))
                scroll->ensureWidgetVisible(widget);
        }
        // Scrolling posts layout events, and handling them may delete the widget. The guarded
        // pointer notices that before the raw one is used again.
        const QPointer<QWidget> alive(widget);
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(alive) << name << " went while being laid out";
        ASSERT_FALSE(widget->rect().isEmpty()) << name;
        QWidget *top = widget->window();
        const QPoint at = widget->mapTo(top, widget->rect().center());
        QWidget *hit = top->childAt(at);
        // The deepest child under the point may be a label inside the control, which is fine.
        // Anything else there would have taken a real user's click.
        ASSERT_TRUE(hit == widget || widget->isAncestorOf(hit)) << name << " is covered";
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, at);
    }

    // Keys go wherever the focus is, as they do for a user.
    static void type(const QString &text)
    {
        for (const QChar c : text) {
            // Looked up again for each character, because typing may itself move the focus.
            QWidget *focused = QApplication::focusWidget();
            ASSERT_NE(focused, nullptr);
            QTest::keyClicks(focused, QString(c));
        }
    }

    static void replaceText(QLineEdit *field, const QString &text)
    {
        ASSERT_NE(field, nullptr);
        click(field);
        // Selects all the text, so the first character typed replaces the old value instead of
        // adding to it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        type(text);
    }

    // Everything but reads sent to the main host since the walk began.
    QList<WalkRequest> changes() const
    {
        // Kept in the order of arrival, which the final comparison relies on.
        QList<WalkRequest> out;
        for (const fake::Request &request : service->requests()) {
            if (request.host == fake::Host::Api && request.method != "GET")
                out.append({ QString::fromLatin1(request.method) + u' ' + request.path, request.json().toObject() });
        }
        return out;
    }

    // Shared with the installed routes, so what SetUp changes here changes what the service
    // answers.
    std::shared_ptr<fake::OnboardingSwitches> switches;
    std::shared_ptr<fake::SpineWalk> spine;
    std::unique_ptr<ClientStartup> startup;
};

TEST_F(SetupWalkEndToEnd, ANewOwnerWalksFromTheFlowChoiceToTheDashboard)
{
    startup = std::make_unique<ClientStartup>();
    ASSERT_TRUE(waitUntil([this] { return startup->window() && visible("loginEmailField"); }));
    startup->window()->resize(1440, 900);
    // Qt reports no focus widget while no window is active, and both type() and the focus checks
    // depend on one.
    startup->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(startup->window()));

    // Signing in lands the new owner in the walk.
    static_cast<ElegantTextField *>(visible("loginEmailField"))->setText("new@example.com");
    static_cast<ElegantTextField *>(visible("loginPasswordField"))->setText("demo-password");
    click(visible("emailSignInButton"));
    OnboardingWelcomePage *welcome = shownPage<OnboardingWelcomePage>();
    ASSERT_NE(welcome, nullptr);
    // Waits until the page has loaded, so that what sign-in and this first visit send is gone from
    // the log once it is cleared.
    ASSERT_TRUE(waitUntil([&] { return !welcome->isLoading(); }));

    // From here on the walk is the flow choice's.
    service->clearRequests();
    QStringList locations;
    // Connected before the first go(), so the list starts with the flow choice itself.
    QObject::connect(
        router(), &AppRouter::locationChanged, router(), [&](const QString &location) { locations.append(location); });
    router()->go("/post-auth-choice");
    FlowChoicePage *choice = shownPage<FlowChoicePage>();
    ASSERT_NE(choice, nullptr);
    click(choice->newFlowCard());

    // The welcome: the introduction has the keys at once.
    welcome = shownPage<OnboardingWelcomePage>();
    ASSERT_NE(welcome, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !welcome->isLoading(); }));
    // Nothing was clicked: the page must have placed the focus itself, and type() relies on it.
    ASSERT_EQ(QApplication::focusWidget(), welcome->introductionField());
    type("I run a small restaurant by the harbour and do the ordering myself.");
    const QString intro = welcome->introduction().trimmed();
    EXPECT_EQ(intro, "I run a small restaurant by the harbour and do the ordering myself.");
    // Read while the page still stands, since Continue replaces it. The platforms picked by
    // default are sent as they are.
    const QStringList platforms = welcome->picked();
    EXPECT_TRUE(platforms.contains("twitter"));
    click(welcome->scaffold()->continueButton());

    // The persona: a business, its first role, its name and website.
    OnboardingPersonaPickPage *persona = shownPage<OnboardingPersonaPickPage>();
    ASSERT_NE(persona, nullptr);
    click(visible("persona-type-business"));
    // The roles only show once the type is chosen, and the name field further down only once a
    // role is.
    ASSERT_TRUE(waitUntil([&] { return visible("roles-business") != nullptr; }));
    QWidget *firstRole = nullptr;
    for (QWidget *widget : visible("roles-business")->findChildren<QWidget *>()) {
        if (widget->objectName().startsWith("persona-role-")) {
            firstRole = widget;
            break;
        }
    }
    ASSERT_NE(firstRole, nullptr);
    // Cuts the prefix off the object name, and the rest is the id that the catalog knows the role
    // by.
    const QString roleId = firstRole->objectName().mid(QStringLiteral("persona-role-").size());
    const std::optional<PersonaRole> role = findRoleById(roleId);
    ASSERT_TRUE(role.has_value()) << roleId.toStdString();
    click(firstRole);
    ASSERT_TRUE(waitUntil([&] { return visible("persona-business-name") != nullptr; }));
    click(visible("persona-business-name"));
    type("Harbour Street Kitchen");
    click(visible("persona-website"));
    type("harbourstreet.example");
    click(visible("persona-continue"));

    // The footprint: the second place renamed, a third added as head office.
    OnboardingFootprintPage *footprint = shownPage<OnboardingFootprintPage>();
    ASSERT_NE(footprint, nullptr);
    ASSERT_TRUE(waitUntil([&] { return footprint->view() == OnboardingFootprintPage::View::rows; }));
    // Field names count from 0, so "location-1" is the second place and the one added below
    // becomes "location-2".
    replaceText(footprint->findChild<QLineEdit *>("location-1"), "Harbour Street Bakery");
    click(visible("add-location"));
    ASSERT_TRUE(waitUntil([&] { return footprint->findChild<QLineEdit *>("location-2") != nullptr; }));
    // The new row takes the focus by itself, so the name is typed without a click.
    ASSERT_EQ(QApplication::focusWidget(), footprint->findChild<QLineEdit *>("location-2"));
    type("Harbour Street Pop-up");
    click(visible("location-row-2")->findChild<QWidget *>("head-office"));
    QJsonArray shownLocations;
    // Stops at the first index without a field. The expected commit is built from what the page
    // shows.
    for (int i = 0; QLineEdit *field = footprint->findChild<QLineEdit *>(QStringLiteral("location-%1").arg(i)); ++i) {
        QJsonObject location { { "name", field->text() } };
        // The flag is only present on the head office. The other places carry no "isHq": false,
        // and the commit is compared exactly.
        if (footprint->rows().at(i).isHq)
            location.insert("isHq", true);
        shownLocations.append(location);
    }
    EXPECT_EQ(shownLocations,
        (QJsonArray { QJsonObject { { "name", "Harbour Street Kitchen" } },
            QJsonObject { { "name", "Harbour Street Bakery" } },
            QJsonObject { { "name", "Harbour Street Pop-up" }, { "isHq", true } } }));
    click(visible("continue"));

    // The competitors: one of the three dropped.
    OnboardingCompetitorsPage *competitors = shownPage<OnboardingCompetitorsPage>();
    ASSERT_NE(competitors, nullptr);
    ASSERT_TRUE(waitUntil([&] { return competitors->view() == OnboardingCompetitorsPage::View::list; }));
    QStringList shownCompetitors;
    for (confirmviews::TickCard *card : confirmviews::tickCards(competitors))
        shownCompetitors.append(card->objectName().mid(QStringLiteral("competitor-").size()));
    ASSERT_EQ(shownCompetitors.size(), 3);
    // The middle of three, so the kept list also shows that the first and last stay in their
    // order.
    const QString dropped = shownCompetitors.at(1);
    // The cards start ticked, so one click drops the competitor.
    click(visible("competitor-" + dropped));
    click(visible("continue"));
    QStringList keptCompetitors = shownCompetitors;
    keptCompetitors.removeAll(dropped);

    // The important dates: the last one dropped, one of the user's own added.
    OnboardingImportantDatesPage *dates = shownPage<OnboardingImportantDatesPage>();
    ASSERT_NE(dates, nullptr);
    ASSERT_TRUE(waitUntil([&] { return dates->view() == OnboardingImportantDatesPage::View::list; }));
    QStringList shownDates;
    for (confirmviews::TickCard *card : confirmviews::tickCards(dates))
        shownDates.append(card->objectName().mid(QStringLiteral("date-").size()));
    ASSERT_EQ(shownDates.size(), 4);
    const QString droppedDate = shownDates.last();
    click(visible("date-" + droppedDate));
    click(visible("add-date"));
    ASSERT_TRUE(waitUntil([&] { return visible("form-title") != nullptr; }));
    ASSERT_EQ(QApplication::focusWidget(), visible("form-title"));
    type("Summer menu launch");
    click(visible("form-date"));
    ASSERT_TRUE(waitUntil([&] { return visible("datePickerDone") != nullptr; }));
    // The picker opens on today; Done takes it.
    const QDate picked = QDate::currentDate();
    click(visible("datePickerDone"));
    // The overlay has to be gone before the form's button is clicked, or it could cover it.
    ASSERT_TRUE(waitUntil([&] { return visible("datePickerDone") == nullptr; }));
    click(visible("form-add"));
    // Only continues once the page has taken the date over; otherwise Continue could commit
    // without it.
    ASSERT_TRUE(waitUntil([&] { return dates->customDates().size() == 1; }));
    click(visible("continue"));
    QStringList keptDates = shownDates;
    keptDates.removeAll(droppedDate);

    // The outcomes: the last of three unticked.
    OnboardingAchievementPage *outcomes = shownPage<OnboardingAchievementPage>();
    ASSERT_NE(outcomes, nullptr);
    ASSERT_TRUE(waitUntil([&] { return outcomes->view() == OnboardingAchievementPage::View::list; }));
    ASSERT_EQ(outcomes->proposals().size(), 3);
    click(visible("outcome-2"));
    // Outcomes count from 0, so "outcome-2" is the third and the first two remain. Their types are
    // read before Continue replaces the page.
    const QStringList picks { outcomes->proposals().at(0).type, outcomes->proposals().at(1).type };
    click(visible("continue"));

    // The completion shows the service's counts and opens the dashboard.
    OnboardingCompletePage *done = shownPage<OnboardingCompletePage>();
    ASSERT_NE(done, nullptr);
    QStringList counts;
    for (ElegantLabel *count : done->findChildren<ElegantLabel *>("completion-row-count"))
        counts.append(count->text());
    EXPECT_EQ(counts, (QStringList { "2", "4", "3", "5", "2" }));
    click(visible("open-dashboard-button"));
    ASSERT_NE(shownPage<DashboardPage>(), nullptr);

    EXPECT_EQ(router()->currentLocation(), "/dashboard");
    // The walker stands between the steps, five times in all: after the persona pick and after
    // each of the four steps. The last visit leads to the completion.
    EXPECT_EQ(locations,
        (QStringList { "/post-auth-choice", "/onboarding/welcome", "/onboarding/persona-pick", "/onboarding/walker",
            "/onboarding/footprint", "/onboarding/walker", "/onboarding/competitors", "/onboarding/walker",
            "/onboarding/important-dates", "/onboarding/walker", "/onboarding/achievement-proposal",
            "/onboarding/walker", "/onboarding/complete", "/dashboard" }));

    const QJsonObject details { { "professionType", role->professionType }, { "accountType", "business" },
        { "businessName", "Harbour Street Kitchen" }, { "businessWebsite", "https://harbourstreet.example" } };
    // A copy, so the role id goes into the introduction only and the profile request stays without
    // it.
    QJsonObject personaData = details;
    personaData.insert("roleId", roleId);
    // Eight requests in exactly this order. The persona pick accounts for two of them, the profile
    // first and then the introduction.
    const QList<WalkRequest> expected {
        { "PUT /onboarding/step/introduction",
            walkIntroduction(QJsonObject {
                { "introduction", intro }, { "onboardingPlatforms", QJsonArray::fromStringList(platforms) } }) },
        { "PUT /user/profile", details },
        { "PUT /onboarding/step/introduction", walkIntroduction(personaData) },
        { "POST /onboarding/substep/footprint/locations/commit",
            walkCommit(QJsonObject { { "locations", shownLocations } }) },
        { "POST /onboarding/substep/competitors/confirm/commit",
            walkCommit(QJsonObject { { "confirmed", QJsonArray::fromStringList(keptCompetitors) },
                { "deselected", QJsonArray { dropped } } }) },
        { "POST /onboarding/substep/important-dates/confirm/commit",
            walkCommit(QJsonObject { { "confirmed", QJsonArray::fromStringList(keptDates) },
                { "deselected", QJsonArray { droppedDate } },
                { "added",
                    QJsonArray { QJsonObject { { "title", "Summer menu launch" },
                        { "date", picked.toString(Qt::ISODate) }, { "recurrence", "annual" } } } } }) },
        { "POST /onboarding/substep/achievement-proposal/pick/commit",
            walkCommit(QJsonObject { { "picks", QJsonArray::fromStringList(picks) } }) },
        { "POST /onboarding/complete", QJsonObject {} },
    };
    const QList<WalkRequest> sent = changes();
    // Has to stop the test on a mismatch, because the loop reads sent by the indexes of expected.
    ASSERT_EQ(sent.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(sent.at(i), expected.at(i)) << "request " << i;
}

} // namespace
