// The things I watch against the stand-in: one request for at most 100,
// sorted by lower-cased name, a row with a canonical id or metadata opened
// on a tap, stopping asked first and the list read again, a member who may
// not manage subjects only reading; and the words a row is read with.
#include "manual_kit_timers.h"
#include "pages/rules/subjects_page.h"
#include "rules_pages_fixture.h"
#include "theme/ui/elegant/surfaces.h"

#include <QAction>

using namespace std::chrono_literals;
using testsupport::waitUntil;

namespace {

// Helpers that open the subjects page and read it by id. Rows are fetched afresh whenever they are
// needed, since the list may be drawn again after a tap, a deletion or a reload and an older card
// pointer would then no longer hold.
class SubjectsPageTest : public RulesPagesTest
{
protected:
    // Waits for the load to settle in whatever state, a failure or an empty list included. Idle is
    // excluded along with Loading, because a page that has not begun to load would otherwise count
    // as finished.
    SubjectsPage *openSubjects()
    {
        auto *page = open(new SubjectsPage(context));
        EXPECT_TRUE(waitUntil([page] {
            const ResourceState state = page->resource()->state();
            return state != ResourceState::Loading && state != ResourceState::Idle;
        }));
        return page;
    }
    // Keeps the order of the page's items, so that comparing the result tests the sorting as well
    // as the contents.
    static QStringList ids(const SubjectsPage *page)
    {
        QStringList out;
        for (const Subject &subject : page->items())
            out.append(subject.id);
        return out;
    }
    // Waits for the card, then looks it up once more to return it. After a timeout the failure
    // names the id, and the result may be null, so callers that use it at once depend on the row
    // being shown.
    static ElegantCard *row(QWidget *page, const QString &id)
    {
        const QString name = QStringLiteral("subject:") + id;
        EXPECT_TRUE(waitUntil([&] { return shown<ElegantCard>(page, name) != nullptr; })) << id.toStdString();
        return shown<ElegantCard>(page, name);
    }
};

} // namespace

TEST_F(SubjectsPageTest, TheListIsSortedWithoutRegardToCaseAndARowOpensOnlyWithSomethingToShow)
{
    SubjectsPage *page = openSubjects();
    // The last two places carry the test. "old Market quarter" comes before "Portside Food Guide"
    // because o precedes p, whereas a comparison by character code would put the small "o" after
    // the capital "P" and swap them.
    EXPECT_EQ(ids(page), (QStringList { "subj-festival", "subj-harbour", "subj-marina", "subj-market", "subj-guide" }))
        << "\"old Market quarter\" sorts by its letters";
    const QList<fake::Request> asked = sent("GET", "/subjects");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().query.queryItemValue("limit"), "100");
    EXPECT_EQ(page->title(), "Things I’m watching");
    EXPECT_EQ(row(page, "subj-market")->findChild<ElegantToneChip *>("subjectCategory")->label(), "Place / region");
    EXPECT_EQ(labelNamed(row(page, "subj-harbour"), "subjectAliases")->text(), "Also known as The Harbour, HS Kitchen");
    const std::optional<ScreenSnapshot> told = screen.snapshotForRoute(QStringLiteral("/subjects"));
    ASSERT_TRUE(told);
    // Under the list's own name as source and module, with the rows shown.
    EXPECT_EQ(told->source, "subjects.list");
    ASSERT_EQ(told->modules.size(), 1);
    EXPECT_EQ(told->modules.first().moduleId, "subjects.list");
    EXPECT_EQ(told->modules.first().title, "Things I watch");
    EXPECT_EQ(told->modules.first().itemCount, 5);
    EXPECT_EQ(told->modules.first().envelope.value("subjects").toArray().size(), 5);
    EXPECT_EQ(told->modules.first().summary, "5 subjects");

    // This subject has metadata but no canonical id, the next one has a canonical id, and the
    // third has neither. Together they cover both reasons for a row to open and the case where a
    // tap does nothing.
    QTest::mouseClick(row(page, "subj-marina"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return row(page, "subj-marina")->findChild<QWidget *>("subjectDetails"); }));
    EXPECT_EQ(labelNamed(row(page, "subj-marina"), "line:cuisine")->text(), "Seafood");
    EXPECT_EQ(labelNamed(row(page, "subj-marina"), "line:Matched"), nullptr) << "no canonical id";
    QTest::mouseClick(row(page, "subj-harbour"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return labelNamed(row(page, "subj-harbour"), "line:Matched"); }));
    EXPECT_EQ(labelNamed(row(page, "subj-harbour"), "line:Matched")->text(), "org-harbour-street");
    QTest::mouseClick(row(page, "subj-market"), Qt::LeftButton);
    // Nothing is expected to appear, so there is nothing to wait for. The pending events are run
    // so that details opened by the tap would be there to be found.
    QCoreApplication::processEvents();
    EXPECT_EQ(row(page, "subj-market")->findChild<QWidget *>("subjectDetails"), nullptr);

    // Only a change to the subjects reads them again.
    const qsizetype before = sent("GET", "/subjects").size();
    context.refreshBus.notifySourceAdaptersChanged();
    QCoreApplication::processEvents();
    EXPECT_EQ(sent("GET", "/subjects").size(), before);
    context.refreshBus.notifySubjectsChanged();
    ASSERT_TRUE(waitUntil([&] { return sent("GET", "/subjects").size() == before + 1; }));
}

TEST_F(SubjectsPageTest, StoppingAsksFirstReadsTheListAgainAndAFailureKeepsTheSubject)
{
    SubjectsPage *page = openSubjects();
    ASSERT_NE(page->findChild<QAction *>("watchSomethingNew"), nullptr);

    QTest::mouseClick(row(page, "subj-marina")->findChild<KitButtonBase *>("subjectMore"), Qt::LeftButton);
    // Besides choosing the entry, the call returns the wording of the menu, so this one line also
    // shows that stopping is the only thing on offer.
    EXPECT_EQ(pickFromMenu("Stop watching"), QStringList { "Stop watching" });
    ASSERT_TRUE(waitUntil([] { return ModalHost::instance().topModal() != nullptr; }));
    EXPECT_TRUE(hasText(ModalHost::instance().topModal(), "Stop watching \"Marina Grill\"?"));
    EXPECT_TRUE(hasText(ModalHost::instance().topModal(),
        "I'll stop bringing this up in your briefs. You can always start watching again later."));
    clickModal("dialogConfirm");
    // The list began with five subjects, so four means the page has taken the deletion in. The
    // request count is read only after that.
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 4; }));
    EXPECT_EQ(sent("DELETE", "/subjects/subj-marina").size(), 1);
    EXPECT_FALSE(ids(page).contains("subj-marina"));

    // Holding a row asks the same question, and the row does not also open.
    {
        // The clock has to exist before the press, so that the hold is timed on it. The 500 ms
        // then pass in one step, without real waiting, and the block ends the clock's life before
        // the rest of the test.
        ManualKitTimers timers;
        QTest::mousePress(row(page, "subj-harbour"), Qt::LeftButton);
        timers.advance(500ms);
        ASSERT_TRUE(waitUntil([] { return ModalHost::instance().topModal() != nullptr; }));
        EXPECT_TRUE(hasText(ModalHost::instance().topModal(), "Stop watching \"Harbour Street\"?"));
        QTest::mouseRelease(row(page, "subj-harbour"), Qt::LeftButton);
        clickModal("dialogCancel");
        ASSERT_TRUE(waitUntil([] { return ModalHost::instance().topModal() == nullptr; }));
        // Harbour Street has a canonical id, so a plain tap would have opened it. That is what
        // makes the absence of details proof that the release after a hold did not count as a tap.
        EXPECT_EQ(row(page, "subj-harbour")->findChild<QWidget *>("subjectDetails"), nullptr);
        EXPECT_TRUE(sent("DELETE", "/subjects/subj-harbour").isEmpty());
    }

    // Two paths can end the watching of a subject, and both are made to fail, so the outcome does
    // not depend on which of them the page uses for this one.
    service->fault(fake::Host::Api, "DELETE", "/subjects/subj-guide", fake::Fault { 500 });
    service->fault(fake::Host::Api, "DELETE", "/user/operates-subjects/subj-guide", fake::Fault { 500 });
    QTest::mouseClick(row(page, "subj-guide")->findChild<KitButtonBase *>("subjectMore"), Qt::LeftButton);
    pickFromMenu("Stop watching");
    clickModal("dialogConfirm");
    ASSERT_TRUE(waitUntil([&] { return notices.titles().contains("I couldn't stop watching Portside Food Guide."); }));
    EXPECT_TRUE(ids(page).contains("subj-guide"));
}

TEST_F(SubjectsPageTest, AMemberWhoMayNotManageSubjectsOnlyReads)
{
    // Grants everything except the one right, which shows that no other permission can stand in
    // for it.
    access.allows = [](const QString &permission) { return permission != "subjects_management"; };
    SubjectsPage *page = openSubjects();
    EXPECT_EQ(page->findChild<QAction *>("watchSomethingNew"), nullptr);
    EXPECT_EQ(row(page, "subj-harbour")->findChild<KitButtonBase *>("subjectMore"), nullptr);
    {
        ManualKitTimers timers;
        QTest::mousePress(row(page, "subj-harbour"), Qt::LeftButton);
        timers.advance(500ms);
        QCoreApplication::processEvents();
        EXPECT_EQ(ModalHost::instance().topModal(), nullptr) << "holding a row does nothing";
        QTest::mouseRelease(row(page, "subj-harbour"), Qt::LeftButton);
    }

    // The route is replaced before the reload, so the second read gets an empty list. State and
    // text are waited for separately, since the view may follow the state a moment later.
    service->route(fake::Host::Api, "GET", "/subjects", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "data", QJsonArray {} } });
    });
    page->reload();
    ASSERT_TRUE(waitUntil([page] { return page->resource()->state() == ResourceState::Empty; }));
    ASSERT_TRUE(waitUntil([page] { return hasText(page, "Nothing tracked yet"); }));
    EXPECT_EQ(page->findChild<QWidget *>("emptyStartWatching"), nullptr);
}

TEST(SubjectTexts, CategoriesAliasesAndMetadata)
{
    const struct
    {
        const char *category;
        const char *label;
        ElegantTone tone;
    } looks[] = { { "PERSON", "Person", ElegantTone::Neutral },
        { "organization", "Organisation", ElegantTone::Neutral },
        { "PHENOMENON", "Ongoing situation", ElegantTone::Info }, { "EVENT", "Event", ElegantTone::Info },
        { "region", "Place / region", ElegantTone::Neutral }, { "MEDIA_OUTLET", "Publication", ElegantTone::Neutral },
        { "SELF", "You / your org", ElegantTone::Success }, { "COHORT", "Cohort", ElegantTone::Neutral },
        { "spaceship", "Other", ElegantTone::Neutral }, { "", "Other", ElegantTone::Neutral } };
    // The table mixes capitals and small letters ("PERSON", "region"), so the lookup must
    // disregard case. An unknown category and an empty one both fall back to "Other" in the
    // neutral tone.
    for (const auto &look : looks) {
        EXPECT_EQ(SubjectsPage::categoryLabel(QString::fromLatin1(look.category)), look.label) << look.category;
        EXPECT_EQ(SubjectsPage::categoryTone(QString::fromLatin1(look.category)), look.tone) << look.category;
    }
    EXPECT_EQ(SubjectsPage::aliasesPreview({}), "");
    const QString eighty(80, u'a');
    // Eighty characters is the longest preview shown whole. With 81 the text is cut to its first
    // 77 and an ellipsis is added, 78 characters in all.
    EXPECT_EQ(SubjectsPage::aliasesPreview({ eighty }), eighty);
    EXPECT_EQ(SubjectsPage::aliasesPreview({ eighty + u'b' }), QString(77, u'a') + QStringLiteral("…"));
    EXPECT_EQ(SubjectsPage::aliasesPreview({ "A", "B" }), "A, B");

    const QJsonObject metadata { { "city", "Portside" }, { "blank", "  " }, { "none", QJsonValue::Null },
        { "seats", 40 }, { "open", true } };
    // Of the five entries the blank and the null one are dropped, which leaves city, seats and
    // open. Numbers and booleans are turned into text, 40 into "40" and true into "true".
    const auto lines = SubjectsPage::metadataLines(metadata);
    EXPECT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.contains(qMakePair(QStringLiteral("seats"), QStringLiteral("40"))));
    EXPECT_TRUE(lines.contains(qMakePair(QStringLiteral("open"), QStringLiteral("true"))));
    // hasMore asks whether there is a metadata map with entries, not whether metadataLines would
    // yield a line. A bare subject, with neither map nor canonical id, stays closed.
    Subject onlyBlank;
    onlyBlank.metadata = QJsonObject { { "x", "" } };
    EXPECT_TRUE(SubjectsPage::hasMore(onlyBlank)) << "a map of blanks still opens";
    Subject bare;
    bare.canonicalId = QString();
    EXPECT_FALSE(SubjectsPage::hasMore(bare));
    EXPECT_EQ(SubjectsPage::summaryOf({ QJsonObject {} }), "1 subject");
    EXPECT_EQ(SubjectsPage::summaryOf({}), "0 subjects");
}

TEST_F(SubjectsPageTest, TheRightToManageSubjectsAloneUnlocksWatchingAndStopping)
{
    const struct
    {
        const char *who;
        std::function<bool(const QString &)> allows;
        bool manages;
    } cases[] = {
        { "no grant", [](const QString &) { return false; }, false },
        { "only subjects_management", [](const QString &p) { return p == "subjects_management"; }, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.who);
        access.allows = c.allows;
        SubjectsPage *page = openSubjects();
        EXPECT_EQ(page->findChild<QAction *>("watchSomethingNew") != nullptr, c.manages);
        auto *more = row(page, "subj-harbour")->findChild<KitButtonBase *>("subjectMore");
        EXPECT_EQ(more != nullptr, c.manages);
        // Without the right there is no button and so no menu to read. With it, the call below is
        // made for the entries it returns.
        if (more) {
            QTest::mouseClick(more, Qt::LeftButton);
            EXPECT_EQ(pickFromMenu(QString()), QStringList { "Stop watching" });
        }
        delete page;
    }
}
