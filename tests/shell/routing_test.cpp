// Route matching, the "+"-aware query codec and the redirect rules, over a
// route tree shaped like the client's (literal routes before parameters,
// child routes, family checks, redirect-only routes).
#include "config/routing/location.h"
#include "config/routing/redirect_engine.h"
#include "utils/default_route_access.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {
// The builder returns null because these tests match and resolve locations without creating
// widgets. Child patterns are relative to their parent, and a route without a family has no
// permission to check.
RouteDef page(QString pattern, std::optional<QString> family = std::nullopt, std::vector<RouteDef> children = {})
{
    RouteDef r;
    r.pattern = std::move(pattern);
    r.page = [](const RouteState &) -> QWidget * { return nullptr; };
    r.permissionFamily = std::move(family);
    r.children = std::move(children);
    return r;
}

// The redirect is unconditional: whatever location matched, it answers with the same target, kept
// by value in the function.
RouteDef redirect(QString pattern, QString to, std::optional<QString> family = std::nullopt)
{
    RouteDef r;
    r.pattern = std::move(pattern);
    r.permissionFamily = std::move(family);
    r.redirect = [to](const RouteState &) { return std::optional<QString>(to); };
    return r;
}

RouteTree sampleTree()
{
    RouteTree t;
    t.add(page(QStringLiteral("/login")));
    t.add(page(QStringLiteral("/collect-email")));
    t.add(page(QStringLiteral("/contact")));
    t.add(redirect(QStringLiteral("/help"), QStringLiteral("/contact")));
    t.add(page(QStringLiteral("/reset-password")));
    t.add(page(QStringLiteral("/onboarding/welcome")));
    t.add(page(QStringLiteral("/dashboard")));
    t.add(page(QStringLiteral("/unified-home")));
    t.add(page(QStringLiteral("/tasks"), QStringLiteral("/tasks")));
    t.add(page(QStringLiteral("/tasks/:id"), QStringLiteral("/tasks")));
    // Nested patterns join up, so the innermost route is "/team/member/:userId/edit". The family
    // is repeated at all three levels, which gives the gate three chances to refuse one location.
    t.add(page(QStringLiteral("/team"), QStringLiteral("/team"),
        { page(QStringLiteral("member/:userId"), QStringLiteral("/team"),
            { page(QStringLiteral("edit"), QStringLiteral("/team")) }) }));
    t.add(page(QStringLiteral("/goals"), QStringLiteral("/goals")));
    // With a family on a redirect, the gate tests can tell whether the check or the forwarding
    // comes first.
    t.add(redirect(QStringLiteral("/goals/:id"), QStringLiteral("/goals"), QStringLiteral("/goals")));
    t.add(redirect(QStringLiteral("/reports"), QStringLiteral("/reports/by-subject"), QStringLiteral("/reports")));
    t.add(page(QStringLiteral("/reports/by-subject"), QStringLiteral("/reports")));
    // "/contacts/:id" would match this path too, with "new" as the id; the matching test expects
    // the literal route to win.
    t.add(page(QStringLiteral("/contacts/new"), QStringLiteral("/contacts")));
    t.add(page(QStringLiteral("/contacts/:id"), QStringLiteral("/contacts")));
    // A chain that never settles: a → b → c → d → e → f → g.
    for (char c = 'a'; c < 'g'; ++c)
        t.add(redirect(QStringLiteral("/loop-%1").arg(QChar(c)), QStringLiteral("/loop-%1").arg(QChar(c + 1))));
    // The last stop is a real page. "/loop-a" therefore fails because six redirects in a row are
    // too many, not because its target is unknown.
    t.add(page(QStringLiteral("/loop-g")));
    // These two point at each other, so the third step would be back at the start. It is the
    // repeated location that matters here, not the length of the chain.
    t.add(redirect(QStringLiteral("/ping"), QStringLiteral("/pong")));
    t.add(redirect(QStringLiteral("/pong"), QStringLiteral("/ping")));
    return t;
}

// The default is a user in the own workspace. The list holds permission names such as "task_view",
// not route families such as "/tasks".
struct Team
{
    bool member = false;
    QStringList granted;
};
} // namespace

TEST(QueryCodec, EncodesSpacesAsPlusAndKeepsLiteralPlus)
{
    struct Case
    {
        QString text, encoded;
    };
    // Each pair is checked in both directions. A plus in the text has to become %2B: left bare,
    // "1+1" would come back as "1 1". The ü turns into two escapes because it is two bytes in
    // UTF-8.
    const Case cases[] = { { "a b&c", "a+b%26c" }, { "1+1", "1%2B1" }, { "ü/?=", "%C3%BC%2F%3F%3D" }, { "", "" } };
    for (const Case &c : cases) {
        EXPECT_EQ(encodeQueryComponent(c.text), c.encoded) << c.text.toStdString();
        EXPECT_EQ(decodeQueryComponent(c.encoded), c.text) << c.encoded.toStdString();
    }
    EXPECT_EQ(decodeQueryComponent("a+b"), "a b");
}

TEST(Location, FirstValueOfARepeatedKeyWins)
{
    // The key "tab" appears twice to show that lookup and text differ: queryValue answers with
    // "approval", while text() still writes both entries in their old order.
    const Location l = Location::parse("/notifications?tab=approval&tab=x&filter=a+b");
    EXPECT_EQ(l.path, "/notifications");
    EXPECT_EQ(l.queryValue("tab"), "approval");
    EXPECT_EQ(l.queryValue("filter"), "a b");
    // A key that does not occur gives no value at all, which is not the same as an empty text.
    EXPECT_FALSE(l.queryValue("none"));
    EXPECT_EQ(l.text(), "/notifications?tab=approval&tab=x&filter=a+b");
}

TEST(RouteTree, WholeSegmentsLiteralsFirstChildrenNested)
{
    const RouteTree tree = sampleTree();
    struct Case
    {
        QString path, fullPath;
        QHash<QString, QString> params;
    };
    const Case cases[] = {
        { "/contacts/new", "/contacts/new", {} },
        { "/contacts/c9", "/contacts/:id", { { "id", "c9" } } },
        { "/tasks/42", "/tasks/:id", { { "id", "42" } } },
        { "/team/member/u1/edit", "/team/member/:userId/edit", { { "userId", "u1" } } },
        { "/team/member/u1", "/team/member/:userId", { { "userId", "u1" } } },
    };
    for (const Case &c : cases) {
        const auto m = tree.match(c.path);
        // This has to be an ASSERT, as the next lines dereference the match.
        ASSERT_TRUE(m) << c.path.toStdString();
        EXPECT_EQ(m->fullPath, c.fullPath);
        EXPECT_EQ(m->params, c.params);
    }
    // The chain lists the matched routes from the outside in: "/team", then "member/:userId", then
    // "edit".
    EXPECT_EQ(tree.match("/team/member/u1/edit")->chain.size(), 3u);
    // "/dashboardx" shares a prefix but not a whole segment, and "/tasks/42/x" has a segment left
    // over. "/" has no route either; the redirect rules send it to home or to "/login" before a
    // match is needed.
    for (const char *miss : { "/dashboardx", "/tasks/42/x", "/nope", "/" })
        EXPECT_FALSE(tree.match(miss)) << miss;
}

TEST(RedirectEngine, SignInRulesPublicSetAndFailures)
{
    const RouteTree tree = sampleTree();
    struct Case
    {
        bool signedIn;
        bool loginInProgress;
        QString location;
        bool found;
        QString final; // the page's location, or the not-found text
        QString logLine;
    };
    // Home is a plain variable here, used both in the expected results and by the context's
    // function, so the two cannot drift apart.
    QString home = "/dashboard";
    // The log line is tied to the case: signed out, "/dashboard" is logged on its way to "/login",
    // but "/" goes there silently. When a redirect chain fails, the reported text is the location
    // first asked for, so "/ping" fails as "/ping" and not as "/pong".
    const Case cases[] = {
        { false, false, "/tasks/42", true, "/login",
            "[ROUTER] Redirecting to /login: fullPath=/tasks/:id loggedIn=false" },
        { false, false, "/onboarding/welcome", true, "/onboarding/welcome", "" },
        { false, false, "/collect-email?state=abc", true, "/collect-email?state=abc", "" },
        { false, false, "/contact", true, "/contact", "" }, { false, false, "/help", true, "/contact", "" },
        { false, false, "/reset-password?email=a&token=t0k", true, "/login",
            "[ROUTER] Redirecting to /login: fullPath=/reset-password loggedIn=false" },
        { false, false, "/dashboard", true, "/login",
            "[ROUTER] Redirecting to /login: fullPath=/dashboard loggedIn=false" },
        { false, false, "/nope", true, "/login", "[ROUTER] Redirecting to /login: fullPath= loggedIn=false" },
        { false, false, "/", true, "/login", "" }, { true, false, "/", true, home, "" },
        { true, true, "/login", true, "/login", "" }, { true, false, "/login", true, home, "" },
        { true, false, "/nope", false, "/nope", "" },
        { true, false, "/nope?x=<b>1</b>", false, "/nope?x=<b>1</b>", "" },
        { true, false, "/reports", true, "/reports/by-subject", "" }, { true, false, "/goals/7", true, "/goals", "" },
        { true, false, "/loop-a", false, "/loop-a", "" }, // six redirects in a row
        { true, false, "/ping", false, "/ping", "" }, // a location passed twice
    };
    for (const Case &c : cases) {
        QStringList lines;
        // No family check is set in this context, so families have no effect and "/goals/7" simply
        // forwards to "/goals".
        RedirectContext ctx;
        ctx.authenticated = c.signedIn;
        ctx.loginInProgress = c.loginInProgress;
        ctx.homeLocation = [&] { return home; };
        ctx.logLine = [&](const QString &l) { lines.append(l); };
        const Resolution r = RedirectEngine::resolve(tree, c.location, {}, ctx);
        SCOPED_TRACE(c.location.toStdString());
        EXPECT_EQ(r.found, c.found);
        // A failed resolution has no page location to compare, so the text kept for the not-found
        // page is checked in its place.
        EXPECT_EQ(r.found ? r.state.location.text() : r.failedLocation, c.final);
        EXPECT_EQ(lines.isEmpty() ? QString() : lines.first(), c.logLine);
    }
}

TEST(RedirectEngine, HomeEqualToLoginStaysWithoutALoop)
{
    RedirectContext ctx;
    ctx.authenticated = true;
    // A signed-in user at "/login" is normally sent home, and here home is "/login" itself. That
    // must count as having arrived; treated as one more redirect, it would pass the same location
    // twice and fail as "/ping" does.
    ctx.homeLocation = [] { return QStringLiteral("/login"); };
    const Resolution r = RedirectEngine::resolve(sampleTree(), "/login", {}, ctx);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.state.location.path, "/login");
}

TEST(PermissionGate, TeamMembersAreTurnedAwayOncePerNavigation)
{
    const RouteTree tree = sampleTree();
    struct Case
    {
        Team team;
        QString location;
        QString final;
        int checksDenied;
    };
    // The count separates one refusal from several. For "/team/member/u1/edit" it must be 1
    // although three levels carry the family: the first refusal ends the walk and moves on to
    // "/dashboard".
    const Case cases[] = {
        { { true, {} }, "/tasks/42", "/dashboard", 1 },
        { { false, {} }, "/tasks/42", "/tasks/42", 0 }, // own workspace passes
        { { true, { "task_view" } }, "/tasks/42", "/tasks/42", 0 },
        { { true, {} }, "/team/member/u1/edit", "/dashboard", 1 }, // denied at the "/team" level only
        { { true, {} }, "/reports", "/reports/by-subject", 0 }, // no permission for "/reports"
        { { true, {} }, "/goals/7", "/dashboard", 1 }, // the check runs before the redirect
    };
    for (const Case &c : cases) {
        int denied = 0;
        RedirectContext ctx;
        ctx.authenticated = true;
        ctx.homeLocation = [] { return QStringLiteral("/dashboard"); };
        // An empty answer lets the navigation go on; a location sends it there instead.
        ctx.checkFamily = [&](const QString &family) -> std::optional<QString> {
            // Membership comes first, so in the own workspace the permission table is not
            // consulted at all.
            if (!c.team.member)
                return std::nullopt;
            const auto permission = requiredPermissionFor(family);
            // A family without an entry in the table, such as "/reports", is open to members as
            // well.
            if (!permission || c.team.granted.contains(*permission))
                return std::nullopt;
            // Counted after both early returns, so this is the number of refusals and not of
            // checks made.
            ++denied;
            // "/dashboard" has no family in the sample tree, so the new target is not refused in
            // turn.
            return QStringLiteral("/dashboard");
        };
        const Resolution r = RedirectEngine::resolve(tree, c.location, {}, ctx);
        SCOPED_TRACE(c.location.toStdString());
        EXPECT_EQ(r.state.location.text(), c.final);
        EXPECT_EQ(denied, c.checksDenied);
    }
}

TEST(PermissionTable, ExactKeyThenFirstPrefixInTableOrder)
{
    EXPECT_EQ(requiredPermissionFor("/digest"), "content_management");
    // The query keeps this from being an exact key, so it is found by its prefix.
    EXPECT_EQ(requiredPermissionFor("/digests?x=1"), "content_management");
    EXPECT_EQ(requiredPermissionFor("/team"), "team_view");
    EXPECT_EQ(requiredPermissionFor("/configurations/sms-templates"), "messaging_view");
    EXPECT_FALSE(requiredPermissionFor("/reports"));
    EXPECT_EQ(permissionDisplayName("task_view"), "View Tasks");
    // A permission without a display name is shown under its own name, not as an empty text.
    EXPECT_EQ(permissionDisplayName("mandates_view"), "mandates_view");
}
