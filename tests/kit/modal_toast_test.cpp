/*
 * Drives modals, sheets and toasts through a real overlay window and checks what stays open, what
 * the awaiting caller gets and what the shared counts say. A typical test opens something, acts on
 * it by click, key, callback or hand-moved clock, and only then awaits the task, so a result has
 * to survive until someone asks for it. ModalPresence and the process-wide host and queue are
 * shared between tests, so nearly every path ends by closing what it opened. Toast durations run
 * on ManualTimers where a test needs exact times; it must be set up before the first toast is
 * shown.
 */
#include "async_wait.h"
#include "config/brand_config.h"
#include "kit_test_support.h"
#include "state/modal_presence.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/kit_notice_sink.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "utils/kit_timer.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Timers the test fires by hand, so toast durations need no waiting.
struct ManualTimers
{
    // A one-shot timer that counts down only inside advance(). It is listed with its owner for
    // exactly as long as it lives, so the owner must outlive it and the list never holds a
    // destroyed timer.
    struct Timer : KitTimer
    {
        explicit Timer(ManualTimers *owner)
            : owner(owner)
        {
            owner->timers.append(this);
        }
        ~Timer() override { owner->timers.removeAll(this); }
        void start(std::chrono::milliseconds interval, std::function<void()> fn) override
        {
            remaining = interval;
            onTimeout = std::move(fn);
            running = true;
        }
        void stop() override { running = false; }
        ManualTimers *owner;
        std::chrono::milliseconds remaining { 0 };
        std::function<void()> onTimeout;
        bool running = false;
    };
    explicit ManualTimers(testsupport::OverlayWindow &window)
        : window(window)
    {
        // Only timers made after this call are driven by hand. The factory captures this object,
        // which is why the destructor has to take it out again.
        KitTimer::setFactory([this] { return std::make_unique<Timer>(this); });
    }
    ~ManualTimers()
    {
        // The toasts own their timers: let them go before the timers' list does.
        window.renewOverlays();
        // A widget released with deleteLater() goes only when this event is delivered. Sending it
        // here lets the timers remove themselves from the list while the list still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KitTimer::setFactory({});
    }
    // Moves time on: every running timer that runs out fires.
    void advance(std::chrono::milliseconds by)
    {
        // A timeout can close a toast and so destroy timers, or start new ones, while the loop
        // runs. Walking a copy keeps the iteration valid, and the contains() test below skips
        // timers that went in the meantime. One created by a callback is not in the copy, so it
        // loses no time in this call.
        const QList<Timer *> now = timers;
        for (Timer *t : now) {
            if (!timers.contains(t) || !t->running)
                continue;
            t->remaining -= by;
            if (t->remaining.count() <= 0) {
                // Cleared before the callback, so that a callback which starts the same timer
                // again leaves it running.
                t->running = false;
                // The callback may destroy the timer, and its onTimeout with it; the local copy
                // stays alive until the call returns.
                auto fn = t->onTimeout;
                fn();
            }
        }
    }
    testsupport::OverlayWindow &window;
    QList<Timer *> timers;
};

using KitOverlays = KitOverlayTest;

TEST_F(KitOverlays, ToastsStackNewestLowestAndKeepTheirTimers)
{
    ManualTimers timers(window);
    showSuccess(&window, QStringLiteral("One"));
    showError(&window, QStringLiteral("Two"));
    showInfo(&window, QStringLiteral("Three"));
    QList<QRect> cards = window.toasts().column()->cardRects();
    ASSERT_EQ(cards.size(), 3);
    // QRect::bottom() and right() are the last pixel inside the rectangle, hence the + 1. The
    // window is 1000 by 700, so the lowest card ends at 684, 16 px above the edge, and
    // neighbouring cards are 8 px apart.
    EXPECT_EQ(cards[2].bottom() + 1, 700 - 16);
    EXPECT_EQ(cards[1].bottom() + 1 + 8, cards[2].top());
    EXPECT_EQ(cards[0].bottom() + 1 + 8, cards[1].top());
    EXPECT_EQ(cards[2].right() + 1, 1000 - 16);
    EXPECT_EQ(cards[2].width(), 380);

    timers.advance(std::chrono::milliseconds(1000));
    // Index 1 is the middle toast, "Two". Closing it must move "One" down next to "Three" without
    // touching the time either has left.
    window.toasts().toasts()[1]->close();
    ASSERT_EQ(window.toasts().count(), 2);
    cards = window.toasts().column()->cardRects();
    EXPECT_EQ(cards[0].bottom() + 1 + 8, cards[1].top());
    // The others keep their own time: 3 s more closes both at once.
    timers.advance(std::chrono::milliseconds(2999));
    EXPECT_EQ(window.toasts().count(), 2);
    // 1000 + 2999 + 1 ms makes 4000 ms since both were shown; one millisecond earlier they were
    // still there.
    timers.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(window.toasts().count(), 0);
    // The column exists only while there are toasts: the last one takes it away, and the next one,
    // below, brings a new one.
    EXPECT_EQ(window.toasts().column(), nullptr);

    showSuccess(&window, QStringLiteral("Again"));
    EXPECT_NE(window.toasts().column(), nullptr);
}

TEST_F(KitOverlays, ToastWidthFollowsTheWindow)
{
    struct Case
    {
        int width;
        int left;
        // The two widths sit on either side of the switch. At 599 the card spans the window less
        // 12 px on each side, 575 px wide; at 600 it is 380 px wide and ends 16 px from the right
        // edge, so its left is 204.
        int cardWidth;
    } cases[] = { { 599, 12, 599 - 24 }, { 600, 600 - 16 - 380, 380 } };
    for (const Case &c : cases) {
        window.resize(c.width, 600);
        showInfo(&window, QStringLiteral("Saved"));
        const QRect card = window.toasts().column()->cardRects().first();
        EXPECT_EQ(card.left(), c.left) << c.width;
        EXPECT_EQ(card.width(), c.cardWidth) << c.width;
        // Starts the next case with an empty queue, so first() is the card laid out for that
        // case's width.
        window.renewOverlays();
    }
}

TEST_F(KitOverlays, ToastActionsCloseAndIdenticalToastsCoalesce)
{
    ManualTimers timers(window);
    int runs = 0;
    showToast(&window, QStringLiteral("Connection expired"),
        { .message = QStringLiteral("<b>LinkedIn</b>"),
            .variant = ToastVariant::Warning,
            .actions = { { QStringLiteral("Reconnect"), [&] { ++runs; } } } });
    ASSERT_NE(find<ElegantLabel>(QStringLiteral("toastMessage")), nullptr);
    // The message reaches the label exactly as passed, tags included.
    EXPECT_EQ(find<ElegantLabel>(QStringLiteral("toastMessage"))->text(), QStringLiteral("<b>LinkedIn</b>"));
    click(QStringLiteral("toastAction0"));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(window.toasts().count(), 0);

    // Three failing requests, one toast, staying 4 s after the last.
    for (int i = 0; i < 3; ++i) {
        showError(&window, QStringLiteral("Network error"));
        timers.advance(std::chrono::milliseconds(3000));
    }
    EXPECT_EQ(window.toasts().count(), 1);
    timers.advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(window.toasts().count(), 0);

    // A custom card closes through its callback; closing twice is harmless.
    std::function<void()> closeIt;
    // The builder supplies the card and receives the function that closes it. The test keeps a
    // copy, so the second call happens after the toast has already gone.
    showToast(&window, QStringLiteral("Update"), { .builder = [&](std::function<void()> close) {
        closeIt = close;
        return new QLabel(QStringLiteral("custom"));
    } });
    ASSERT_EQ(window.toasts().count(), 1);
    closeIt();
    closeIt();
    EXPECT_EQ(window.toasts().count(), 0);

    // Asked for from no window, with no main window to fall back to.
    showError(nullptr, QStringLiteral("Nowhere"));
    EXPECT_EQ(ToastQueue::instance().count(), 0);
    EXPECT_EQ(window.toasts().count(), 0);
}

TEST_F(KitOverlays, ConfirmResultsAndPresence)
{
    // The result has three outcomes: true and false come from the two buttons, while leaving the
    // dialog by a click outside or by Escape gives no value, so a caller can tell "Cancel" from
    // "went away".
    struct Case
    {
        QString action;
        std::optional<bool> expected;
    } cases[] = { { "dialogConfirm", true }, { "dialogCancel", false }, { "outside", std::nullopt },
        { "escape", std::nullopt } };
    for (const Case &c : cases) {
        auto task = showElegantConfirm(&window,
            { .title = QStringLiteral("Delete task?"),
                .confirmLabel = QStringLiteral("Delete"),
                .body = QStringLiteral("This cannot be undone.") });
        EXPECT_EQ(ModalPresence::instance().count(), 1);
        if (c.action == "outside") {
            // The overlay covers the window and the card sits away from its corner, so a click at
            // (5, 5) lands outside the card.
            QTest::mouseClick(window.modals().topModal(), Qt::LeftButton, {}, QPoint(5, 5));
        } else if (c.action == "escape") {
            QTest::keyClick(window.modals().topModal(), Qt::Key_Escape);
        } else {
            click(c.action);
        }
        // Checked before the task is awaited: presence must drop when the dialog closes, not when
        // its caller gets round to reading the answer.
        EXPECT_EQ(ModalPresence::instance().count(), 0) << c.action.toStdString();
        EXPECT_EQ(testsupport::await(std::move(task)), c.expected) << c.action.toStdString();
        EXPECT_EQ(ModalPresence::instance().count(), 0);
    }
}

TEST_F(KitOverlays, UnsavedChangesLeavesPresenceAndNestedModalsCount)
{
    auto unsaved = showElegantUnsavedChanges(&window, QStringLiteral("Keep your edits?"));
    // Unlike the other dialogs here, this one is not counted while it is open.
    EXPECT_EQ(ModalPresence::instance().count(), 0);
    click(QStringLiteral("dialogSave"));
    EXPECT_EQ(testsupport::await(std::move(unsaved)), UnsavedChangesChoice::Save);

    auto *content = new QWidget;
    auto sheet = showElegantSheet(&window, content, { .title = QStringLiteral("Add tag") });
    EXPECT_EQ(ModalPresence::instance().count(), 1);
    // Asked from the sheet's content rather than from the window, so the dialog opens above the
    // sheet and both count. They are then closed from the top down, each task giving its own
    // result.
    auto confirm
        = showElegantConfirm(content, { .title = QStringLiteral("Sure?"), .confirmLabel = QStringLiteral("Yes") });
    EXPECT_EQ(ModalPresence::instance().count(), 2);
    click(QStringLiteral("dialogConfirm"));
    EXPECT_EQ(testsupport::await(std::move(confirm)), true);
    // Any widget inside a modal can close it; the value passed here becomes the result of the
    // awaited sheet.
    closeModal(content, QStringLiteral("tag"));
    EXPECT_EQ(testsupport::await(std::move(sheet)), QVariant(QStringLiteral("tag")));
    EXPECT_EQ(ModalPresence::instance().count(), 0);
}

TEST_F(KitOverlays, LoadingClosesItsOwnOverlayAndRethrows)
{
    auto ok
        = withElegantLoading(&window, QStringLiteral("Loading lists..."), []() -> QCoro::Task<int> { co_return 7; });
    EXPECT_EQ(testsupport::await(std::move(ok)), 7);
    EXPECT_EQ(ModalPresence::instance().count(), 0);
    EXPECT_TRUE(window.modals().openModals().isEmpty());

    auto failing = withElegantLoading(&window, QStringLiteral("Uploading logs..."), []() -> QCoro::Task<int> {
        throw std::runtime_error("upload failed");
        // Never reached, but a co_return makes this lambda a coroutine. Without it the exception
        // would leave the call itself instead of being kept in the task and thrown again where the
        // task is awaited.
        co_return 0;
    });
    EXPECT_THROW(testsupport::await(std::move(failing)), std::runtime_error);
    EXPECT_EQ(ModalPresence::instance().count(), 0);

    // Something opened above the busy overlay stays; only the busy one closes.
    ElegantLoadingController controller(&window, QStringLiteral("Restarting onboarding..."));
    auto shown = controller.show();
    ModalOverlay *above = openElegantInfoDialog(&window, QStringLiteral("Wrong App"), QStringLiteral("..."));
    EXPECT_EQ(ModalPresence::instance().count(), 2);
    // Dismissing must find the controller's own overlay, not the topmost one. The info dialog
    // above it stays, so the count goes from 2 to 1 while the awaited show() finishes.
    controller.dismiss();
    testsupport::await(std::move(shown));
    EXPECT_EQ(window.modals().openModals(), QList<ModalOverlay *> { above });
    EXPECT_EQ(ModalPresence::instance().count(), 1);
    controller.dispose();
    controller.dispose();
    // After dispose(), which may be called twice, show() must not bring the overlay up. Nobody
    // awaits this call, so its task is detached.
    detachTask(controller.show(), &controller, "showing a disposed controller");
    EXPECT_FALSE(controller.isShowing());
}

TEST(DraggableSheetSnap, TargetTable)
{
    // The sheet rests at 0.35, 0.55 or 0.93. Slow drags go to the nearest: 0.80 is 0.13 from 0.93
    // but 0.25 from 0.55, and 0.45, halfway between the lower two, goes down. A fling of 800 moves
    // one stop down from 0.93 or 0.55; -800 moves up, and 0.93 has nowhere higher to go.
    struct Case
    {
        qreal size, velocity, expected;
    } cases[] = {
        { 0.44, 0, 0.35 },
        { 0.45, 0, 0.35 },
        { 0.46, 0, 0.55 },
        { 0.80, 0, 0.93 },
        { 0.44, 350, 0.35 },
        { 0.93, 800, 0.55 },
        { 0.55, 800, 0.35 },
        { 0.55, -800, 0.93 },
        { 0.93, -800, 0.93 },
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(ElegantDraggableSheet::snapTarget(c.size, c.velocity), c.expected)
            << c.size << " " << c.velocity;
}

TEST_F(KitOverlays, DraggableSheetDismissesOnceAndHonoursRefusal)
{
    // Both callbacks capture these locals by reference, so the locals have to live until the task
    // is finished. The builder runs before the call returns, which is why the sheet pointer can be
    // used straight away.
    bool allow = false;
    ElegantDraggableSheet *sheet = nullptr;
    auto task = showElegantDraggableSheet(
        &window,
        [&](ElegantDraggableSheet *s) {
            sheet = s;
            return new QWidget;
        },
        [&] { return allow; });
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(ModalPresence::instance().count(), 1);
    EXPECT_NEAR(sheet->height(), 0.55 * 700, 1);

    // Just above the lowest stop, 0.35, is already low enough to ask for dismissal, and the
    // callback says no.
    sheet->setSize(0.355); // refused: stays open, can try again
    EXPECT_FALSE(sheet->isDismissing());
    EXPECT_EQ(ModalPresence::instance().count(), 1);
    allow = true;
    sheet->setSize(0.6);
    sheet->chromeDragEnd(800); // flung down from between 0.55 and 0.93 → 0.55
    EXPECT_DOUBLE_EQ(sheet->size(), 0.55);
    sheet->chromeDragEnd(800); // from the middle → closes
    EXPECT_FALSE(testsupport::await(std::move(task)).has_value());
    EXPECT_EQ(ModalPresence::instance().count(), 0);
}

TEST_F(KitOverlays, BrandMismatchDialogOpensOnceAndOpensTheStore)
{
    BrandConfig::initialize(QStringLiteral("velmorin"));
    QList<QUrl> opened;
    // Links go out through this callback, so the test records the URL instead of launching a
    // browser.
    KitNoticeSink sink(
        [&](const QUrl &url) {
            opened.append(url);
            return true;
        },
        &window);
    sink.showBrandMismatchDialog({ QStringLiteral("dunmir"), QStringLiteral("x") });
    // Asking again while the dialog is open must not stack a second one.
    sink.showBrandMismatchDialog({ QStringLiteral("dunmir"), QStringLiteral("x") });
    EXPECT_EQ(window.modals().openModals().size(), 1);
    EXPECT_EQ(find<ElegantLabel>(QStringLiteral("dialogBody"))->text(),
        QStringLiteral(
            "Your account is registered on Dunmir Tavo. Please download and use the Dunmir Tavo app to sign in."));
    // Not closed by a click outside.
    QTest::mouseClick(window.modals().topModal(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(window.modals().openModals().size(), 1);
    auto *get = find<PrimaryButton>(QStringLiteral("dialogConfirm"));
    // The notice carries only the brand id; the name shown and the store link are both looked up
    // from it.
    EXPECT_EQ(get->text(), QStringLiteral("Get Dunmir Tavo"));
    QTest::mouseClick(get, Qt::LeftButton, {}, get->rect().center());
    EXPECT_EQ(opened, QList<QUrl> { QUrl(BrandConfig::storeLink(QStringLiteral("dunmir"))) });
    EXPECT_TRUE(window.modals().openModals().isEmpty());

    sink.showToast({ .title = QStringLiteral("Wrong app session"), .variant = ToastVariant::Warning });
    EXPECT_EQ(window.toasts().count(), 1);
}

// A dialog or toast goes to the host and queue of the window it is asked
// from, also from a window that sits in it (a popup); a window without its
// own uses the process-wide ones, as the client's main window does, and so
// do a window whose own went and a call from no window. Closing one leaves
// the host or queue that opened it.
TEST_F(KitOverlays, DialogsAndToastsGoToTheHostAndQueueOfTheirWindow)
{
    QWidget plain;
    plain.resize(800, 600);
    plain.show();
    ModalHost::instance().setWindow(&plain);
    ToastQueue::instance().setHost(&plain);
    // Qt::Tool makes the popup a top-level window of its own, yet its parent is still the test
    // window. The lookup has to follow parents rather than stop at the first window.
    auto *popup = new QWidget(&window, Qt::Tool);
    popup->resize(200, 100);
    popup->show();
    QWidget left;
    left.resize(800, 600);
    left.show();
    std::optional<ModalHost> leftHost(std::in_place, &left);
    std::optional<ToastQueue> leftQueue(std::in_place, &left);
    // This window had its own host and queue and lost them. Lookups from it must fall back to the
    // process-wide ones, which show on the plain window and not on this one.
    leftHost.reset();
    leftQueue.reset();

    struct Case
    {
        const char *name;
        QWidget *context;
        ModalHost *host;
        ToastQueue *queue;
        QWidget *dimmed;
    } cases[] = {
        { "inside its own window", &window, &window.modals(), &window.toasts(), &window },
        { "from a popup of that window", popup, &window.modals(), &window.toasts(), &window },
        { "a window without its own", &plain, &ModalHost::instance(), &ToastQueue::instance(), &plain },
        { "a window whose own went", &left, &ModalHost::instance(), &ToastQueue::instance(), &plain },
        { "no context", nullptr, &ModalHost::instance(), &ToastQueue::instance(), &plain },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(&ModalHost::of(c.context), c.host);
        EXPECT_EQ(&ToastQueue::of(c.context), c.queue);
        QPointer<ModalOverlay> overlay = openElegantConfirm(c.context, { .title = QStringLiteral("Delete task?") });
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->parentWidget(), c.dimmed);
        EXPECT_EQ(c.host->openModals(), QList<ModalOverlay *> { overlay });
        showInfo(c.context, QStringLiteral("Saved"));
        ASSERT_EQ(c.queue->count(), 1);
        EXPECT_EQ(c.queue->column()->parentWidget(), c.dimmed);
        // Only the serving ones hold anything.
        const int elsewhere
            = (c.host == &window.modals() ? ModalHost::instance() : window.modals()).openModals().size();
        EXPECT_EQ(elsewhere, 0);
        EXPECT_EQ((c.queue == &window.toasts() ? ToastQueue::instance() : window.toasts()).count(), 0);

        // Closing both also leaves the host and queue empty for the next case; three of the cases
        // share the process-wide pair, and the counts above expect exactly one entry.
        QTest::keyClick(overlay, Qt::Key_Escape);
        EXPECT_TRUE(c.host->openModals().isEmpty());
        c.queue->toasts().first()->close();
        EXPECT_EQ(c.queue->count(), 0);
    }
}

} // namespace

// A modal awaited through the host answers however it ends: with the value
// its content closes it with, with none on Escape, and with none when the
// window it opened in goes under it (an await that hung there left its page
// waiting for ever).
TEST_F(KitOverlays, AnAwaitedModalAnswersHoweverItEnds)
{
    struct Case
    {
        const char *name;
        // The window is handed over as a reference to its owning pointer, so a case can destroy it
        // while the modal is still open.
        std::function<void(QWidget *panel, std::unique_ptr<testsupport::OverlayWindow> &window)> end;
        std::optional<QVariant> expected;
    };
    const Case cases[] = {
        { "closed with a value",
            [](QWidget *panel, std::unique_ptr<testsupport::OverlayWindow> &) { closeModal(panel, 7); }, 7 },
        { "dismissed with Escape",
            [](QWidget *panel, std::unique_ptr<testsupport::OverlayWindow> &) {
                QTest::keyClick(ModalOverlay::of(panel), Qt::Key_Escape);
            },
            std::nullopt },
        { "its window goes", [](QWidget *, std::unique_ptr<testsupport::OverlayWindow> &window) { window.reset(); },
            std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a window of its own, because the last one destroys it.
        auto host = std::make_unique<testsupport::OverlayWindow>(QSize(600, 400));
        host->show();
        auto *panel = new QLabel(QStringLiteral("Panel"));
        QCoro::Task<std::optional<QVariant>> answer = showModal(host.get(), panel);
        ASSERT_NE(ModalOverlay::of(panel), nullptr);
        // The modal ends before anything awaits the answer, so the result has to be kept in the
        // task. No value means dismissed, which differs from being closed with a value such as 7.
        c.end(panel, host);
        EXPECT_EQ(testsupport::await(std::move(answer)), c.expected);
    }
}
