// The memory page against the stand-in: its four sections (an empty one
// left out), a search sent to the service, a rule changed or forgotten in
// its sheet (asked first, a failure kept in the sheet), and sheets that
// change nothing never reading again.
#include "page_test_helpers.h"
#include "pages/plans/memory_page.h"
#include "personalize_pages_fixture.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "utils/detached_task.h"

using testsupport::waitUntil;

namespace {

// Opens the memory page and works its sheets as a user would, counting reads of /notes/memory to
// tell when the page loads again. Opening an entry runs detached, since it does not finish until
// its sheet is dealt with. Widgets are looked up in the topmost overlay only, so a question laid
// over a sheet hides the sheet's own buttons from the tests. Each test takes the read count before
// acting: a rule saved or forgotten costs one more read, a sheet closed unchanged costs none.
class MemoryPageTest : public PersonalizePagesTest
{
protected:
    // entriesOf() makes an entry for each section heading too, so 12 entries do not mean 12 notes.
    // The actual number is printed when the wait fails.
    MemoryPage *openMemory()
    {
        auto *page = open(new MemoryPage(context));
        EXPECT_TRUE(waitUntil([page] { return page->items().size() == 12; })) << page->items().size();
        return page;
    }
    // An id that is not on the page gives a default entry with an empty note id; the forgetting
    // test uses this to see that a rule is gone.
    static MemoryEntry entry(MemoryPage *page, const QString &id)
    {
        for (const MemoryEntry &item : page->items())
            if (item.note.id == id)
                return item;
        return {};
    }
    // Opens the entry's sheet; done turns true once the page has dealt with it.
    std::shared_ptr<bool> openSheet(MemoryPage *page, const QString &id)
    {
        auto done = std::make_shared<bool>(false);
        // The entry is looked up before the task starts, so a mistyped id would open a default
        // entry instead of failing here.
        detachTask(page->openEntry(entry(page, id)), page, "opening a memory in a test", [done] { *done = true; });
        return done;
    }
    // Null both when no overlay is open and when the top one has no such child, so it can be
    // polled while a sheet is still coming up. Wait for a widget this way before dereferencing the
    // result.
    template<typename T> static T *inSheet(const QString &name)
    {
        ModalOverlay *top = ModalHost::instance().topModal();
        return top ? top->findChild<T *>(name) : nullptr;
    }
    int memoryReads() const { return int(sent("GET", "/notes/memory").size()); }
};

} // namespace

TEST(MemoryPageRules, SectionsWithNotesFollowTheirHeadingInThePagesOrderAndContentReadsAsOneLine)
{
    MemoryInventory onlyRules;
    // The other three sections stay empty and must not leave a heading behind.
    onlyRules.playbook.items = { MemoryNote { "r1", "Closed on Mondays", "" } };
    QList<QString> kinds;
    for (const MemoryEntry &e : MemoryPage::entriesOf(onlyRules))
        kinds.append(e.section + (e.kind == MemoryEntry::Kind::Heading ? ":heading" : ":" + e.note.id));
    EXPECT_EQ(kinds, (QList<QString> { "playbook:heading", "playbook:r1" }));

    MemoryInventory all;
    // Filled in a different order from the one expected, so the order can only come from
    // entriesOf(). The playbook is left empty, hence three headings.
    all.dailyBriefs.items = { MemoryNote { "d1", "Bistro", "" } };
    all.pendingReview.items = { MemoryNote { "p1", "Fish", "" } };
    all.topicBriefs.items = { MemoryNote { "t1", "Hygiene", "" } };
    QList<QString> order;
    for (const MemoryEntry &e : MemoryPage::entriesOf(all))
        if (e.kind == MemoryEntry::Kind::Heading)
            order.append(e.section);
    EXPECT_EQ(order, (QList<QString> { "pendingReview", "topicBriefs", "dailyBriefs" }));

    // Each run of whitespace, line breaks included, becomes one space and the ends are trimmed:
    // two tabs shrink to one space, and the closing "\r\n" disappears.
    const struct
    {
        const char *content;
        const char *line;
    } lines[] = { { "Kitchen and bar.\nCatering still goes out.", "Kitchen and bar. Catering still goes out." },
        { "  two\t\tspaces \r\n", "two spaces" }, { "", "" } };
    for (const auto &c : lines)
        EXPECT_EQ(MemoryPage::oneLine(QString::fromUtf8(c.content)), QString::fromUtf8(c.line)) << c.content;
}

TEST_F(MemoryPageTest, TheSectionsShowAndASearchIsSentToTheService)
{
    MemoryPage *page = openMemory();
    EXPECT_EQ(entry(page, "mem-caught-anna").note.title, "(Untitled)");
    // Without a search the parameter is left out altogether, not sent empty.
    EXPECT_FALSE(sent("GET", "/notes/memory").first().query.hasQueryItem("search"));

    page->setSearch(QStringLiteral("allergens"));
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 2; }));
    // last(), because the read that opened the page is recorded first.
    EXPECT_EQ(sent("GET", "/notes/memory").last().query.queryItemValue("search"), "allergens");
    EXPECT_EQ(page->items().first().section, "playbook");

    page->setSearch(QStringLiteral("nothing like this"));
    ASSERT_TRUE(waitUntil([page] { return shown<QWidget>(page, "memoryNoMatch") != nullptr; }));
    // Finding nothing and having no memory at all are separate states, and only the first may show
    // here.
    EXPECT_FALSE(shown<QWidget>(page, "memoryEmpty"));

    page->setSearch(QString());
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 12; }));
}

TEST_F(MemoryPageTest, ARuleIsSavedTrimmedAndAFailedSaveStaysInTheSheet)
{
    MemoryPage *page = openMemory();
    const int reads = memoryReads();
    // This fails one PUT only: the second save below goes through without the fault being cleared.
    service->fault(fake::Host::Api, "PUT", "/notes/:id", fake::Fault { .status = 500 });
    std::shared_ptr<bool> done = openSheet(page, "mem-rule-mondays");
    ASSERT_TRUE(waitUntil([] { return inSheet<ElegantTextField>("ruleTitle") != nullptr; }));
    inSheet<ElegantTextField>("ruleTitle")->setText(QStringLiteral("  Closed Mondays  "));
    inSheet<KitButtonBase>("ruleSave")->press();
    // The label is dereferenced without a check, so it has to exist in the sheet before anything
    // fails. isVisibleTo() then tells whether it has been revealed within the overlay.
    ASSERT_TRUE(
        waitUntil([] { return inSheet<ElegantLabel>("ruleError")->isVisibleTo(ModalHost::instance().topModal()); }));
    EXPECT_EQ(inSheet<ElegantLabel>("ruleError")->text(), "I couldn't save your edits — try again?");
    EXPECT_FALSE(*done);

    // Pressed again without retyping: the title entered before the failure must still be in the
    // field.
    inSheet<KitButtonBase>("ruleSave")->press();
    ASSERT_TRUE(waitUntil([done] { return *done; }));
    const QList<fake::Request> puts = sent("PUT", "/notes/mem-rule-mondays");
    ASSERT_EQ(puts.size(), 2);
    // Both fields are sent although only the title was edited, and the line break inside the
    // content survives.
    EXPECT_EQ(puts.last().json().toObject(),
        (QJsonObject { { "title", "Closed Mondays" },
            { "content", "Kitchen and bar both closed.\nCatering deliveries still go out." } }));
    // Exactly one more read for two attempts, so the failed save caused none.
    ASSERT_TRUE(waitUntil([&] { return memoryReads() == reads + 1; }));
    ASSERT_TRUE(waitUntil([page] { return entry(page, "mem-rule-mondays").note.title == "Closed Mondays"; }));
}

TEST_F(MemoryPageTest, ForgettingARuleAsksFirstAndCancelSendsNothing)
{
    MemoryPage *page = openMemory();
    const int reads = memoryReads();
    std::shared_ptr<bool> done = openSheet(page, "mem-rule-allergens");
    ASSERT_TRUE(waitUntil([] { return inSheet<KitButtonBase>("ruleForget") != nullptr; }));
    inSheet<KitButtonBase>("ruleForget")->press();
    clickModal("dialogCancel");
    // The button is found again only once the question has left the top and the sheet is back.
    ASSERT_TRUE(waitUntil([] { return inSheet<KitButtonBase>("ruleForget") != nullptr; }));
    // A request that should not exist cannot be waited for, so a stray DELETE is given time to be
    // recorded before the list is checked.
    testsupport::afterTheAnswerLanded(*service);
    EXPECT_TRUE(sent("DELETE", "/notes/mem-rule-allergens").isEmpty());

    // Still the same sheet and the same pending task, since cancelling the question does not close
    // the sheet.
    inSheet<KitButtonBase>("ruleForget")->press();
    clickModal("dialogConfirm");
    ASSERT_TRUE(waitUntil([done] { return *done; }));
    EXPECT_EQ(sent("DELETE", "/notes/mem-rule-allergens").size(), 1);
    ASSERT_TRUE(waitUntil([&] { return memoryReads() == reads + 1; }));
    ASSERT_TRUE(waitUntil([page] { return entry(page, "mem-rule-allergens").note.id.isEmpty(); }));
}

TEST_F(MemoryPageTest, SheetsClosedWithoutAChangeDoNotReadAgain)
{
    MemoryPage *page = openMemory();
    const int reads = memoryReads();
    for (const char *id : { "mem-daily-bistro", "mem-caught-fish" }) {
        std::shared_ptr<bool> done = openSheet(page, QString::fromLatin1(id));
        ASSERT_TRUE(waitUntil([] { return ModalHost::instance().topModal() != nullptr; })) << id;
        closeModal(ModalHost::instance().topModal());
        ASSERT_TRUE(waitUntil([done] { return *done; })) << id;
    }
    // A read set off by closing might still be queued, so pending events run before the count is
    // compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(memoryReads(), reads);
    // Closing a note that awaits review must not count as approving it.
    EXPECT_TRUE(sent("POST", "/pending-actions/mem-caught-fish/approve").isEmpty());
}
