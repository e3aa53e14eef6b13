// The layout sheets over the layout model and the stand-in service: what the
// catalog drawer lists and in which section, the changes its switches and
// rows send, the reorder sheet's keys and result, the add-widget dialog's
// closes, and the notices a refusal shows.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "overlay_window.h"
#include "routes/dashboard_config_routes.h"
#include "services/dashboard/dashboard_config_service.h"
#include "shell/window_caption_overlay.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_controls.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "view_models/dashboard_config_view_model.h"
#include "widgets/dashboard/config/add_widget_dialog.h"
#include "widgets/dashboard/config/layout_rows.h"
#include "widgets/dashboard/config/reorder_widgets_sheet.h"
#include "widgets/dashboard/config/widget_catalog_drawer.h"
#include "widgets/dashboard/tile/tile_parts.h"

#include <QApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The modules the drawer may offer. Entries of other modules, such as weather in the empty-state
// test, must not be listed.
const QSet<QString> kDrawable { "today_briefing", "inbox_queue", "tasks", "calendar", "analytics", "reviews_queue" };

// One saved layout entry as the config endpoint sends it. The order is stated explicitly, so a
// test can leave gaps or put a hidden shape between visible ones.
QJsonObject customization(const char *shapeId, int order, bool hidden = false)
{
    return { { "shapeId", shapeId }, { "size", "medium" }, { "order", order }, { "hidden", hidden } };
}

// Holds one window, one model and a count of the drawer's change callbacks. Tests that loop over
// cases reload the layout through serveLayout and set the count back to zero where they wait on
// it.
class ConfigSheetsTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        storeTokens("tok", "ref");
        fake::installDashboardConfigRoutes(*service);
        window.resize(1200, 800);
        window.show();
    }
    void TearDown() override
    {
        for (ModalOverlay *overlay : window.modals().openModals())
            overlay->finish();
        HttpTest::TearDown();
    }

    // Searches this window's open overlays for a panel of the given type and returns null when
    // there is none, which the tests also use as proof that a panel has closed. If several match,
    // the last one wins.
    template<typename T> T *openPanel() const
    {
        T *found = nullptr;
        for (ModalOverlay *overlay : window.modals().openModals())
            if (auto *panel = overlay->findChild<T *>())
                found = panel;
        return found;
    }

    QStringList toastTitles() const
    {
        QStringList titles;
        for (AnimatedToast *toast : window.toasts().toasts())
            titles.append(toast->toast().title);
        return titles;
    }

    // Replaces the answer to the config GET and then reloads the model from empty, so changes made
    // by an earlier case do not carry over. The route captures the list by value because it is
    // called after this function's argument may be gone.
    void serveLayout(const QJsonArray &customizations)
    {
        service->route(fake::Host::Api, "GET", "/dashboard/config", [customizations](const fake::Request &) {
            return fake::Response::json(
                QJsonObject { { "seedLayoutId", "seed" }, { "customizations", customizations } });
        });
        model.reset();
        testsupport::await(model.load());
    }

    // The panel must exist as soon as the task is detached; only its catalogue arrives later. The
    // wait ends when loading stops, whether it succeeded or failed, so the refused case can use
    // this helper as well.
    WidgetCatalogDrawer *openDrawer()
    {
        WidgetCatalogDrawer::Params params;
        params.model = &model;
        params.drawableModuleIds = kDrawable;
        params.onChanged = [this] { ++changes; };
        params.service = std::make_shared<DashboardConfigService>(client());
        detachTask(showWidgetCatalogDrawer(&window, params), &window, "drawer");
        WidgetCatalogDrawer *drawer = openPanel<WidgetCatalogDrawer>();
        EXPECT_NE(drawer, nullptr);
        EXPECT_TRUE(testsupport::waitUntil([drawer] { return !drawer->isLoading(); }));
        return drawer;
    }

    // Counts every request to the config path and takes away the GETs: three requests of which two
    // were loads give one change sent.
    int patches() const { return service->count(fake::Host::Api, "/dashboard/config") - gets(); }
    int gets() const
    {
        int n = 0;
        for (const fake::Request &request : service->requests())
            n += request.method == "GET" && request.path == "/dashboard/config";
        return n;
    }
    // Reads only the most recent request of any kind, so call it straight after the change, before
    // anything else is fetched. The ids keep the order in which they were sent, and hidden shapes
    // carry a "(hidden)" suffix.
    QStringList patchedIds() const
    {
        QStringList ids;
        const fake::Request request = service->requests().last();
        for (const QJsonValue &value : request.json().toObject().value("customizations").toArray())
            ids.append(value.toObject().value("shapeId").toString()
                + (value.toObject().value("hidden").toBool() ? "(hidden)" : ""));
        return ids;
    }

    testsupport::OverlayWindow window;
    DashboardConfigViewModel model { std::make_shared<DashboardConfigService>(client()) };
    int changes = 0;
};

} // namespace

// Of the four saved shapes, two become dashboard rows. ghost.shape is saved as visible but gets no
// line at all, and the hidden reviews shape moves to the section of things to add. The expected
// list mixes headings with entries, so it also pins which heading each entry falls under.
TEST_F(ConfigSheetsTest, TheDrawerListsOnlyDrawableEntriesInTheirSections)
{
    serveLayout({ customization("inbox_queue.triage", 0), customization("tasks.overdue", 1),
        customization("ghost.shape", 2), customization("reviews_queue.replies", 3, true) });
    WidgetCatalogDrawer *drawer = openDrawer();
    EXPECT_EQ(drawer->shownLines(),
        QStringList({ "On your dashboard", "Inbox to answer", "Overdue tasks", "Add to your dashboard",
            "Suggested for your business", "Today's briefing", "Coming up", "Suggested for who you follow",
            "Engagement this week", "General", "Reviews to answer" }));
    EXPECT_EQ(drawer->dashboardRows()->rowCount(), 2);
}

// Runs the drawer over an empty layout with three catalogue answers. In the second, one entry
// belongs to a module outside kDrawable and the other names no module, so neither is listed and
// the empty sentence shows. In the third nothing is on the dashboard, so that heading is left out.
TEST_F(ConfigSheetsTest, TheDrawersEmptyAndFailedStates)
{
    const struct
    {
        const char *name;
        // The body to answer with; no value means the request is refused with a 500.
        std::optional<QByteArray> catalogue;
        QStringList lines;
    } cases[] = {
        { "refused", std::nullopt, { "Couldn't load the catalog right now." } },
        { "nothing drawable", R"({"entries":[{"shapeId":"weather.local","moduleId":"weather"},{"shapeId":"x"}]})",
            { "Nothing to set up — there's no widget available for this account yet." } },
        { "nothing on the dashboard",
            R"({"entries":[{"shapeId":"tasks.overdue","moduleId":"tasks","title":"Overdue"}]})",
            { "Add to your dashboard", "General", "Overdue" } },
    };
    serveLayout({});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.catalogue) {
            // Copied into a local so the route's lambda can hold its own bytes, independent of the
            // case table.
            const QByteArray body = *c.catalogue;
            service->route(fake::Host::Api, "GET", "/dashboard/widget-catalog",
                [body](const fake::Request &) { return fake::Response::text(body, 200, "application/json"); });
        } else {
            fake::Fault fault;
            fault.status = 500;
            // This sentence must not reach the user: the expected line is the drawer's own fixed
            // text.
            fault.body = R"({"message":"Catalogue offline"})";
            service->fault(fake::Host::Api, "GET", "/dashboard/widget-catalog", fault);
        }
        WidgetCatalogDrawer *drawer = openDrawer();
        EXPECT_EQ(drawer->shownLines(), c.lines);
        EXPECT_EQ(drawer->loadError().has_value(), !c.catalogue.has_value());
        // The drawer is closed before the next pass, so openPanel finds the new one and not this
        // one.
        closeModal(drawer);
    }
}

// Two changes in a row on one drawer: the first is accepted, the second refused. The counts at the
// end therefore include the result of the first.
TEST_F(ConfigSheetsTest, DrawerSwitchesAddAndRemoveThroughTheModel)
{
    serveLayout({ customization("inbox_queue.triage", 0), customization("tasks.overdue", 1),
        customization("reviews_queue.replies", 2, true) });
    WidgetCatalogDrawer *drawer = openDrawer();

    // Space on the hidden shape's switch shows it again, at the end.
    QList<ElegantSwitch *> switches = drawer->findChildren<ElegantSwitch *>();
    ElegantSwitch *reviews = nullptr;
    // Being off is not enough to identify the switch, because catalogue entries that are not on
    // the dashboard are off too; the label beside it settles which one it is.
    for (ElegantSwitch *candidate : switches)
        if (!candidate->isOn() && candidate->parentWidget()->findChild<ElegantLabel *>()->text() == "Reviews to answer")
            reviews = candidate;
    ASSERT_NE(reviews, nullptr);
    reviews->setFocus();
    QTest::keyClick(reviews, Qt::Key_Space);
    ASSERT_TRUE(testsupport::waitUntil([this] { return changes == 1; }));
    EXPECT_EQ(patchedIds(), QStringList({ "inbox_queue.triage", "tasks.overdue", "reviews_queue.replies" }));
    // The shape is third in the list but is sent with order 3, past every order already in use:
    // the others hold 0 and 1, and its own old entry held 2.
    EXPECT_EQ(
        service->requests().last().json().toObject().value("customizations").toArray().at(2).toObject().value("order"),
        3);
    // The first four lines are the dashboard heading and its three rows, so the shape has moved up
    // from the section below.
    EXPECT_TRUE(drawer->shownLines().mid(0, 4).contains("Reviews to answer"));

    // Switching one off that the server refuses: the model's sentence shows,
    // the row is back on the dashboard and nothing is refreshed.
    fake::Fault refusal;
    refusal.status = 409;
    refusal.body = R"({"message":"Your dashboard was changed on another device"})";
    // Installed only now, so that the change above went through and this one alone is refused.
    service->fault(fake::Host::Api, "PATCH", "/dashboard/config", refusal);
    drawer->toggle(drawer->onDashboard().first(), false);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !toastTitles().isEmpty(); }));
    EXPECT_TRUE(toastTitles().contains("Your dashboard was changed on another device"));
    // Still the one call from the accepted change. The three rows checked next are the original
    // two plus the shape shown again.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(drawer->onDashboard().size(), 3);
}

// ghost.shape is saved second but has no row. Both gestures reorder the three visible rows, and
// the unlisted shape must still be sent, after them, or saving would drop it from the layout.
TEST_F(ConfigSheetsTest, DrawerReorderSendsTheMovedOrderAndKeepsUnlistedShapesBehind)
{
    const struct
    {
        const char *name;
        std::function<void(ReorderableRows *)> gesture;
        QStringList ids;
    } cases[] = {
        { "drag the first row below the last",
            [](ReorderableRows *rows) {
                // Picks up the first row at its middle and drops it 10 pixels below the last,
                // which turns inbox, tasks, calendar into tasks, calendar, inbox.
                rows->beginDrag(0, rows->row(0)->geometry().center().y());
                rows->dragTo(rows->height() + 10);
                rows->endDrag();
            },
            { "tasks.overdue", "calendar.upcoming", "inbox_queue.triage", "ghost.shape" } },
        { "Alt+Up on the last row",
            [](ReorderableRows *rows) { QTest::keyClick(rows->row(2), Qt::Key_Up, Qt::AltModifier); },
            { "inbox_queue.triage", "calendar.upcoming", "tasks.overdue", "ghost.shape" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        serveLayout({ customization("inbox_queue.triage", 0), customization("ghost.shape", 1),
            customization("tasks.overdue", 2), customization("calendar.upcoming", 3) });
        // Zeroed for each case, since the wait below looks for exactly one change.
        changes = 0;
        WidgetCatalogDrawer *drawer = openDrawer();
        ReorderableRows *rows = drawer->dashboardRows();
        // Stops here if a row is missing, because the keyboard gesture reaches for row 2 directly.
        ASSERT_EQ(rows->rowCount(), 3);
        c.gesture(rows);
        ASSERT_TRUE(testsupport::waitUntil([this] { return changes == 1; }));
        EXPECT_EQ(patchedIds(), c.ids);
        closeModal(drawer);
    }
}

TEST_F(ConfigSheetsTest, TheDrawersCloseButtonTakesItsClickAndNeverTheWindowsCloseButton)
{
    // The frameless window's own buttons sit at its top right above every
    // overlay, made before the window shows, as in the client.
    window.hide();
    auto *caption = new WindowCaptionOverlay(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(caption->closeButton()->isVisible());
    // Created once and never cleared, so the count stays at zero only if neither width lets a
    // click through to the window's button.
    QSignalSpy windowClosed(caption->closeButton(), &QAbstractButton::clicked);
    // Both a wide and a narrow window are tried, as the place of the drawer's close button depends
    // on the layout.
    for (const int width : { 1200, 600 }) {
        SCOPED_TRACE(width);
        window.resize(width, 800);
        serveLayout({ customization("inbox_queue.triage", 0) });
        WidgetCatalogDrawer *drawer = openDrawer();
        auto *close = drawer->findChild<QWidget *>(QStringLiteral("drawerClose"));
        ASSERT_NE(close, nullptr);
        // Where a user clicks: the middle of the drawer's close button, given
        // to whatever lies uppermost there.
        const QPoint aim = close->mapTo(&window, close->rect().center());
        // Clicking the close button directly would succeed even if something covered it. Asking
        // the window which widget lies uppermost at that point makes a covering caption button
        // receive the click and fail the checks below.
        QWidget *under = window.childAt(aim);
        ASSERT_NE(under, nullptr);
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(&window, aim));
        EXPECT_EQ(windowClosed.count(), 0);
        EXPECT_EQ(openPanel<WidgetCatalogDrawer>(), nullptr);
    }
}

// A change replaces the drawer's rows, including the switch that had the focus. Esc is handled
// only if the focus lands inside the drawer again, so each case changes a switch, lets the old
// rows go, and then presses Esc on whatever has the focus.
TEST_F(ConfigSheetsTest, EscStillClosesTheDrawerAfterItsSwitchesWereUsed)
{
    // QApplication::focusWidget reports a widget only while one of the application's windows is
    // active, so the window is activated first.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const struct
    {
        const char *name;
        bool byKeyboard;
        const char *shape;
    } cases[] = {
        { "a click turns one off", false, "tasks.overdue" },
        { "Space turns one on", true, "reviews_queue.replies" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        serveLayout({ customization("inbox_queue.triage", 0), customization("tasks.overdue", 1),
            customization("reviews_queue.replies", 2, true) });
        changes = 0;
        WidgetCatalogDrawer *drawer = openDrawer();
        ElegantSwitch *toggle = nullptr;
        // The property names the entry and not the widget, for example "switch:tasks.overdue", so
        // it can find the switch now and recognise its replacement later.
        for (ElegantSwitch *candidate : drawer->findChildren<ElegantSwitch *>())
            if (candidate->property("catalogFocus").toString() == QStringLiteral("switch:") + c.shape)
                toggle = candidate;
        ASSERT_NE(toggle, nullptr);
        if (c.byKeyboard) {
            toggle->setFocus(Qt::TabFocusReason);
            QTest::keyClick(toggle, Qt::Key_Space);
        } else {
            QTest::mouseClick(toggle, Qt::LeftButton);
        }
        ASSERT_TRUE(testsupport::waitUntil([this] { return changes == 1; }));
        // The replaced rows go, as they do once the event loop runs again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(focused == drawer || drawer->isAncestorOf(focused));
        // The keyboard stays on the entry it just changed, in its new place.
        EXPECT_EQ(focused->property("catalogFocus").toString(), QStringLiteral("switch:") + c.shape);
        // The key goes to the focused switch and not to the drawer, so it has to find its way up
        // from there.
        QTest::keyClick(focused, Qt::Key_Escape);
        EXPECT_EQ(openPanel<WidgetCatalogDrawer>(), nullptr);
    }
}

// The target is a gap in the list as it stands before the row is taken out. Moving 0 to 3 puts "a"
// after "c", while 0 to 2 puts it before "c" and gives b, a, c. A move onto itself changes
// nothing, and neither does a source past the end, such as 5 in a list of three.
TEST(LayoutRowMoves, ToCountsTheMovedRow)
{
    const QStringList abc { "a", "b", "c" };
    const struct
    {
        int from, to;
        QStringList expected;
    } cases[] = {
        { 0, 3, { "b", "c", "a" } },
        { 2, 0, { "c", "a", "b" } },
        { 0, 2, { "b", "a", "c" } },
        { 1, 1, { "a", "b", "c" } },
        { 5, 0, { "a", "b", "c" } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(movedShapeIds(abc, c.from, c.to), c.expected) << c.from << "->" << c.to;
}

// Each case ends the sheet in one way and checks four things: the result handed back, whether a
// change was sent, the ids in it, and the notices shown. A refused save still counts as sent, yet
// gives false like a cancelled one; the notice tells them apart.
TEST_F(ConfigSheetsTest, ReorderSheetKeysAndResults)
{
    const QHash<QString, QString> titles { { "tasks.overdue", "Overdue tasks" } };
    const struct
    {
        const char *name;
        std::function<void(ReorderWidgetsSheet *)> act;
        // The status to refuse the save with; no value leaves the normal answer in place.
        std::optional<int> refusal;
        bool result;
        QStringList sent; // empty: nothing sent
        QStringList toasts;
    } cases[] = {
        { "Enter without a drag sends the order again",
            [](ReorderWidgetsSheet *s) { QTest::keyClick(s, Qt::Key_Return); }, std::nullopt, true,
            { "tasks.overdue", "calendar.upcoming", "hidden.one(hidden)" }, {} },
        { "a moved row, then Save",
            [](ReorderWidgetsSheet *s) {
                // Alt+Down on the first row swaps it with the second, so the calendar is sent
                // ahead of the tasks.
                QTest::keyClick(s->rows()->row(0), Qt::Key_Down, Qt::AltModifier);
                s->save();
            },
            std::nullopt, true, { "calendar.upcoming", "tasks.overdue", "hidden.one(hidden)" }, {} },
        { "Esc closes unsaved", [](ReorderWidgetsSheet *s) { QTest::keyClick(s, Qt::Key_Escape); }, std::nullopt, false,
            {}, {} },
        { "Cancel closes unsaved", [](ReorderWidgetsSheet *s) { s->cancel(); }, std::nullopt, false, {}, {} },
        { "a refused save closes with the sentence", [](ReorderWidgetsSheet *s) { s->save(); }, 500, false,
            { "tasks.overdue", "calendar.upcoming", "hidden.one(hidden)" }, { "Order is locked" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The hidden shape sits between the visible ones, which shows that a save moves it behind
        // them: orders 0, 1, 2 come back as tasks, calendar, hidden.
        serveLayout({ customization("tasks.overdue", 0), customization("hidden.one", 1, true),
            customization("calendar.upcoming", 2) });
        window.renewOverlays();
        if (c.refusal) {
            fake::Fault fault;
            fault.status = *c.refusal;
            fault.body = R"({"message":"Order is locked"})";
            service->fault(fake::Host::Api, "PATCH", "/dashboard/config", fault);
        }
        // Taken after the layout is loaded, so the difference later on is this case's own traffic.
        const int before = patches();
        // Empty while the sheet is open. A plain bool could not tell a sheet that is still open
        // from one closed without saving.
        std::optional<bool> result;
        detachTask(showReorderWidgetsSheet(&window, &model, titles), &window, "sheet",
            [&result](bool saved) { result = saved; });
        ReorderWidgetsSheet *sheet = openPanel<ReorderWidgetsSheet>();
        ASSERT_NE(sheet, nullptr);
        // Only tasks.overdue has a title in the map, so the other row falls back to its shape id.
        // The hidden shape has no row.
        EXPECT_EQ(sheet->shownTitles(), QStringList({ "Overdue tasks", "calendar.upcoming" }));
        sheet->setFocus();
        c.act(sheet);
        ASSERT_TRUE(testsupport::waitUntil([&result] { return result.has_value(); }));
        EXPECT_EQ(*result, c.result);
        if (c.sent.isEmpty()) {
            EXPECT_EQ(patches(), before);
        } else {
            EXPECT_EQ(patches(), before + 1);
            EXPECT_EQ(patchedIds(), c.sent);
        }
        EXPECT_EQ(toastTitles(), c.toasts);
        EXPECT_TRUE(window.modals().openModals().isEmpty());
    }
}

// The layout is not empty: it holds one hidden shape. The sheet must judge by visible shapes, so
// it has no rows and shows the empty sentence.
TEST_F(ConfigSheetsTest, AnEmptyDashboardHasNothingToReorder)
{
    serveLayout({ customization("gone", 0, true) });
    detachTask(showReorderWidgetsSheet(&window, &model, {}), &window, "sheet");
    ReorderWidgetsSheet *sheet = openPanel<ReorderWidgetsSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->rows()->rowCount(), 0);
    QStringList visible;
    // Visibility is taken relative to the sheet, so a label the sheet itself has hidden does not
    // count as shown.
    for (ElegantLabel *label : sheet->findChildren<ElegantLabel *>())
        if (label->isVisibleTo(sheet))
            visible.append(label->text());
    EXPECT_TRUE(visible.contains("Your dashboard is empty. Add widgets first."));
}

// The refresh callback belongs to the dialog's two buttons; Esc and a click on the backdrop close
// it without one. Those two cases act on the overlay around the dialog, so they ignore the dialog
// they are given.
TEST_F(ConfigSheetsTest, TheAddWidgetDialogRefreshesOnlyThroughItsOwnButtons)
{
    const struct
    {
        const char *name;
        std::function<void(AddWidgetDialog *)> close;
        int refreshes;
    } cases[] = {
        { "Done", [](AddWidgetDialog *d) { d->findChild<PrimaryButton *>("addWidgetDone")->press(); }, 1 },
        { "the close button",
            [](AddWidgetDialog *d) { d->findChild<tileparts::GlyphButton *>("addWidgetClose")->click(); }, 1 },
        { "Esc", [this](AddWidgetDialog *) { QTest::keyClick(window.modals().topModal(), Qt::Key_Escape); }, 0 },
        { "the backdrop",
            [this](
                AddWidgetDialog *) { QTest::mouseClick(window.modals().topModal(), Qt::LeftButton, {}, QPoint(5, 5)); },
            0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int refreshes = 0;
        bool closed = false;
        detachTask(showAddWidgetChatModal(&window, [&refreshes] { ++refreshes; }), &window, "dialog",
            [&closed] { closed = true; });
        AddWidgetDialog *dialog = openPanel<AddWidgetDialog>();
        ASSERT_NE(dialog, nullptr);
        c.close(dialog);
        // The refresh count is read only after the dialog has closed, so a refresh fired while
        // closing would also be caught in the cases that expect none.
        ASSERT_TRUE(testsupport::waitUntil([&closed] { return closed; }));
        EXPECT_EQ(refreshes, c.refreshes);
    }
    const QList<InteractionPreset> presets = addWidgetPresets();
    // Stops the test on a wrong size, because the checks below index up to 2.
    ASSERT_EQ(presets.size(), 3);
    EXPECT_EQ(presets.at(0).id, "add_widget_supplier");
    EXPECT_EQ(presets.at(2).prompt, "Track my daily egg collection across all sheds.");
}
