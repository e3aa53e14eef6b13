// A theme switched while a page is on screen draws that page, and the shell
// around it, exactly as the page opened in that theme: the whole client
// against the stand-in's demo data, each location reached through the
// router, switched through the control the rail's toggle calls, grabbed and
// compared pixel by pixel with the same location in a client started in the
// theme switched to.
#include "app/app_view.h"
#include "app/client_main.h"
#include "app/main_window.h"
#include "demo_routes.h"
#include "page_screenshots.h"
#include "pages/auth/login_screen.h"
#include "pages/office/tasks_page.h"
#include "services/cache/widget_cache_service.h"
#include "services/navigator.h"
#include "shell/desktop_shell.h"
#include "shell/left_rail.h"
#include "shell/signed_in_client.h"
#include "theme/theme_provider.h"
#include "theme/ui/chrome/page_transitions.h"
#include "theme/ui/chrome/theme_control.h"
#include "theme/ui/kit_motion.h"
#include "widgets/composer/composer_field.h"

#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QStyleHints>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using testsupport::waitUntil;

namespace {

// Where two pictures of one size differ: the smallest rectangle holding
// every pixel that differs (empty when they are the same), leaving out
// `ignore`.
QRect differingRect(const QImage &a, const QImage &b, const QRect &ignore = {})
{
    if (a.size() != b.size())
        return QRect(QPoint(0, 0), a.size().expandedTo(b.size()));
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    QRect out;
    for (int y = 0; y < left.height(); ++y) {
        const auto *l = reinterpret_cast<const QRgb *>(left.constScanLine(y));
        const auto *r = reinterpret_cast<const QRgb *>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x) {
            if (l[x] != r[x] && !ignore.contains(x, y))
                out |= QRect(x, y, 1, 1);
        }
    }
    return out;
}

std::string describe(const QRect &rect)
{
    return QStringLiteral("%1x%2 at (%3, %4)")
        .arg(rect.width())
        .arg(rect.height())
        .arg(rect.x())
        .arg(rect.y())
        .toStdString();
}

// Whether a placeholder for data still to come is on screen (a skeleton, a
// shimmer, a loading indicator, the dashboard compiling its brief).
bool stillLoading(QWidget *window)
{
    static const QStringList marks { QStringLiteral("Skeleton"), QStringLiteral("Shimmer"), QStringLiteral("Loading"),
        QStringLiteral("Compiling") };
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        const QString kind = QString::fromLatin1(widget->metaObject()->className());
        for (const QString &mark : marks) {
            if (kind.contains(mark) || widget->objectName().contains(mark, Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

// The switched picture is the fresh one to the pixel, `ignore` aside; where
// they differ, both are written side by side for a person to compare.
void expectSamePicture(
    const char *name, const char *what, const QImage &switched, const QImage &fresh, const QRect &ignore = {})
{
    const QRect differs = differingRect(switched, fresh, ignore);
    EXPECT_EQ(describe(differs), describe({})) << what;
    if (differs.isEmpty())
        return;
    const QRect around = differs.adjusted(-24, -24, 24, 24).intersected(fresh.rect());
    QImage both(around.width() * 2 + 8, around.height(), QImage::Format_ARGB32);
    both.fill(Qt::magenta);
    QPainter painter(&both);
    painter.drawImage(0, 0, switched.copy(around));
    painter.drawImage(around.width() + 8, 0, fresh.copy(around));
    painter.end();
    both.save(testsupport::screenshotPath(
        QStringLiteral("theme_switch_%1_%2")
            .arg(QString::fromLatin1(name).replace(u' ', u'_'), QString::fromLatin1(what))));
}

struct SwitchCase
{
    const char *name;
    QString location;
    int width = 1400;
    // Run once the page is shown, before it is grabbed (the composer typed
    // into); the same in every client.
    std::function<void(QWidget *window)> prepare = {};
    // How the tasks are shown, as the user's kept choice ("grid": the
    // board), so the width does not choose.
    const char *tasksView = "list";
};

class ThemeSwitchTest : public SignedInClientTest
{
protected:
    void SetUp() override
    {
        SignedInClientTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        PageTransitions::setAnimationsEnabled(false);
        // A caret that blinks would differ between two pictures.
        QGuiApplication::styleHints()->setCursorFlashTime(0);
        fake::installDemoRoutes(*service);
        // No update on offer: its card comes in at a time of its own, over
        // whatever page is shown.
        service->route(fake::Host::Api, "GET", QStringLiteral("/dunmir/latest.json"),
            [](const fake::Request &) { return fake::Response::empty(404); });
        // A question and its answer at fixed times: the demo's own are dated
        // back from each request, so a minute turning between the two
        // clients' readings would change the clock the page shows.
        service->route(fake::Host::Api, "GET", QStringLiteral("/conversations/conv-theme-answer"),
            [](const fake::Request &) { return fake::Response::json(answeredConversation()); });
        // The latest updates at fixed times too: the page shows each one's
        // clock time.
        service->route(fake::Host::Api, "GET", QStringLiteral("/content/:kind"), [](const fake::Request &request) {
            const bool first = request.query.queryItemValue(QStringLiteral("page")).toInt() == 0;
            return fake::Response::json(QJsonObject { { "status", "success" },
                { "data",
                    first && request.query.queryItemValue(QStringLiteral("date")).isEmpty() ? fixedUpdates()
                                                                                            : QJsonArray() } });
        });
    }

    static QJsonArray fixedUpdates()
    {
        const auto item = [](int n, const char *kind, const char *title, const char *at) {
            return QJsonObject { { "_id", QStringLiteral("cu-theme-%1").arg(n) },
                { "url", QStringLiteral("https://%1.example.com/item/%2").arg(QLatin1String(kind)).arg(n) },
                { "title", title }, { "content", "Collected for Harbour Kitchen." }, { "published_at", at },
                { "isFresh", n == 1 }, { "contentType", "TEXT" }, { "processingStatus", "RELEVANCE_COMPUTED" },
                { "relevanceScore", 9.0 - n }, { "relevanceReason", "Mentions the harbour district" },
                { "source", kind }, { "category", "local" } };
        };
        return { item(1, "news", "Harbour district plans a summer food market", "2026-03-02T08:15:00Z"),
            item(2, "twitter", "Local chefs on the shellfish shortage", "2026-03-01T17:40:00Z"),
            item(3, "youtube", "Ten terraces with a view", "2026-02-28T11:05:00Z") };
    }

    static QJsonObject answeredConversation()
    {
        const auto message = [](const char *id, const char *direction, const char *content, const char *at) {
            return QJsonObject { { "id", id }, { "conversationId", "conv-theme-answer" }, { "content", content },
                { "direction", direction }, { "status", "ACTIVE" }, { "createdAt", at } };
        };
        const QJsonArray messages {
            message("m1", "OUTBOUND", "Weekly numbers for the board", "2026-03-02T09:30:00.000Z"),
            message("m2", "INBOUND", "Revenue is up 12% on last week; churn held at 2.1%.", "2026-03-02T09:30:40.000Z")
        };
        return QJsonObject { { "id", "conv-theme-answer" }, { "title", "Weekly numbers for the board" },
            { "source", "USER_INITIATED" }, { "messages", messages }, { "totalMessages", 2 } };
    }

    void TearDown() override
    {
        startup.reset();
        QGuiApplication::styleHints()->setCursorFlashTime(1000);
        PageTransitions::setAnimationsEnabled(true);
        KitMotion::setAnimationsEnabled(true);
        SignedInClientTest::TearDown();
    }

    // A client started in `mode` (as remembered from the last run), signed
    // in as the demo owner in a window `width` wide.
    void start(ThemeMode mode, int width)
    {
        startup.reset();
        prefs().setString(ThemeProvider::preferenceKey, toWire(mode));
        // Each client signs in afresh on a session service of its own, as on
        // a first start: nothing kept of the session, nor of the dashboard's
        // modules, which the last client cached in the order they came (a
        // first start shows them as they stream in).
        restartAuth();
        secure->clear();
        clearWidgetCacheForSignOut();
        ASSERT_NO_FATAL_FAILURE(signInThroughLogin(
            QStringLiteral("owner@example.com"), [width](QWidget *window) { window->resize(width, 860); }));
        ASSERT_TRUE(waitUntil([this] { return startup->view()->shell()->rail()->isVisible(); }));
    }

    // A client started in `mode` and left at its sign-in page, in a window
    // 1400 wide.
    void startAtSignIn(ThemeMode mode)
    {
        startup.reset();
        prefs().setString(ThemeProvider::preferenceKey, toWire(mode));
        restartAuth();
        secure->clear();
        startup = std::make_unique<ClientStartup>();
        ASSERT_TRUE(waitUntil([this] { return visible<LoginScreen>(QStringLiteral("loginScreen")) != nullptr; }));
        window()->resize(1400, 860);
        settledPicture();
    }

    QWidget *window() const { return startup->window(); }

    // Cycles the mode as the rail's toggle does until it is `mode`.
    static void switchTo(ThemeControl::Mode mode)
    {
        ThemeControl *control = ThemeControl::installed();
        ASSERT_NE(control, nullptr);
        for (int turns = 0; control->mode() != mode && turns < 3; ++turns)
            control->cycle();
        ASSERT_EQ(control->mode(), mode);
    }

    // The picture of the window once nothing is left to lay out or paint:
    // two grabs in a row with the events between them run come out the same.
    QImage settledPicture() const
    {
        QImage last;
        QImage now;
        const bool settled = waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            if (stillLoading(window()) || !testsupport::layoutsSettled(window()))
                return false;
            last = std::exchange(now, window()->grab().toImage());
            return last == now;
        });
        EXPECT_TRUE(settled) << "the window kept changing";
        return now;
    }

    // Opens the case's location afresh (through another one, so the page is
    // made now) and returns its picture.
    QImage open(const SwitchCase &c)
    {
        prefs().setString(QString::fromLatin1(TasksPage::kViewModeKey), QString::fromLatin1(c.tasksView));
        window()->resize(c.width, 860);
        const QString through
            = c.location == QStringLiteral("/updates") ? QStringLiteral("/notes") : QStringLiteral("/updates");
        Navigator::current()->go(through);
        Navigator::current()->go(c.location);
        EXPECT_TRUE(waitUntil([&] { return Navigator::current()->currentLocation() == c.location; }))
            << Navigator::current()->currentLocation().toStdString();
        settledPicture();
        // A caret drawn or not as the field gains focus would differ
        // between two pictures.
        for (ComposerField *field : window()->findChildren<ComposerField *>())
            field->setCursorWidth(0);
        if (c.prepare)
            c.prepare(window());
        return settledPicture();
    }

    struct Pictures
    {
        QImage fresh; // opened in the theme the client started in
        QImage switched; // then switched to the other one
        QImage back; // and back again
    };

    // Each case in a client started in `mode`: opened, switched, switched
    // back, a picture of each.
    void walk(const std::vector<SwitchCase> &table, ThemeMode mode, std::vector<Pictures> &out)
    {
        const auto startMode = mode == ThemeMode::Dark ? ThemeControl::Mode::Dark : ThemeControl::Mode::Light;
        const auto otherMode = mode == ThemeMode::Dark ? ThemeControl::Mode::Light : ThemeControl::Mode::Dark;
        ASSERT_NO_FATAL_FAILURE(start(mode, table.front().width));
        for (const SwitchCase &c : table) {
            SCOPED_TRACE(c.name);
            Pictures pictures;
            pictures.fresh = open(c);
            ASSERT_NO_FATAL_FAILURE(switchTo(otherMode));
            pictures.switched = settledPicture();
            ASSERT_NO_FATAL_FAILURE(switchTo(startMode));
            pictures.back = settledPicture();
            out.push_back(std::move(pictures));
        }
    }

    static std::vector<SwitchCase> cases();
};

void typeIntoComposer(QWidget *window)
{
    for (ComposerField *field : window->findChildren<ComposerField *>()) {
        if (field->isVisible()) {
            QTest::mouseClick(field->viewport(), Qt::LeftButton, {}, field->viewport()->rect().center());
            QTest::keyClicks(field, QStringLiteral("Draft a reply"));
            return;
        }
    }
    ADD_FAILURE() << "no composer shown";
}

std::vector<SwitchCase> ThemeSwitchTest::cases()
{
    return {
        { "home", QStringLiteral("/unified-home") },
        { "chat", QStringLiteral("/chat") },
        { "a conversation with an answer", QStringLiteral("/conversation/conv-theme-answer") },
        { "composer typed into", QStringLiteral("/unified-home"), 1400, typeIntoComposer },
        { "tasks list", QStringLiteral("/tasks") },
        { "tasks board", QStringLiteral("/tasks"), 1400, {}, "grid" },
        { "dashboard", QStringLiteral("/dashboard") },
        { "what you run", QStringLiteral("/scope") },
        { "social activity", QStringLiteral("/your-activity") },
        { "my broadcasts", QStringLiteral("/broadcast/activity") },
        { "whatsapp templates", QStringLiteral("/configurations/whatsapp-templates") },
        { "email templates", QStringLiteral("/configurations/email-templates") },
        { "sms templates", QStringLiteral("/configurations/sms-templates") },
        { "voice templates", QStringLiteral("/configurations/voice-templates") },
        { "card", QStringLiteral("/dunmir-card") },
        { "associates", QStringLiteral("/associates") },
        { "competitors", QStringLiteral("/profile/competitors") },
        { "playbooks", QStringLiteral("/profile/playbooks") },
        { "reviews", QStringLiteral("/reviews") },
        { "connected accounts", QStringLiteral("/settings/accounts") },
        { "contacts", QStringLiteral("/contacts") },
        { "notes", QStringLiteral("/notes") },
        { "settings menu column", QStringLiteral("/settings/notifications") },
        { "setup menu column", QStringLiteral("/setup-hub") },
        { "not found", QStringLiteral("/no-such-place") },
        { "onboarding lab", QStringLiteral("/_dev/onboarding-lab") },
        { "strategy card gallery", QStringLiteral("/_dev/strategy-card") },
        { "compact tasks", QStringLiteral("/tasks"), 640 },
        { "compact notes", QStringLiteral("/notes"), 640 },
        { "notifications", QStringLiteral("/notifications") },
        { "updates", QStringLiteral("/updates") },
        { "mentions", QStringLiteral("/mentions/current") },
        { "messaging", QStringLiteral("/messaging") },
        { "goals", QStringLiteral("/goals") },
        { "projects", QStringLiteral("/projects") },
        { "routines", QStringLiteral("/routines") },
        { "calendar", QStringLiteral("/calendar") },
        { "strategies", QStringLiteral("/strategies") },
        { "decisions", QStringLiteral("/decisions") },
        { "input streams", QStringLiteral("/input-streams") },
        { "subjects", QStringLiteral("/subjects") },
        { "team", QStringLiteral("/team") },
        { "my supporters", QStringLiteral("/my-supporters") },
        { "my leaders", QStringLiteral("/my-leaders") },
        { "pipeline", QStringLiteral("/pipeline") },
        { "memory", QStringLiteral("/profile/memory") },
        { "operated subjects", QStringLiteral("/profile/operates-subjects") },
        { "brand kit", QStringLiteral("/profile/brand-kit") },
        { "what i make", QStringLiteral("/profile/what-i-make") },
        { "tracked pages", QStringLiteral("/profile/track") },
        { "relevance", QStringLiteral("/profile/relevance") },
        { "digests", QStringLiteral("/digests") },
        { "reports", QStringLiteral("/reports/by-subject") },
        { "audit", QStringLiteral("/audit") },
        { "ads", QStringLiteral("/ads") },
        { "analytics", QStringLiteral("/analytics") },
        { "sequences", QStringLiteral("/sequences") },
        { "prompts", QStringLiteral("/prompts") },
        { "automation", QStringLiteral("/automation") },
        { "contact us", QStringLiteral("/contact") },
        { "support", QStringLiteral("/support") },
        { "support enter", QStringLiteral("/support/enter") },
        { "broadcast", QStringLiteral("/broadcast") },
        { "task detail", QStringLiteral("/tasks/task-2") },
        { "decision detail", QStringLiteral("/decisions/rule-price") },
        { "strategy detail", QStringLiteral("/strategies/strat-lunch") },
        { "routine detail", QStringLiteral("/routines/rout-stock") },
        { "project detail", QStringLiteral("/projects/proj-menu") },
        { "contact detail", QStringLiteral("/contacts/c-1") },
        { "note detail", QStringLiteral("/notes/note-spring") },
        { "command center", QStringLiteral("/unified-home/ccc") },
        { "broadcast requests", QStringLiteral("/broadcast/notifications") },
        { "goals report", QStringLiteral("/reports/by-goal") },
        { "digital mentions", QStringLiteral("/reports/mentions") },
        { "social report", QStringLiteral("/reports/social") },
        { "campaigns", QStringLiteral("/analytics/campaigns") },
        { "latest digest", QStringLiteral("/digest/latest") },
        { "upload logs", QStringLiteral("/settings/diagnostics/upload-logs") },
        { "push diagnostics", QStringLiteral("/debug/fcm") },
        { "diagnostics", QStringLiteral("/settings/diagnostics") },
        { "copy ids", QStringLiteral("/settings/diagnostics/copy") },
        { "update password", QStringLiteral("/settings/privacy") },
        { "theme settings", QStringLiteral("/settings/theme") },
        { "about you", QStringLiteral("/profile/research-context") },
        { "prompts", QStringLiteral("/profile/help/prompts") },
        { "how-tos", QStringLiteral("/profile/help/howtos") },
        { "your priorities", QStringLiteral("/unified-home/profile") },
        { "personalize", QStringLiteral("/profile") },
        { "news feeds", QStringLiteral("/profile/track/news") },
        { "twitter feeds", QStringLiteral("/profile/track/twitter") },
        { "watched accounts", QStringLiteral("/settings/accounts/watch") },
        { "onboarding welcome", QStringLiteral("/onboarding/welcome") },
        { "onboarding goals", QStringLiteral("/onboarding/goals") },
        { "onboarding competitors", QStringLiteral("/onboarding/competitors") },
        { "onboarding important dates", QStringLiteral("/onboarding/important-dates") },
        { "onboarding brand kit", QStringLiteral("/onboarding/brand-kit") },
        { "onboarding persona", QStringLiteral("/onboarding/persona-pick") },
        { "onboarding subjects", QStringLiteral("/onboarding/subjects") },
        { "onboarding connect", QStringLiteral("/onboarding/connect") },
        { "onboarding complete", QStringLiteral("/onboarding/complete") },
        { "onboarding team invites", QStringLiteral("/onboarding/team-invites") },
        { "onboarding module picker", QStringLiteral("/onboarding/module-picker") },
        { "post auth choice", QStringLiteral("/post-auth-choice") },
        { "studio content", QStringLiteral("/content") },
        { "brand kit dev", QStringLiteral("/_dev/brand-kit") },
        // Last: once the documents page has been open in a process, a
        // client started after it there draws the card's 96 px placeholder
        // glyph a few levels of anti-aliasing apart (a user's process holds
        // one client).
        { "documents", QStringLiteral("/documents") },
    };
}

} // namespace

// Each case opened fresh in one theme, switched to the other while shown,
// and back, in a client started in light and in one started dark; what is
// switched to must draw as the same case opened fresh in the other client.
// The window caption and the rail are in every picture.
// The table in parts, which run side by side as shards of their own.
constexpr int kTableParts = 16;

class ThemeSwitchTablePart : public ThemeSwitchTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(ThemeSwitchTablePart, ASwitchedPageDrawsAsThePageOpenedInThatTheme)
{
    const std::vector<SwitchCase> all = cases();
    const size_t part = size_t(GetParam());
    const std::vector<SwitchCase> table(all.begin() + qsizetype(all.size() * part / kTableParts),
        all.begin() + qsizetype(all.size() * (part + 1) / kTableParts));
    ASSERT_FALSE(table.empty());
    std::vector<Pictures> startedLight;
    std::vector<Pictures> startedDark;
    ASSERT_NO_FATAL_FAILURE(walk(table, ThemeMode::Light, startedLight));
    ASSERT_NO_FATAL_FAILURE(walk(table, ThemeMode::Dark, startedDark));

    for (size_t i = 0; i < table.size(); ++i) {
        const SwitchCase &c = table[i];
        SCOPED_TRACE(c.name);
        const struct
        {
            const char *what;
            const QImage &switched;
            const QImage &fresh;
        } pairs[] = {
            { "light_to_dark", startedLight[i].switched, startedDark[i].fresh },
            { "dark_to_light", startedDark[i].switched, startedLight[i].fresh },
            { "back_to_light", startedLight[i].back, startedLight[i].fresh },
            { "back_to_dark", startedDark[i].back, startedDark[i].fresh },
        };
        for (const auto &pair : pairs)
            expectSamePicture(c.name, pair.what, pair.switched, pair.fresh);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ThemeSwitchTablePart, ::testing::Range(0, kTableParts));

// The sign-in page switched from its own top bar draws as the sign-in page
// of a client started in that theme: its card and the column around it keep
// room for the shadow of the theme shown, which the dark one keeps smaller.
TEST_F(ThemeSwitchTest, TheSignInPageSwitchedDrawsAsTheSignInPageOpenedInThatTheme)
{
    ASSERT_NO_FATAL_FAILURE(startAtSignIn(ThemeMode::Dark));
    const QImage darkFresh = settledPicture();
    ASSERT_NO_FATAL_FAILURE(switchTo(ThemeControl::Mode::Light));
    const QImage lightSwitched = settledPicture();

    ASSERT_NO_FATAL_FAILURE(startAtSignIn(ThemeMode::Light));
    const QImage lightFresh = settledPicture();
    QWidget *toggle = visible<QWidget>(QStringLiteral("themeToggleAction"));
    ASSERT_NE(toggle, nullptr);
    QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
    ASSERT_EQ(ThemeControl::installed()->mode(), ThemeControl::Mode::Dark);
    const QImage darkSwitched = settledPicture();
    const QRect hovered(toggle->mapTo(window(), QPoint(0, 0)), toggle->size());

    expectSamePicture("sign in", "light_to_dark", darkSwitched, darkFresh, hovered);
    expectSamePicture("sign in", "dark_to_light", lightSwitched, lightFresh);
}

// The switch as a user makes it: a click on the rail's theme toggle, with
// the tasks on screen, draws them as the tasks opened anew in the dark
// theme (the toggle itself aside, which the pointer now hovers).
TEST_F(ThemeSwitchTest, AClickOnTheRailsToggleRecoloursThePageShown)
{
    ASSERT_NO_FATAL_FAILURE(start(ThemeMode::Light, 1400));
    const SwitchCase tasks { "tasks", QStringLiteral("/tasks") };
    open(tasks);
    QWidget *toggle = startup->view()->shell()->rail()->findChild<QWidget *>(QStringLiteral("railThemeToggle"));
    ASSERT_NE(toggle, nullptr);
    QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
    ASSERT_EQ(ThemeControl::installed()->mode(), ThemeControl::Mode::Dark);
    const QImage switched = settledPicture();
    const QRect hovered(toggle->mapTo(window(), QPoint(0, 0)), toggle->size());
    EXPECT_EQ(describe(differingRect(switched, open(tasks), hovered)), describe({}));
}
