/*
 * Checks the password form, the settings menu and its links, the theme choices and the route table
 * that leads to these pages. Page tests fill or press real widgets, then read the outcome from the
 * notices, the fake auth service, the navigator or the shared ThemeProvider. The route tests build
 * a tree and match paths without opening a page. Forms and rows change state after a press, so
 * many steps wait for a widget or for the end of a submission before going on.
 */
#include "app/client_services.h"
#include "app/route_table.h"
#include "app/routes/leader_routes.h"
#include "leader_fixture.h"
#include "pages/settings/personal_settings_pages.h"
#include "theme/theme_provider.h"
#include "theme/ui/elegant/elegant_list_section_card.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/page_frame.h"
#include "widgets/page/form_page.h"

#include <QAction>
#include <QLineEdit>

using namespace testsupport;

namespace {

// Three checks in a fixed order: empty fields, then a mismatch, then the length. The first one
// that fails decides the sentence, and no value means the pair is accepted.
TEST(PasswordRefusal, TheChecksRunInOrder)
{
    struct Case
    {
        const char *next;
        const char *confirmation;
        std::optional<QString> expected;
    };
    // "secret6" with nothing to confirm it counts as an unfilled field, not as a mismatch.
    // "secret6 " with its trailing space differs from "secret6", so the texts are compared
    // untrimmed. "five5" has five characters and is refused, while "sixsix" has six and passes.
    const Case cases[] = {
        { "secret6", "", QStringLiteral("Please fill in all required fields") },
        { "", "", QStringLiteral("Please fill in all required fields") },
        // The match is checked before the length.
        { "abc", "abcdefg", QStringLiteral("New passwords do not match") },
        { "secret6", "secret6 ", QStringLiteral("New passwords do not match") },
        { "five5", "five5", QStringLiteral("Password must be at least 6 characters long") },
        { "sixsix", "sixsix", std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            PrivacySettingsPage::refusal(QString::fromUtf8(c.next), QString::fromUtf8(c.confirmation)), c.expected)
            << c.next << " / " << c.confirmation;
}

// Helpers that work on a page the way a user would, by field key, by the form's button and by a
// row's title.
class PersonalSettingsTest : public LeaderPagesTest
{
protected:
    static void type(FormPage *form, const char *key, const QString &text)
    {
        // A failed ASSERT leaves this helper but not the test that called it; the check mainly
        // keeps the next line from using a null field.
        ASSERT_TRUE(form->field(QLatin1String(key)));
        form->field(QLatin1String(key))->setText(text);
    }
    // The form's own button under its fields, clicked.
    static void submit(FormPage *form)
    {
        auto *button = shown<PrimaryButton>(form, QStringLiteral("formSubmitButton"));
        ASSERT_TRUE(button);
        // The button must be back to its idle text, so a second submit has to wait until the form
        // has stopped submitting.
        EXPECT_EQ(button->text(), QStringLiteral("Update Password"));
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    QList<fake::Request> passwordPosts() const
    {
        // Password changes go to the auth host, not to the API host that serves the other
        // settings.
        return sent("POST", QStringLiteral("/auth/update-password"), fake::Host::Auth);
    }
    // Finds a tile by its accessible name and skips tiles hidden within the page. It gives null
    // when none fits, which lets callers poll it inside waitUntil.
    ElegantListRowTile *row(QWidget *page, const QString &title) const
    {
        for (ElegantListRowTile *tile : page->findChildren<ElegantListRowTile *>())
            if (tile->accessibleName() == title && tile->isVisibleTo(page))
                return tile;
        return nullptr;
    }

    // Handed to the pages by pointer, so a test can watch or read the mode that a page sets.
    ThemeProvider theme;
};

TEST_F(PersonalSettingsTest, APasswordChangeSendsBothTextsAsTypedAndClearsTheFields)
{
    auto *page = open(new PrivacySettingsPage(context, &theme, true));
    FormPage *form = page->form();
    // The current password is left untouched on purpose; the empty text must not stop the form
    // from being sent.
    type(form, "newPassword", QStringLiteral("n3w-secret"));
    type(form, "confirmPassword", QStringLiteral("n3w-secret"));
    submit(form);
    // While the change runs the button reads "Updating…" and takes no press.
    EXPECT_TRUE(form->isSubmitting());
    auto *busy = shown<PrimaryButton>(form, QStringLiteral("formSubmitButton"));
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->text(), QStringLiteral("Updating…"));
    EXPECT_FALSE(busy->isEnabled());
    ASSERT_TRUE(
        waitUntil([this] { return notices.titles().contains(QStringLiteral("Password changed successfully!")); }));
    EXPECT_FALSE(form->isSubmitting());
    ASSERT_EQ(passwordPosts().size(), 1);
    // An empty current password (a social sign-in) is sent as "".
    EXPECT_EQ(passwordPosts().first().json().toObject(),
        (QJsonObject { { "currentPassword", "" }, { "newPassword", "n3w-secret" } }));
    // All three fields are emptied after success, including the current password that was never
    // filled in.
    for (const char *key : { "currentPassword", "newPassword", "confirmPassword" })
        EXPECT_TRUE(form->field(QLatin1String(key))->text().isEmpty()) << key;
    // A secret is never written down, and nothing can be copied out of the field.
    EXPECT_FALSE(logText().contains(QStringLiteral("n3w-secret")));
    EXPECT_EQ(form->field(QStringLiteral("newPassword"))->lineEdit()->echoMode(), QLineEdit::Password);
    // Typed passwords never prompt to be sent on the way out.
    type(form, "newPassword", QStringLiteral("typed-again"));
    EXPECT_TRUE(form->canLeave());
}

TEST_F(PersonalSettingsTest, ARefusedChangeKeepsWhatWasTypedAndABadPairSendsNothing)
{
    auto *page = open(new PrivacySettingsPage(context, &theme, true));
    FormPage *form = page->form();
    // The service turns this current password down, while the new pair itself passes the page's
    // own checks and is therefore sent.
    type(form, "currentPassword", QStringLiteral("not-my-password"));
    type(form, "newPassword", QStringLiteral("n3w-secret"));
    type(form, "confirmPassword", QStringLiteral("n3w-secret"));
    submit(form);
    const QString refused = QStringLiteral("Failed to change password. Please check your current password.");
    ASSERT_TRUE(waitUntil([this, &refused] { return notices.titles().contains(refused); }));
    // After a refusal the texts stay, so the user can correct one field without typing the others
    // again.
    EXPECT_EQ(form->field(QStringLiteral("currentPassword"))->text(), QStringLiteral("not-my-password"));
    EXPECT_EQ(form->field(QStringLiteral("confirmPassword"))->text(), QStringLiteral("n3w-secret"));

    type(form, "confirmPassword", QStringLiteral("other"));
    // The notice may show before the submission has ended, and until then the button is disabled
    // and reads "Updating…".
    ASSERT_TRUE(waitUntil([form] { return !form->isSubmitting(); }));
    submit(form);
    EXPECT_TRUE(waitUntil([this] { return notices.titles().contains(QStringLiteral("New passwords do not match")); }));
    // Still the one POST from the first attempt: the mismatch was caught on the page, before any
    // request.
    EXPECT_EQ(passwordPosts().size(), 1);
}

TEST_F(PersonalSettingsTest, TheLayoutDecidesTitleAndRowsAndTheThemeRowCyclesBackToSystem)
{
    auto *wide = open(new PrivacySettingsPage(context, &theme, true));
    // The last constructor argument picks the layout. With true the link rows are absent and the
    // password card has its own heading; with false the rows are there.
    EXPECT_EQ(wide->form()->frame()->findChild<QWidget *>(QStringLiteral("privacyRows")), nullptr);
    // The password card's heading above its three fields.
    ASSERT_TRUE(waitUntil([wide] { return wide->findChild<ElegantLabel *>(QStringLiteral("formHeading")); }));
    EXPECT_EQ(
        wide->findChild<ElegantLabel *>(QStringLiteral("formHeading"))->text(), QStringLiteral("Change Password"));
    delete wide;

    // The loop below counts on this start: from System, three presses give Light, Dark and System
    // again.
    ASSERT_EQ(theme.themeMode(), ThemeMode::System);
    auto *narrow = open(new PrivacySettingsPage(context, &theme, false));
    ASSERT_TRUE(waitUntil([this, narrow] { return row(narrow, QStringLiteral("Theme")); }));
    for (const ThemeMode expected : { ThemeMode::Light, ThemeMode::Dark, ThemeMode::System }) {
        // The row is looked up again in each round, since a theme change may leave an earlier
        // pointer stale.
        ASSERT_TRUE(waitUntil([this, narrow] { return row(narrow, QStringLiteral("Theme")); }));
        QTest::keyClick(row(narrow, QStringLiteral("Theme")), Qt::Key_Space);
        EXPECT_EQ(theme.themeMode(), expected);
    }
    // Coming back to System is stored as a choice like the others; the key is not removed.
    EXPECT_EQ(PreferenceStore::instance().getString(ThemeProvider::preferenceKey), QStringLiteral("system"));
    ASSERT_TRUE(waitUntil([this, narrow] { return row(narrow, QStringLiteral("Help & Support")); }));
    QTest::keyClick(row(narrow, QStringLiteral("Help & Support")), Qt::Key_Space);
    // The whole list is compared, so the three presses on the theme row must not have opened a
    // page.
    EXPECT_EQ(navigator.pushed, QStringList { QStringLiteral("/settings/contact") });
}

// The menu's rows and the privacy page's links are built by one table
// each: every row shows its own line under the title and a click opens its
// own page.
TEST_F(PersonalSettingsTest, EachLinkRowShowsItsLineAndAClickOpensItsPage)
{
    struct Case
    {
        // True opens the settings menu, false the privacy page in its narrow layout, where the
        // link rows are.
        bool menu;
        const char *title;
        const char *subtitle;
        const char *route;
    };
    const Case cases[] = {
        { true, "Privacy & Settings", "Theme, notifications, and support", "/settings/privacy" },
        { true, "Diagnostics", "Upload logs, copy IDs, help", "/settings/diagnostics" },
        { false, "Notifications", "Manage notification preferences", "/settings/notifications" },
        { false, "Help & Support", "Get help or contact support", "/settings/contact" },
    };
    for (const Case &c : cases) {
        // The navigator is shared by all rounds, so an earlier address would otherwise still be in
        // the list compared below.
        navigator.pushed.clear();
        // The two page types do not convert to each other, so one branch is cast to QWidget to
        // give the conditional a common type.
        QWidget *page = c.menu ? static_cast<QWidget *>(open(new SettingsPage(context)))
                               : open(new PrivacySettingsPage(context, &theme, false));
        const QString title = QString::fromUtf8(c.title);
        ASSERT_TRUE(waitUntil([this, page, &title] { return row(page, title); })) << c.title;
        ElegantListRowTile *tile = row(page, title);
        // The cast gives null if the tile has no subtitle or uses another kind of widget, and the
        // next check stops the test before it is read.
        auto *subtitle = qobject_cast<ElegantLabel *>(tile->subtitleLabel());
        ASSERT_TRUE(subtitle) << c.title;
        EXPECT_EQ(subtitle->text(), QString::fromUtf8(c.subtitle));
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        EXPECT_EQ(navigator.pushed, QStringList { QString::fromLatin1(c.route) }) << c.title;
        delete page;
    }
}

// Pressing the mode already in force must not signal a change, while another option changes the
// mode exactly once.
TEST_F(PersonalSettingsTest, AThemeOptionSetsItsModeAndTheChosenOneStoresNothing)
{
    auto *page = open(new ThemeSettingsPage(context, &theme));
    ASSERT_TRUE(waitUntil([this, page] { return row(page, QStringLiteral("Dark")); }));
    int changes = 0;
    // The page is the context object, so the connection ends when the page is destroyed.
    QObject::connect(&theme, &ThemeProvider::changed, page, [&changes] { ++changes; });
    // System is the mode in force, so this press leaves the counter at 0. The press on Dark then
    // brings it to 1.
    QTest::keyClick(row(page, QStringLiteral("System")), Qt::Key_Space);
    EXPECT_EQ(changes, 0);
    QTest::keyClick(row(page, QStringLiteral("Dark")), Qt::Key_Space);
    EXPECT_EQ(theme.themeMode(), ThemeMode::Dark);
    EXPECT_EQ(changes, 1);
    // Counts the marks visible within the page, since a mark may exist and yet be hidden. Exactly
    // one row may show it.
    const auto checks = [page] {
        qsizetype shownChecks = 0;
        for (QWidget *check : page->findChildren<QWidget *>(QStringLiteral("themeSelected")))
            shownChecks += check->isVisibleTo(page) ? 1 : 0;
        return shownChecks;
    };
    ASSERT_TRUE(waitUntil([&checks] { return checks() == 1; })) << checks();
    EXPECT_TRUE(row(page, QStringLiteral("Dark"))->findChild<QWidget *>(QStringLiteral("themeSelected")));
    theme.setThemeMode(ThemeMode::Light);
}

// The redirect belongs to the /settings route itself and depends on the window's width; a page
// below it keeps its address even on a wide window.
TEST_F(PersonalSettingsTest, OnlyTheMenuItselfLeadsOnToTheAccountsOnAnExpandedWindow)
{
    RouteTree tree;
    ClientServices services { .auth = AuthService::instance(), .http = context.http, .pages = &context };
    addLeaderRoutes(tree, services);
    struct Case
    {
        const char *path;
        int width;
        std::optional<QString> expected;
    };
    // At 1280 the menu's address leads on to the accounts, at 500 it stays. The privacy page at
    // 1280 shows that width alone is not enough.
    const Case cases[] = {
        { "/settings", 1280, QStringLiteral("/settings/accounts") },
        { "/settings", 500, std::nullopt },
        { "/settings/privacy", 1280, std::nullopt },
    };
    for (const Case &c : cases) {
        const int width = c.width;
        // Set before the redirect is called, because the redirect asks this function for the
        // width. The number is captured by value, so the stored function does not depend on the
        // loop's variables.
        setLeaderRouteHolders({ .windowWidth = [width] { return width; } });
        const std::optional<RouteMatch> match = tree.match(QLatin1String(c.path));
        ASSERT_TRUE(match) << c.path;
        // The chain runs from the outer route to the innermost one, so the last entry is the route
        // that answers for the full path.
        const RouteDef *route = match->chain.back();
        EXPECT_EQ(route->permissionFamily, QStringLiteral("/settings"));
        RouteState state;
        state.location = Location::parse(QLatin1String(c.path));
        // A route without a redirect function counts as one that does not redirect, so both forms
        // satisfy a case that expects no value.
        EXPECT_EQ(route->redirect ? route->redirect(state) : std::nullopt, c.expected) << c.path << " " << c.width;
    }
}

} // namespace

namespace {

// Every page of the settings and the leader's landing is reached by its own
// address in the full route table, none taken by another family's route.
TEST_F(PersonalSettingsTest, EachAddressReachesItsOwnRouteInTheFullTable)
{
    // Takes the production services and replaces just the page context, so that the table is the
    // complete one while its pages would use the test's context.
    ClientServices services = ClientServices::production();
    services.pages = &context;
    const RouteTree tree = buildRouteTable(services);
    struct Case
    {
        const char *path;
        const char *pattern;
        const char *family;
    };
    // The copy page is a nested route, so its pattern is "copy", relative to its parent, while the
    // others hold their full path. The empty family of /contact stands for a route with no
    // permission family.
    const Case cases[] = {
        { "/settings", "/settings", "/settings" },
        { "/settings/privacy", "/settings/privacy", "/settings" },
        { "/settings/theme", "/settings/theme", "/settings" },
        { "/settings/notifications", "/settings/notifications", "/settings" },
        { "/settings/contact", "/settings/contact", "/settings" },
        { "/settings/diagnostics", "/settings/diagnostics", "/settings" },
        { "/settings/diagnostics/copy", "copy", "/settings" },
        { "/setup-hub", "/setup-hub", "/setup-hub" },
        { "/unified-home/ccc", "/unified-home/ccc", "/unified-home/ccc" },
        { "/unified-home/profile", "/unified-home/profile", "/unified-home/profile" },
        { "/contact", "/contact", "" },
    };
    for (const Case &c : cases) {
        const std::optional<RouteMatch> match = tree.match(QLatin1String(c.path));
        ASSERT_TRUE(match) << c.path;
        EXPECT_EQ(match->chain.back()->pattern, QLatin1String(c.pattern)) << c.path;
        EXPECT_EQ(match->chain.back()->permissionFamily.value_or(QString()), QLatin1String(c.family)) << c.path;
        // The matched route must be able to build a page; a route that merely groups others or
        // redirects would fail here.
        EXPECT_TRUE(match->chain.back()->page) << c.path;
    }
}

} // namespace
