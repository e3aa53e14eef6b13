/*
 * Covers two helpers for screens. ContextUtils runs navigation, notices, callbacks and async work
 * on behalf of a QObject that may be destroyed at any moment, and the tests destroy it at chosen
 * points to see what still happens. trackingSurfacesFor looks up the list of trackable items for a
 * product or provider key, and the tests pin its lookup order, its texts and the shape of its
 * rows.
 */
#include "async_wait.h"
#include "recording_ui_seams.h"
#include "utils/context_utils.h"
#include "utils/tracking_surfaces.h"

#include <QSet>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <qcorotimer.h>

namespace {

// Takes over the caller's reference and drops it after the first suspension, so the screen dies
// while the operation is pending and before the exception leaves the task.
QCoro::Task<int> failLater(std::shared_ptr<QObject> screenToClose)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    screenToClose.reset(); // the user leaves while the request is out
    throw std::runtime_error("offline");
}

QCoro::Task<int> answer(int value)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_return value;
}

// Throws an int, which has no what() text and is not caught by a handler for std::exception.
QCoro::Task<int> throwNonStandard()
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    throw 42;
}

TEST(ContextUtils, ActsOnlyWhileTheScreenExists)
{
    // Neither recorder is handed to ContextUtils. They see its calls just by being alive, so they
    // must be declared before the first call.
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    auto screen = std::make_unique<QObject>();
    // QPointer turns null when its object is destroyed, which is how the helpers can tell that the
    // screen is gone.
    QPointer<QObject> context(screen.get());

    int runs = 0;
    ContextUtils::safeNavigate(context, "/home");
    ContextUtils::safeShowSnackBar(context, "Could not save");
    ContextUtils::safeExecute(context, [&](QObject *object) {
        EXPECT_EQ(object, screen.get());
        ++runs;
    });

    // From here on the same three calls must leave no trace, so the counts below stay at one.
    screen.reset();
    ContextUtils::safeNavigate(context, "/elsewhere");
    ContextUtils::safeShowSnackBar(context, "late");
    ContextUtils::safeExecute(context, [&](QObject *) { ++runs; });

    EXPECT_EQ(navigator.locations, QStringList { "/home" });
    // The helper replaces the location and does not push a new one.
    EXPECT_TRUE(navigator.pushed.isEmpty());
    EXPECT_EQ(runs, 1);
    ASSERT_EQ(notices.toasts.size(), 1);
    const Toast &toast = notices.toasts.first();
    // The snack bar text becomes the toast's title, with no separate message. A plain call means
    // an error shown for four seconds.
    EXPECT_EQ(toast.title, "Could not save");
    EXPECT_FALSE(toast.message.has_value());
    EXPECT_EQ(toast.variant, ToastVariant::Error);
    EXPECT_EQ(toast.duration, std::chrono::milliseconds(4000));
    EXPECT_TRUE(toast.actions.isEmpty());
}

// No recorder is alive in this test, so the calls find a live screen but nowhere to go, and must
// return quietly.
TEST(ContextUtils, WithoutInstalledSeamsNothingHappens)
{
    QObject screen;
    ContextUtils::safeNavigate(&screen, "/home");
    ContextUtils::safeShowSnackBar(&screen, "no sink");
    SUCCEED();
}

TEST(ContextUtils, SafeAsyncOperationReportsFailuresOnlyToAShownScreen)
{
    QObject shown;
    QString reported;
    // Writes to a local by reference, so each task is awaited to its end before the test returns.
    const auto onError = [&](const std::exception &error) { reported = QString::fromUtf8(error.what()); };

    EXPECT_EQ(testsupport::await(ContextUtils::safeAsyncOperation<int>(&shown, answer(7), onError)), 7);
    EXPECT_TRUE(reported.isEmpty());

    auto closing = std::make_shared<QObject>();
    // Take the weak pointer before closing is moved into the task. After the move, the coroutine
    // holds the only strong reference, and its reset() really destroys the screen.
    QPointer<QObject> context(closing.get());
    auto task = ContextUtils::safeAsyncOperation<int>(context, failLater(std::move(closing)), onError);
    // The failure is swallowed: the caller gets no value, and onError stays silent because nobody
    // is left to read it.
    EXPECT_EQ(testsupport::await(std::move(task)), std::nullopt);
    EXPECT_TRUE(reported.isEmpty());

    EXPECT_EQ(
        testsupport::await(ContextUtils::safeAsyncOperation<int>(&shown, throwNonStandard(), onError)), std::nullopt);
    // An exception of a foreign type still reaches onError on a live screen, with a fixed text in
    // place of what().
    EXPECT_EQ(reported, "Unknown error");
}

TEST(TrackingSurfaces, ProductKeyFirstThenProviderKey)
{
    // Both keys are known here, and the product key wins: the rows are those of the desk product
    // and not of Slack.
    const auto desk = trackingSurfacesFor("zoho_desk", "slack");
    ASSERT_EQ(desk.size(), 3);
    EXPECT_EQ(
        desk[0], (TrackingSurface { "tickets", "Tickets", "New tickets, status changes, customer replies.", true }));
    EXPECT_EQ(desk[2].key, "contacts");
    EXPECT_FALSE(desk[2].defaultOn);

    const auto slack = trackingSurfacesFor("", "slack");
    ASSERT_EQ(slack.size(), 3);
    EXPECT_EQ(slack[1].label, "Direct messages");
    // An unknown product key falls through to the provider, with the same result as an empty one.
    EXPECT_EQ(trackingSurfacesFor("unknown_product", "slack"), slack);

    // When neither key is known, the answer is an empty list and not an error.
    EXPECT_TRUE(trackingSurfacesFor("unknown_product", "unknown_provider").isEmpty());
    EXPECT_TRUE(trackingSurfacesFor().isEmpty());

    // The two vendors' calendars have equal rows, as do their contacts. A change for one vendor
    // alone would break this.
    EXPECT_EQ(trackingSurfacesFor("google_workspace_calendar"), trackingSurfacesFor("microsoft_calendar"));
    EXPECT_EQ(trackingSurfacesFor("google_workspace_contacts"), trackingSurfacesFor("microsoft_contacts"));
    EXPECT_EQ(trackingSurfacesFor("microsoft_calendar").size(), 3);
    // Same keys, different vendors: the descriptions tell the products apart.
    EXPECT_NE(trackingSurfacesFor("google_workspace_drive")[0].description,
        trackingSurfacesFor("microsoft_onedrive")[0].description);
}

// The mail and file vendors share their rows but for one description each;
// every row keeps its key, label, text and default in order.
TEST(TrackingSurfaces, MailAndFileVendorsShowTheirOwnText)
{
    struct Case
    {
        const char *vendor;
        // Position in the vendor's list, so the table fixes the order as well as the text.
        qsizetype row;
        const char *key;
        const char *label;
        const char *description;
        bool on;
    };
    const Case cases[] = {
        { "microsoft_outlook", 0, "inbox", "Inbox", "New mail landing in your inbox.", true },
        { "microsoft_outlook", 1, "important", "Important", "Mail flagged or marked important.", true },
        { "microsoft_outlook", 2, "awaiting_reply", "Awaiting reply",
            "Mail you sent that has been read but not replied to.", false },
        { "google_workspace_gmail", 0, "inbox", "Inbox", "New mail landing in your inbox.", true },
        { "google_workspace_gmail", 1, "important", "Important", "Mail starred or marked important.", true },
        { "google_workspace_gmail", 2, "awaiting_reply", "Awaiting reply",
            "Mail you sent that has been read but not replied to.", false },
        { "microsoft_onedrive", 0, "shared_with_me", "Shared with me", "Files others shared into your OneDrive.",
            true },
        { "microsoft_onedrive", 1, "recent_changes", "Recent changes", "Edits to files you own or follow.", false },
        { "google_workspace_drive", 0, "shared_with_me", "Shared with me", "Files others shared into your Drive.",
            true },
        { "google_workspace_drive", 1, "recent_changes", "Recent changes", "Edits to files you own or follow.", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.vendor) + " " + c.key);
        const auto surfaces = trackingSurfacesFor(c.vendor);
        // Guards the indexing below: a list that is too short fails here and is not read past its
        // end.
        ASSERT_LT(c.row, surfaces.size());
        EXPECT_EQ(surfaces[c.row].key, QLatin1String(c.key));
        EXPECT_EQ(surfaces[c.row].label, QLatin1String(c.label));
        EXPECT_EQ(surfaces[c.row].description, QLatin1String(c.description));
        EXPECT_EQ(surfaces[c.row].defaultOn, c.on);
    }
    // The row checks would not notice an extra row at the end, so the sizes are pinned too.
    EXPECT_EQ(trackingSurfacesFor("microsoft_outlook").size(), 3);
    EXPECT_EQ(trackingSurfacesFor("google_workspace_drive").size(), 2);
}

TEST(TrackingSurfaces, EveryVendorHasDistinctKeysAndReadableText)
{
    // A new vendor has to be added here by hand to get these checks.
    const char *vendors[] = { "zoho_books", "zoho_crm", "zoho_desk", "zoho_people", "zoho_projects", "zoho_inventory",
        "razorpay", "microsoft_outlook", "microsoft_calendar", "microsoft_onedrive", "microsoft_contacts",
        "google_workspace_gmail", "google_workspace_calendar", "google_workspace_drive", "google_workspace_contacts",
        "google_business_profile", "twitter", "linkedin", "hubspot", "mailchimp", "slack", "telegram", "twilio",
        "mailgun" };
    for (const char *vendor : vendors) {
        const auto surfaces = trackingSurfacesFor(vendor);
        ASSERT_FALSE(surfaces.isEmpty()) << vendor;
        QSet<QString> keys;
        for (const auto &surface : surfaces) {
            EXPECT_FALSE(surface.label.isEmpty()) << vendor;
            // An empty description fails here as well, since it cannot end in a full stop.
            EXPECT_TRUE(surface.description.endsWith('.')) << vendor << " " << surface.key.toStdString();
            keys.insert(surface.key);
        }
        // The set merges duplicates, so a repeated key makes it smaller than the list.
        EXPECT_EQ(keys.size(), surfaces.size()) << vendor;
    }
}

} // namespace
