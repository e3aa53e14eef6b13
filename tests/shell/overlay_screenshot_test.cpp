// Writes PNGs of the shell with the kit's overlays open (toast, confirm
// dialog, sheet) at 1280×800 and at a compact width, and of a scaffolded
// page on both layouts with its drawer, in light and dark.
#include "async_wait.h"
#include "shell_screenshot_support.h"
#include "state/auth_state.h"
#include "state/modal_presence.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/app_drawer.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/chrome/page_chrome.h"
#include "theme/ui/chrome/page_transitions.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/toast.h"

#include <QAction>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {
using shellshots::shotPath;

// The label is created without a parent, so whoever calls this must put it in a layout or hand it
// on. Its colour is passed as a function that asks AppTheme when it runs, not as a colour fixed
// while the label is built; the flag is captured by value because the function outlives this call.
QWidget *label(const QString &text, TextRole role, bool secondary = false)
{
    auto *l = new ElegantLabel(text);
    l->setStyle(AppTheme::textStyle(role));
    l->setWordWrap(true);
    l->setColorFunction([secondary] { return secondary ? AppTheme::txtSecondary() : AppTheme::txtPrimary(); });
    return l;
}

// A realistic page body: a heading and a few clean cards.
QWidget *reportBody()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    // Cards keep room for their shadow; the text lines up with the boxes.
    const QMargins room = CleanContainer::shadowRoom();
    // Shadow room counts towards the 16 px side margin. With 10 px of room the column adds 6 and
    // the heading row adds its own 10, so the text starts at 16. With 20 px of room the difference
    // would be -4; it is held at 0 and the text starts at 20.
    column->setContentsMargins(std::max(0, 16 - room.left()), 24, std::max(0, 16 - room.right()), 24);
    column->setSpacing(0);
    auto *heading = new QWidget;
    auto *headingRow = new QVBoxLayout(heading);
    headingRow->setContentsMargins(room.left(), 0, room.right(), 4);
    headingRow->addWidget(label(QStringLiteral("This week at a glance"), TextRole::HeadlineSmall));
    column->addWidget(heading);
    const QStringList items { QStringLiteral(
                                  "Footfall rose 12% on the weekend; Saturday afternoon was the busiest slot."),
        QStringLiteral("Two reviews mention slow checkout. I drafted replies for you to approve."),
        QStringLiteral("The spring campaign reached 4,210 people and brought 38 new followers.") };
    for (const QString &text : items) {
        auto *inner = new QWidget;
        auto *innerColumn = new QVBoxLayout(inner);
        innerColumn->setContentsMargins(0, 0, 0, 0);
        innerColumn->setSpacing(6);
        innerColumn->addWidget(makeElegantSectionLabel(QStringLiteral("INSIGHT"), inner));
        innerColumn->addWidget(label(text, TextRole::BodyMedium, true));
        auto *card = new CleanContainer(inner);
        card->setPadding(QMargins(20, 18, 20, 18));
        column->addWidget(card);
    }
    // The stretch takes the spare height, so the cards stay together at the top in a tall window
    // instead of spreading out.
    column->addStretch(1);
    return body;
}

// A top-level page has no back button. The body is built anew on every call, so pages from two
// calls share no widgets.
AppScaffold *reportPage(bool topLevel)
{
    AppScaffoldOptions options;
    options.title = QStringLiteral("Reports");
    options.child = reportBody();
    options.showBack = !topLevel;
    options.scrollable = true;
    return new AppScaffold(std::move(options));
}

std::vector<RouteDef> reportRoute()
{
    RouteDef reports;
    reports.pattern = QStringLiteral("/scaffolded-report");
    // This is a factory, not a finished page: it makes a new scaffold whenever it runs, and it
    // ignores the route state, so a query in the location changes nothing.
    reports.page = [](const RouteState &) -> QWidget * { return reportPage(true); };
    std::vector<RouteDef> routes;
    routes.push_back(std::move(reports));
    return routes;
}

// The shell window with a modal host and a toast queue of its own, as the
// client's window has.
struct ShellWindow : shellshots::ShellWindow
{
    // The base builds the window first, with the report route added to it. Sign-in is set before a
    // test calls showAt, and the overlays come last because both take a pointer to that window.
    ShellWindow()
        : shellshots::ShellWindow(reportRoute(), ThemeControl::Mode::Light)
    {
        auth.setAuthenticated(true);
        renewOverlays();
    }
    ~ShellWindow()
    {
        // Both objects were given the window's address. The window belongs to the base, which is
        // destroyed after this body, so the queue and then the host go while it still exists.
        toasts.reset();
        modals.reset();
    }
    // Closes what is open by starting the window's host and queue afresh.
    void renewOverlays()
    {
        // Resetting first means the old queue and host are gone before their successors attach to
        // the same window; a plain assignment would build the new one while the old one was still
        // there.
        toasts.reset();
        modals.reset();
        modals = std::make_unique<ModalHost>(&window);
        toasts = std::make_unique<ToastQueue>(&window);
    }

    std::unique_ptr<ModalHost> modals;
    std::unique_ptr<ToastQueue> toasts;
};

// The confirm is left unanswered on purpose, as the picture needs it open. It raises the modal
// count by one; the toast does not count as a modal.
void openDialogAndToast(QWidget *window)
{
    openElegantConfirm(window,
        { .title = QStringLiteral("Archive this conversation?"),
            .confirmLabel = QStringLiteral("Archive"),
            .body = QStringLiteral("It leaves your list but stays searchable.") });
    showSuccess(window, QStringLiteral("Plan saved"), QStringLiteral("I added it to this week's tasks."));
}

void openSheet(QWidget *window)
{
    auto *content = label(QStringLiteral("Choose who should own this task. I will let them know and add it to "
                                         "their list."),
        TextRole::BodyMedium, true);
    openElegantSheet(window, content, { .title = QStringLiteral("Assign to") });
}
} // namespace

TEST(ShellOverlayScreenshots, ToastDialogAndSheetWideAndCompact)
{
    // With animations off, a grab shows the overlays in their final place and not halfway through
    // opening. Both switches apply to the whole process, so they are turned on again at the end.
    PageTransitions::setAnimationsEnabled(false);
    KitMotion::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    // Each pass writes three pictures, and the suffix keeps the light set from being overwritten
    // by the dark one: six files in all.
    for (bool dark : { false, true }) {
        controller.apply(dark);
        const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        {
            // The window lives in this block alone. Its end destroys the host with the sheet still
            // open, which takes that sheet out of the modal count before the compact window is
            // made.
            ShellWindow s;
            ASSERT_TRUE(s.showAt(1280, QStringLiteral("/automation")));
            openDialogAndToast(&s.window);
            s.settle();
            EXPECT_EQ(ModalPresence::instance().count(), 1);
            EXPECT_TRUE(s.window.grab().save(shotPath(QStringLiteral("shell_dialog_toast_wide") + suffix)));
            // A fresh host closes the confirm dialog, so the sheet is pictured without it. The
            // toast queue is not replaced here.
            s.modals = std::make_unique<ModalHost>(&s.window);
            openSheet(&s.window);
            s.settle();
            EXPECT_TRUE(s.window.grab().save(shotPath(QStringLiteral("shell_sheet_wide") + suffix)));
        }
        {
            ShellWindow s;
            ASSERT_TRUE(s.showAt(700, QStringLiteral("/automation")));
            // The sheet is opened first and the confirm after it, on the same host, so this
            // picture covers stacked modals.
            openSheet(&s.window);
            openDialogAndToast(&s.window);
            s.settle();
            // Two modals are the sheet and the confirm; the toast again adds nothing.
            EXPECT_EQ(ModalPresence::instance().count(), 2);
            EXPECT_TRUE(s.window.grab().save(shotPath(QStringLiteral("shell_overlays_compact") + suffix)));
        }
        // Both windows are gone by now. A modal still counted here would also upset the next pass,
        // which expects exactly 1 after its first dialog.
        EXPECT_EQ(ModalPresence::instance().count(), 0);
    }
    controller.apply(false);
    KitMotion::setAnimationsEnabled(true);
    PageTransitions::setAnimationsEnabled(true);
}

TEST(ScaffoldScreenshots, ExpandedInTheShellCompactWithItsDrawer)
{
    PageTransitions::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    for (bool dark : { false, true }) {
        controller.apply(dark);
        const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        {
            ShellWindow s;
            ASSERT_TRUE(s.showAt(1280, QStringLiteral("/scaffolded-report")));
            // The title is read from the registry, not from the page, which shows that the
            // scaffold announced itself to the shell. Without this check the picture could be of
            // some other page.
            ASSERT_EQ(PageChromeRegistry::instance().current().title, "Reports");
            EXPECT_TRUE(s.window.grab().save(shotPath(QStringLiteral("scaffold_expanded") + suffix)));
        }
        {
            QWidget window;
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            // Adding the page to the layout makes it a child of the window on the stack, so it is
            // deleted with that window.
            AppScaffold *page = reportPage(true);
            layout->addWidget(page);
            window.resize(420, 820);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            shellshots::settle();
            // The scaffold should choose the compact layout at 420 px. If it did not, the next two
            // pictures would show the wrong layout under a compact name, so the test stops here.
            ASSERT_FALSE(page->isExpandedLayout());
            EXPECT_TRUE(window.grab().save(shotPath(QStringLiteral("scaffold_compact") + suffix)));
            // The drawer opens after the first grab, so one page gives both the closed and the
            // open picture.
            page->openDrawer();
            shellshots::settle();
            EXPECT_TRUE(window.grab().save(shotPath(QStringLiteral("scaffold_drawer") + suffix)));
        }
    }
    controller.apply(false);
    PageTransitions::setAnimationsEnabled(true);
}
