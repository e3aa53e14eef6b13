// The memory-review and tracking-health sections and their sheets: what a
// tap reads from an entry, a decision hiding the entry for good, dismissal
// changing nothing, and the sheets' calls, failures and keys over loopback.
#include "async_wait.h"
#include "sections_fixture.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant_label.h"
#include "utils/detached_task.h"
#include "widgets/dashboard/sections/review_sections.h"
#include "widgets/dashboard/sections/review_sheets.h"

#include <QPlainTextEdit>

namespace {

// A subtitle or meta that is left out stays unset, which isn't the same as empty. The fallback
// cases below depend on that difference.
HomeWidgetPreviewItem entry(const QString &id, const QString &title, std::optional<QString> subtitle = std::nullopt,
    std::optional<QJsonObject> meta = std::nullopt)
{
    HomeWidgetPreviewItem item;
    item.id = id;
    item.title = title;
    item.subtitle = std::move(subtitle);
    item.meta = std::move(meta);
    return item;
}

// Visibility is asked relative to root, so the labels of a sheet that was never shown on screen
// still count, while those the sheet itself has hidden don't. Empty labels are left out.
QStringList texts(QWidget *root)
{
    QStringList out;
    for (ElegantLabel *label : root->findChildren<ElegantLabel *>())
        if (label->isVisibleTo(root) && !label->text().isEmpty())
            out.append(label->text());
    return out;
}

// Looks through the open modals for a sheet of type T. The last match wins, and null means none is
// open, so a call can serve directly as the condition of a wait. Tests ask again each time instead
// of keeping the pointer, since the sheet may go away with its overlay.
template<typename T> T *openSheet()
{
    T *sheet = nullptr;
    for (ModalOverlay *overlay : ModalHost::instance().openModals())
        if (auto *found = overlay->findChild<T *>())
            sheet = found;
    return sheet;
}

} // namespace

TEST(ReviewSectionRequests, WhatATapReadsFromAnEntry)
{
    // The content comes from meta, else from the subtitle, else from the title; the subject comes
    // from meta alone. A value of the wrong JSON kind counts as absent: for m4 the number 4 is
    // passed over and the content becomes the subtitle "S", and the subject true becomes none.
    const struct
    {
        const char *name;
        HomeWidgetPreviewItem item;
        MemorySheetRequest memory;
    } memories[] = {
        { "meta gives both",
            entry("m1", "Opening hours", "Sub",
                QJsonObject { { "content", "Closed Mondays" }, { "subjectName", "Harbour St" } }),
            { "m1", "Opening hours", "Closed Mondays", "Harbour St" } },
        { "no meta: the subtitle", entry("m2", "Opening hours", "We open at 8"),
            { "m2", "Opening hours", "We open at 8", std::nullopt } },
        { "no subtitle either: the title", entry("m3", "Opening hours"),
            { "m3", "Opening hours", "Opening hours", std::nullopt } },
        { "meta of other kinds", entry("m4", "T", "S", QJsonObject { { "content", 4 }, { "subjectName", true } }),
            { "m4", "T", "S", std::nullopt } },
    };
    for (const auto &c : memories)
        EXPECT_EQ(memorySheetRequestFor(c.item), c.memory) << c.name;

    // A severity that is missing or isn't a string becomes "quiet", so t2 with its number 3 ends
    // up the same as t3 with no meta. A missing subtitle turns into empty text, while a missing
    // error stays unset.
    const struct
    {
        const char *name;
        HomeWidgetPreviewItem item;
        TrackingSheetRequest tracking;
    } trackers[] = {
        { "broken with an error",
            entry("t1", "Harbour Gazette", "News feed",
                QJsonObject { { "severity", "broken" }, { "lastError", "HTTP 410" } }),
            { "t1", "Harbour Gazette", "News feed", "broken", "HTTP 410" } },
        { "a number for severity", entry("t2", "Reddit", std::nullopt, QJsonObject { { "severity", 3 } }),
            { "t2", "Reddit", "", "quiet", std::nullopt } },
        { "no meta", entry("t3", "X account"), { "t3", "X account", "", "quiet", std::nullopt } },
    };
    for (const auto &c : trackers)
        EXPECT_EQ(trackingSheetRequestFor(c.item), c.tracking) << c.name;
}

// Sections under test with their sheets swapped for recorders: an opened row leaves its request in
// a list and gets a prepared answer at once. That keeps these tests on what a section does with a
// decision, apart from how a sheet reaches one.
class ReviewSectionTest : public SectionsTest
{
protected:
    // Each section made here gets a pointer to the same handled rows, so a second section knows
    // what was decided in the first. Without withRefresh it is given an empty function, which the
    // section has to tolerate.
    ReviewSection *makeSection(ReviewSection::Kind kind, QList<HomeWidgetPreviewItem> items, bool withRefresh = true)
    {
        auto *section = new ReviewSection(kind, client(), items, QColor(0xFF6A3D94), &handled,
            withRefresh ? std::function<void()>([this] { ++refreshes; }) : std::function<void()>());
        // The opener is a coroutine that never awaits, so its answer is ready when the call
        // returns. It reads memoryAnswer at the time of the call, which lets a test choose the
        // answer after the section exists.
        section->setMemoryOpener(
            [this](QWidget *, MemorySheetRequest request) -> QCoro::Task<std::optional<MemoryReviewResult>> {
                memoryRequests.append(request);
                co_return memoryAnswer;
            });
        section->setTrackingOpener(
            [this](QWidget *, TrackingSheetRequest request) -> QCoro::Task<std::optional<TrackingHealthDecision>> {
                trackingRequests.append(request);
                co_return trackingAnswer;
            });
        // The layout puts the section under the window as its parent, yet the tests hold it in a
        // unique_ptr as well. That works because the pointer goes first, at the end of the test
        // body or on reset, and a deleted child takes itself off its parent before the window is
        // destroyed in TearDown.
        column->addWidget(section);
        return section;
    }

    // Lives in the fixture rather than in a section, so it outlasts the sections that point to it
    // and carries decisions from one to the next.
    ReviewHandledRows handled;
    int refreshes = 0;
    QList<MemorySheetRequest> memoryRequests;
    QList<TrackingSheetRequest> trackingRequests;
    // Both answers start as real decisions. A test sets one to nullopt to act out a sheet that was
    // dismissed.
    std::optional<MemoryReviewResult> memoryAnswer = MemoryReviewResult::approved;
    std::optional<TrackingHealthDecision> trackingAnswer = TrackingHealthDecision::paused;
};

TEST_F(ReviewSectionTest, AHandledMemoryRowDoesNotComeBackOnRefresh)
{
    const QList<HomeWidgetPreviewItem> items { entry("m1", "Prefers e-mail"), entry("m2", "Allergic to nuts") };
    std::unique_ptr<ReviewSection> section(makeSection(ReviewSection::Kind::memoryReview, items));
    ASSERT_EQ(section->shownIds(), QStringList({ "m1", "m2" }));
    EXPECT_TRUE(texts(section.get()).contains("From our chats — keep these?"));
    QWidget *row = section->entry("m1");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->objectName(), "memory-review-m1");
    // Return on the focused row goes the whole way: it opens the entry, the recorder answers
    // approved, the row is marked as handled and the refresh callback runs. Waiting for that
    // refresh makes the check of the ids below reliable.
    QTest::keyClick(row, Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitUntil([&] { return refreshes == 1; }));
    EXPECT_EQ(section->shownIds(), QStringList({ "m2" }));

    for (int refresh = 0; refresh < 5; ++refresh) {
        // The stream still lists the capture until the service catches up,
        // and the tile may draw the section anew.
        section->setItems({ entry("m1", "Prefers e-mail"), entry("m2", "Allergic to nuts", "new subtitle") });
        EXPECT_EQ(section->shownIds(), QStringList({ "m2" }));
        // The new section is built before reset deletes the old one, so for a moment both exist
        // and share the handled rows. It is given the full list with m1 in it, and only the shared
        // rows can keep m1 hidden.
        section.reset(makeSection(ReviewSection::Kind::memoryReview, items));
        EXPECT_EQ(section->shownIds(), QStringList({ "m2" }));
    }
}

TEST_F(ReviewSectionTest, DismissingChangesNothingAndTheLastDecisionHidesTheSection)
{
    memoryAnswer = std::nullopt;
    std::unique_ptr<ReviewSection> memory(makeSection(ReviewSection::Kind::memoryReview, { entry("m1", "A") }));
    memory->openEntry("m1");
    ASSERT_TRUE(testsupport::waitUntil([&] { return memoryRequests.size() == 1; }));
    // The request being recorded doesn't show that the section is done with the answer. One more
    // turn of the event loop gives a wrong change the chance to appear before the checks that
    // nothing happened.
    QCoreApplication::processEvents();
    EXPECT_EQ(memory->shownIds(), QStringList({ "m1" }));
    EXPECT_EQ(refreshes, 0);

    std::unique_ptr<ReviewSection> tracking(
        makeSection(ReviewSection::Kind::trackingHealth, { entry("t1", "Feed") }, false));
    EXPECT_TRUE(texts(tracking.get()).contains("Tracking Health"));
    QCoreApplication::processEvents();
    // The section has to be visible first, or the wait below for it to vanish would pass without a
    // decision.
    ASSERT_TRUE(tracking->isVisible());
    tracking->openEntry("t1");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !tracking->isVisible(); }));
    EXPECT_EQ(tracking->shownIds(), QStringList());
    EXPECT_EQ(refreshes, 0) << "no refresh callback: the row still goes";
    EXPECT_EQ(trackingRequests.size(), 1);
}

class ReviewSheetTest : public SectionsTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the routes are added to its service. Each call a sheet can
        // make then succeeds by default, and a test that wants a failure or a delay puts a fault
        // on the one path it needs.
        SectionsTest::SetUp();
        for (const char *path :
            { "/pending-actions/:id/approve", "/pending-actions/:id/reject", "/bios/input-streams/:id/report-broken" })
            answer("POST", QString::fromLatin1(path));
        answer("PATCH", "/bios/input-streams/:id");
    }
};

TEST_F(ReviewSheetTest, MemorySaveSendsTheEditOnlyWhenItChangedSomething)
{
    // The body is empty unless the trimmed text is non-empty and differs from the original. Three
    // spaces therefore approve the memory as it was, and "  Closed on Mondays and Tuesdays " is
    // sent without its outer spaces.
    const struct
    {
        const char *name;
        bool edit;
        QString text;
        QJsonObject body;
    } cases[] = {
        { "saved without editing", false, "", QJsonObject {} },
        { "editor opened, nothing changed", true, "Closed on Mondays", QJsonObject {} },
        { "field cleared", true, "   ", QJsonObject {} },
        { "a real edit", true, "  Closed on Mondays and Tuesdays ",
            QJsonObject { { "editedPayload",
                QJsonObject { { "captures",
                    QJsonArray { QJsonObject { { "content", "Closed on Mondays and Tuesdays" } } } } } } } },
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new id for each case, mem-1 to mem-4, so that lastTo can't find the request of an
        // earlier case.
        const QString id = QStringLiteral("mem-%1").arg(++n);
        MemoryReviewSheet sheet(client(), id, "Opening days", "Closed on Mondays");
        std::optional<MemoryReviewResult> result;
        QObject::connect(&sheet, &MemoryReviewSheet::decided, [&](MemoryReviewResult r) { result = r; });
        if (c.edit) {
            sheet.toggleEditing();
            auto *field = sheet.findChild<ElegantTextField *>("memory-editor");
            ASSERT_TRUE(field);
            field->setText(c.text);
        }
        sheet.save();
        // Checked before the event loop runs again: save must mark the sheet busy at once, not
        // when the request gets under way.
        EXPECT_TRUE(sheet.isBusy());
        ASSERT_TRUE(testsupport::waitUntil([&] { return result == MemoryReviewResult::approved; }));
        EXPECT_EQ(lastTo("/pending-actions/" + id + "/approve")->json(), c.body);
    }
}

TEST_F(ReviewSheetTest, MemoryEditsSurviveCancelButSavingWhileViewingIgnoresThem)
{
    MemoryReviewSheet sheet(client(), "mem-x", "Opening days", "Closed on Mondays", QStringLiteral("   "));
    EXPECT_TRUE(texts(&sheet).contains("From our chats")) << "a subject of spaces counts as none";
    // Four toggles in all: open and type, close, open to see that the text was kept, close again.
    // The sheet ends up in viewing mode with "Closed on Sundays" still in its editor, and that is
    // the state in which save must send an empty body.
    sheet.toggleEditing();
    sheet.findChild<ElegantTextField *>("memory-editor")->setText("Closed on Sundays");
    sheet.toggleEditing();
    EXPECT_FALSE(sheet.isEditing());
    sheet.toggleEditing();
    EXPECT_EQ(sheet.findChild<ElegantTextField *>("memory-editor")->text(), "Closed on Sundays");
    sheet.toggleEditing();
    sheet.save();
    ASSERT_TRUE(testsupport::waitUntil([&] { return lastTo("/pending-actions/mem-x/approve"); }));
    EXPECT_EQ(lastTo("/pending-actions/mem-x/approve")->json(), QJsonObject());

    // The subject is trimmed before it is put in front of the source line.
    MemoryReviewSheet withSubject(client(), "mem-y", "T", "C", QStringLiteral(" Harbour Street "));
    EXPECT_TRUE(texts(&withSubject).contains("Harbour Street · From our chats"));
}

TEST_F(ReviewSheetTest, SheetFailuresKeepTheSheetOpenWithTheirLine)
{
    // Each act casts the plain widget to the sheet it expects, so path and act must agree: a path
    // beginning with /pending gets a memory sheet and the others a tracking sheet. A new row that
    // mixes them would cast to the wrong type.
    const struct
    {
        const char *name;
        QByteArray method;
        QString path;
        std::function<void(QWidget *)> act;
        QString error;
    } cases[] = {
        { "save", "POST", "/pending-actions/m-f/approve",
            [](QWidget *w) { static_cast<MemoryReviewSheet *>(w)->save(); }, "Could not save — try again?" },
        { "discard", "POST", "/pending-actions/m-f/reject",
            [](QWidget *w) { static_cast<MemoryReviewSheet *>(w)->discard(); }, "Could not discard — try again?" },
        { "pause", "PATCH", "/bios/input-streams/t-f",
            [](QWidget *w) { static_cast<TrackingHealthSheet *>(w)->pause(); },
            "I couldn't pause this tracker — try again?" },
        { "report", "POST", "/bios/input-streams/t-f/report-broken",
            [](QWidget *w) { static_cast<TrackingHealthSheet *>(w)->reportBroken(); },
            "I couldn't send the report — try again?" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Four actions times three statuses make twelve runs. A 404 or 409 must read to the user
        // just like a 500, with no status that passes for success.
        for (const int status : { 404, 409, 500 }) {
            service->fault(fake::Host::Api, c.method, c.path, failure(status));
            std::unique_ptr<QWidget> sheet;
            if (c.path.startsWith("/pending"))
                sheet = std::make_unique<MemoryReviewSheet>(client(), "m-f", "T", "C");
            else
                sheet = std::make_unique<TrackingHealthSheet>(client(), "t-f", "T", "S", "broken");
            // Set by the sheet's decided signal, which would tell the opener to go ahead. It is
            // read only after the error line has appeared, when the answer has been dealt with.
            bool decided = false;
            if (auto *memory = qobject_cast<MemoryReviewSheet *>(sheet.get()))
                QObject::connect(memory, &MemoryReviewSheet::decided, [&] { decided = true; });
            else
                QObject::connect(static_cast<TrackingHealthSheet *>(sheet.get()), &TrackingHealthSheet::decided,
                    [&] { decided = true; });
            c.act(sheet.get());
            ASSERT_TRUE(testsupport::waitUntil([&] { return texts(sheet.get()).contains(c.error); }));
            EXPECT_FALSE(decided);
        }
    }
}

TEST_F(ReviewSheetTest, TrackingSheetTextsBySeverity)
{
    // Only "broken" has texts of its own. "stale" stands here for a severity the sheet doesn't
    // know, and it gets the quiet wording.
    const struct
    {
        QString severity;
        QString headline;
        QString primary;
    } cases[] = {
        { "broken", "This one looks broken.", "Looks broken — fix it" },
        { "quiet", "This tracker has gone quiet.", "Yes, expected" },
        { "stale", "This tracker has gone quiet.", "Yes, expected" },
    };
    for (const auto &c : cases) {
        TrackingHealthSheet sheet(client(), "t-1", "Harbour Gazette", "News feed", c.severity, QStringLiteral("  "));
        EXPECT_TRUE(texts(&sheet).contains(c.headline)) << c.severity.toStdString();
        EXPECT_EQ(sheet.findChild<PrimaryButton *>()->text(), c.primary);
        EXPECT_FALSE(sheet.findChild<QWidget *>("tracking-last-error")) << "an error of spaces shows no box";
    }
    TrackingHealthSheet withError(client(), "t-2", "T", "S", "broken", QStringLiteral("HTTP 410 Gone"));
    ASSERT_TRUE(withError.findChild<QWidget *>("tracking-last-error"));
    EXPECT_TRUE(texts(&withError).contains("Last error: HTTP 410 Gone"));
}

TEST_F(ReviewSheetTest, AcknowledgingSendsNothing)
{
    // Acknowledging sits in different places: for a quiet tracker it is the primary button, while
    // for a broken one the primary button is the repair and a separate "Dismiss for now"
    // acknowledges.
    for (const QString &severity : { QStringLiteral("quiet"), QStringLiteral("broken") }) {
        const int before = int(service->requests().size());
        TrackingHealthSheet sheet(client(), "t-ack", "T", "S", severity);
        std::optional<TrackingHealthDecision> decision;
        QObject::connect(&sheet, &TrackingHealthSheet::decided, [&](TrackingHealthDecision d) { decision = d; });
        const QString label = severity == "broken" ? "Dismiss for now" : "Yes, expected";
        // The label may be a button's accessible name or the text of either of two button classes,
        // so all three are tried. The decision is compared right after press with no wait, so the
        // sheet has to emit it within the press itself.
        for (KitButtonBase *button : sheet.findChildren<KitButtonBase *>())
            if (button->accessibleName() == label
                || (qobject_cast<PrimaryButton *>(button) && static_cast<PrimaryButton *>(button)->text() == label)
                || (qobject_cast<TextActionButton *>(button)
                    && static_cast<TextActionButton *>(button)->text() == label))
                button->press();
        EXPECT_EQ(decision, TrackingHealthDecision::acknowledged) << severity.toStdString();
        // Compared with the count taken at the start of this round, as the service keeps the
        // requests of the whole test.
        EXPECT_EQ(int(service->requests().size()), before);
    }
}

TEST_F(ReviewSheetTest, KeysOfTheShownSheets)
{
    // Escape dismisses without a result.
    std::optional<std::optional<MemoryReviewResult>> dismissed;
    // The outer optional is empty while the sheet is open; the inner one is empty when it closed
    // without a decision. The lambda captures nothing and takes the target as a pointer, since a
    // coroutine's parameters are kept in its frame while captures would stay in the lambda object.
    auto watchMemory
        = [](QWidget *context, std::optional<std::optional<MemoryReviewResult>> *out) -> QCoro::Task<void> {
        *out = co_await showMemoryReviewSheet(context, client(), "m-k", "Opening days", "Closed on Mondays");
    };
    detachTask(watchMemory(window.get(), &dismissed), window.get(), "test");
    ASSERT_TRUE(testsupport::waitUntil([&] { return openSheet<MemoryReviewSheet>(); }));
    // Escape goes to the overlay on top, while Enter further down goes to the sheet inside it.
    QTest::keyClick(ModalHost::instance().topModal(), Qt::Key_Escape);
    ASSERT_TRUE(testsupport::waitUntil([&] { return dismissed.has_value(); }));
    EXPECT_FALSE(dismissed->has_value());
    EXPECT_EQ(requestsTo("/pending-actions/m-k/approve"), 0);

    // Enter saves, and the sheet closes with the result once the service answered.
    std::optional<std::optional<MemoryReviewResult>> saved;
    detachTask(watchMemory(window.get(), &saved), window.get(), "test");
    ASSERT_TRUE(testsupport::waitUntil([&] { return openSheet<MemoryReviewSheet>(); }));
    QTest::keyClick(openSheet<MemoryReviewSheet>(), Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitUntil([&] { return saved.has_value(); }));
    EXPECT_EQ(*saved, MemoryReviewResult::approved);
    // Exactly one request: a single Enter must not save twice, for instance through both the sheet
    // and a focused button.
    EXPECT_EQ(requestsTo("/pending-actions/m-k/approve"), 1);

    // Enter on a quiet tracker accepts it; Escape is refused while a call is in flight.
    std::optional<std::optional<TrackingHealthDecision>> decided;
    // The severity is taken by value so that the coroutine keeps its own copy while it waits for
    // the sheet to close.
    auto watchTracker = [](QWidget *context, QString severity,
                            std::optional<std::optional<TrackingHealthDecision>> *out) -> QCoro::Task<void> {
        *out = co_await showTrackingHealthSheet(context, client(), "t-k", "Harbour Gazette", "News feed", severity);
    };
    detachTask(watchTracker(window.get(), "quiet", &decided), window.get(), "test");
    ASSERT_TRUE(testsupport::waitUntil([&] { return openSheet<TrackingHealthSheet>(); }));
    // Key_Enter is the keypad's key and Key_Return the main one; between them these steps use
    // both, and a sheet must take either.
    QTest::keyClick(openSheet<TrackingHealthSheet>(), Qt::Key_Enter);
    ASSERT_TRUE(testsupport::waitUntil([&] { return decided.has_value(); }));
    EXPECT_EQ(*decided, TrackingHealthDecision::acknowledged);

    // The delay holds the answer back long enough for Escape to arrive while the report is in
    // flight.
    service->fault(fake::Host::Api, "POST", "/bios/input-streams/t-k/report-broken", delayed(300));
    // Emptied first, or the wait at the end would be met at once by the result of the quiet
    // tracker.
    decided.reset();
    detachTask(watchTracker(window.get(), "broken", &decided), window.get(), "test");
    ASSERT_TRUE(testsupport::waitUntil([&] { return openSheet<TrackingHealthSheet>(); }));
    // On a broken tracker Enter sends the report instead of acknowledging, following the primary
    // button of that severity.
    QTest::keyClick(openSheet<TrackingHealthSheet>(), Qt::Key_Return);
    ASSERT_TRUE(openSheet<TrackingHealthSheet>()->isBusy());
    QTest::keyClick(ModalHost::instance().topModal(), Qt::Key_Escape);
    EXPECT_TRUE(openSheet<TrackingHealthSheet>()) << "no dismissal while the report is on its way";
    ASSERT_TRUE(testsupport::waitUntil([&] { return decided.has_value(); }));
    EXPECT_EQ(*decided, TrackingHealthDecision::reportedBroken);
}
