// The shell's shared holders: composer policy and session, screen context,
// modal presence, metrics and staging.
#include "async_wait.h"
#include "state/active_screen_context.h"
#include "state/attachment_staging_controller.h"
#include "state/composer_policy.h"
#include "state/floating_composer_metrics.h"
#include "state/floating_composer_session.h"
#include "state/modal_presence.h"
#include "state/screen_context_registry.h"
#include "state/shell_mode.h"

#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(ComposerPolicy, LongestPrefixWinsAndUncoveredIsNever)
{
    using P = FloatingComposerPolicy;
    // The two nested playbook paths show why length matters: "/profile/playbooks/x" is Always, yet
    // the deeper "/profile/playbooks/library/x" is Never, so a match on the shorter prefix must
    // not end the search. The empty path gets the same answer as "/".
    const std::pair<const char *, P> cases[] = {
        { "/", P::Always },
        { "", P::Always },
        { "/settings/theme", P::Never },
        { "/conversation/new", P::Always },
        { "/profile/playbooks/x", P::Always },
        { "/profile/playbooks/library/x", P::Never },
        { "/profile/memory", P::Never },
        { "/goals/7", P::Always },
        { "/reports", P::Never },
        { "/dashboardx", P::Never },
        { "/_dev/brand-kit", P::Never },
    };
    for (const auto &[path, policy] : cases)
        EXPECT_EQ(policyForRoute(path), policy) << path;
}

TEST(ShellModes, FirstModeWithACoveringPrefix)
{
    // Two paths below "/settings" land in different modes, so the order in which modes are tried
    // matters where their prefixes overlap. A path that no mode covers gives nullopt, not a
    // default mode.
    const std::pair<const char *, std::optional<ShellMode>> cases[] = {
        { "/settings/accounts", ShellMode::Setup },
        { "/settings/privacy", ShellMode::Settings },
        { "/unified-home/ccc", ShellMode::Conversation },
        { "/tasks/42", ShellMode::CommandCenter },
        { "/dashboardx", std::nullopt },
        { "/scope", ShellMode::Scope },
        { "/help", std::nullopt },
    };
    for (const auto &[path, mode] : cases)
        EXPECT_EQ(modeForPath(path), mode) << path;
}

TEST(ShellModes, EveryModeHasARailFaceAndARouteItCovers)
{
    // Walking the full list means a mode added to allShellModes() is checked here without a change
    // to the test.
    for (ShellMode mode : allShellModes()) {
        SCOPED_TRACE(int(mode));
        EXPECT_FALSE(shellModeLabel(mode).isEmpty());
        EXPECT_TRUE(shellModeIconAsset(mode).endsWith(".svg")) << shellModeIconAsset(mode).toStdString();
        // A click on the mode lands on a page of that mode.
        EXPECT_EQ(modeForPath(shellModeRoute(mode)), mode) << shellModeRoute(mode).toStdString();
    }
    // Setup also answers for "/settings/accounts" above, so a mode can cover several prefixes
    // while its click route is just one of them.
    EXPECT_EQ(shellModeRoute(ShellMode::Setup), "/profile/research-context");
    EXPECT_EQ(shellModeLabel(ShellMode::Scope), "What you run");
}

TEST(ComposerSession, NotifiesOnlyOnRealChanges)
{
    FloatingComposerSession s;
    QSignalSpy changed(&s, &FloatingComposerSession::changed);
    auto caps = ComposerCapabilities::make(LiteralSendBinding::fbDm("c", "p", "r", "Ana"));
    s.declareCapabilities(caps);
    // Declaring the same capabilities object again must be silent: the count stays at 1.
    s.declareCapabilities(caps);
    EXPECT_EQ(changed.count(), 1);
    // Nothing here calls setMode(); the mode came with the capabilities, because they carry a
    // binding.
    EXPECT_EQ(s.mode(), ComposerMode::You);

    // detach() takes an address as proof of ownership. The address of an unrelated int plays
    // another owner, whose detach must leave the declared capabilities in place.
    int foreign = 0;
    s.detach(&foreign);
    EXPECT_EQ(s.capabilities(), caps);
    // This address belongs to the declared capabilities, so the detach takes effect, falls back to
    // aiOnly() and sends the second signal.
    s.detach(caps.get());
    EXPECT_EQ(s.capabilities(), ComposerCapabilities::aiOnly());
    EXPECT_EQ(changed.count(), 2);
    // forceDetach() needs no address, but the session is already at aiOnly(), so there is no
    // change to report.
    s.forceDetach();
    EXPECT_EQ(changed.count(), 2);

    s.setDraft("hi");
    // Focusing with the text that is already the draft counts as a focus request but not as a
    // change: together with setDraft() it adds one signal, from 2 to 3.
    s.focus(QStringLiteral("hi"));
    EXPECT_EQ(s.focusRequests(), 1);
    EXPECT_EQ(changed.count(), 3);

    // With the second argument true, a binding alone no longer makes You the default mode.
    auto pending = ComposerCapabilities::make(LiteralSendBinding::whatsappDm("+1", "Bo"), true);
    EXPECT_EQ(pending->defaultMode, ComposerMode::YouPlusAiRefine);
}

TEST(ComposerSession, LiteralModesNeedABinding)
{
    FloatingComposerSession s;
    // The message is checked as well as the type, hence try and catch instead of EXPECT_THROW.
    // FAIL() returns from the test, so a missing exception can't slip past.
    try {
        s.setMode(ComposerMode::You);
        FAIL();
    } catch (const std::logic_error &e) {
        EXPECT_STREQ(e.what(), "Cannot switch to You mode without a LiteralSendBinding");
    }
    EXPECT_THROW(s.setMode(ComposerMode::AiRegen), std::logic_error);
    // A refused switch must leave the mode as it was, here the one a new session starts with.
    EXPECT_EQ(s.mode(), ComposerMode::YouPlusAiRefine);
}

TEST(ComposerSession, ChangesDuringABuildNotifyOnceAfterIt)
{
    FloatingComposerSession s;
    QSignalSpy changed(&s, &FloatingComposerSession::changed);
    {
        // While the guard lives, changes are only remembered. The inner scope ends it, and the two
        // drafts must then come out as a single signal.
        ScopedBuildGuard guard;
        s.setDraft("a");
        s.setDraft("ab");
        EXPECT_EQ(changed.count(), 0);
    }
    // The signal is not expected at the closing brace itself but from a later turn of the event
    // loop, so the test has to wait for it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return changed.count() == 1; }));
    testsupport::passDeadline(std::chrono::milliseconds(0)); // a second posted signal would have come by now
    EXPECT_EQ(changed.count(), 1);
}

TEST(ScreenContext, RegistryKeepsFirstPlaceWithLaterData)
{
    ScreenContextRegistry r("dashboard");
    // Without a registered module there is no snapshot at all, rather than one with an empty list.
    EXPECT_FALSE(r.snapshot());
    r.registerModule("a", { "a", "A1", 1, std::nullopt, {} });
    r.registerModule("b", { "b", "B", 2, std::nullopt, {} });
    // Registering "a" again replaces its data but not its place: "A2" is later found at index 0,
    // before "B".
    r.registerModule("a", { "a", "A2", 3, std::nullopt, {} });
    // An empty key is dropped even though the data itself has an id, which is why the size below
    // is 2 and not 3.
    r.registerModule("", { "x", "X", 0, std::nullopt, {} });
    r.unregisterModule("unknown");
    const auto snap = r.snapshot();
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->source, "dashboard");
    ASSERT_EQ(snap->modules.size(), 2);
    EXPECT_EQ(snap->modules[0].title, "A2");
    EXPECT_EQ(snap->modules[1].title, "B");
    EXPECT_TRUE(snap->capturedAt.endsWith('Z'));
}

TEST(ScreenContext, BuilderAnswersForItsRouteAndOnlyItsOwnerClearsIt)
{
    ActiveScreenContext ctx;
    // The context tells owners apart by address, so bare QObjects are enough to play pages.
    QObject oldPage, newPage, emptyPage;
    auto snap = [] { return std::optional<ScreenSnapshot>(ScreenSnapshot {}); };
    ctx.setBuilder(&oldPage, snap, QStringLiteral("/tasks"));
    EXPECT_TRUE(ctx.snapshotForRoute("/tasks"));
    // A route given to setBuilder() is compared whole, not as a prefix: "/tasks" does not answer
    // for "/tasks/42".
    EXPECT_FALSE(ctx.snapshotForRoute("/tasks/42"));
    ctx.setBuilder(&newPage, snap); // no route: every route
    ctx.clearBuilder(&oldPage); // a late clear of the page that left
    EXPECT_TRUE(ctx.snapshotForRoute("/anything"));
    // A builder may itself have nothing to show, and its empty result is passed on as no snapshot.
    ctx.setBuilder(&emptyPage, [] { return std::optional<ScreenSnapshot>(); });
    EXPECT_FALSE(ctx.snapshotForRoute("/anything"));
}

TEST(ScreenContext, RebuiltBuilderOfTheSameOwnerAndRouteReplacesTheOld)
{
    // A list view sets a new builder each time it is rebuilt with new items;
    // the snapshot must show the items of the last one.
    auto listing = [](const QString &source) {
        return [source] {
            ScreenSnapshot snapshot;
            snapshot.source = source;
            return std::optional<ScreenSnapshot>(snapshot);
        };
    };
    const std::optional<QString> routes[] = { std::nullopt, QStringLiteral("/tasks") };
    for (const std::optional<QString> &route : routes) {
        SCOPED_TRACE(route.value_or("no route").toStdString());
        ActiveScreenContext ctx;
        QObject page;
        ctx.setBuilder(&page, listing("first items"), route);
        // The spy starts after the first setBuilder(), so the count of 1 belongs to the
        // replacement alone.
        QSignalSpy changes(&ctx, &ActiveScreenContext::changed);
        ctx.setBuilder(&page, listing("rebuilt items"), route);
        EXPECT_EQ(changes.count(), 1);
        const std::optional<ScreenSnapshot> snapshot = ctx.snapshotForRoute("/tasks");
        ASSERT_TRUE(snapshot);
        EXPECT_EQ(snapshot->source, "rebuilt items");
        ctx.clearBuilder(&page);
        EXPECT_FALSE(ctx.hasBuilder()) << "the owner still clears the builder it replaced";
    }
}

TEST(ModalPresence, NeverBelowZeroAndGuardsPair)
{
    ModalPresence &m = ModalPresence::instance();
    // The counter is one per process, so whatever an earlier test left in it has to be cleared
    // first.
    m.resetForTesting();
    m.enter();
    m.enter();
    m.exit();
    m.exit();
    // Two enters and three exits: the extra exit must stop at 0. If the count went to -1, the
    // guard below would bring it to 0 instead of 1.
    m.exit();
    EXPECT_EQ(m.count(), 0);
    {
        ModalPresenceGuard g;
        EXPECT_EQ(m.count(), 1);
    }
    EXPECT_EQ(m.count(), 0);
}

TEST(ComposerMetrics, HalfPixelThresholdAndNaN)
{
    FloatingComposerMetrics &m = FloatingComposerMetrics::instance();
    m.setHeight(100.0);
    m.setHeight(100.3);
    EXPECT_EQ(m.height(), 100.0);
    // The change is measured from the held 100.0, not from the rejected 100.3. That makes it
    // exactly 0.5, which is enough to be taken; from 100.3 it would be only 0.2.
    m.setHeight(100.5);
    EXPECT_EQ(m.height(), 100.5);
    // Comparisons such as "less than" are false for NaN, so a threshold check written the other
    // way round would drop it. The test fixes that it is stored.
    m.setHeight(std::nan(""));
    EXPECT_TRUE(std::isnan(m.height()));
    // The metrics object is shared and outlives this test, so the NaN must not stay in it.
    m.setHeight(0.0);
}

TEST(AttachmentStaging, RemoveTakesEveryCopyUpdateIgnoresUnknown)
{
    AttachmentStagingController c;
    QSignalSpy changed(&c, &AttachmentStagingController::changed);
    auto staged = [](const char *id, UploadStatus status) {
        Attachment a;
        a.id = id;
        a.uploadStatus = status;
        return a;
    };
    c.add(staged("x", UploadStatus::uploading));
    c.add(staged("x", UploadStatus::success));
    // One copy has finished and the other has not; a single unfinished upload is enough.
    EXPECT_TRUE(c.hasActiveUploads());
    c.update("nope", staged("nope", UploadStatus::error));
    c.remove("x");
    EXPECT_TRUE(c.attachments().isEmpty());
    // Two adds and one remove make three signals. The update of an unknown id adds none, and the
    // remove took both copies of "x" in one step.
    EXPECT_EQ(changed.count(), 3);
    // Removing an absent id and clearing an empty list change nothing, so they must stay silent.
    c.remove("x");
    c.clear();
    EXPECT_EQ(changed.count(), 3);
}
