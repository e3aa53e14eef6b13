// The questions asked before a rule, a response, a strategy, a subject or a
// source is deleted or stopped: Cancel and Escape send nothing, checked once
// anything the answer sent has reached the stand-in.
#include "page_test_helpers.h"
#include "pages/rules/decision_detail_page.h"
#include "pages/rules/decisions_page.h"
#include "pages/rules/input_streams_page.h"
#include "pages/rules/strategy_detail_page.h"
#include "pages/rules/subjects_page.h"
#include "rules_pages_fixture.h"
#include "theme/ui/elegant/elegant_accordion.h"
#include "theme/ui/elegant/surfaces.h"
#include "utils/detached_task.h"

#include <QAction>
#include <functional>

using testsupport::waitUntil;

// Each question is asked in two rounds, once per way of refusing, and each round opens a page of
// its own. The openers, the ways to ask and the refusals are kept as functions, so nothing is
// built or clicked before its round comes.
TEST_F(RulesPagesTest, CancelOrEscapeOnADestructiveQuestionSendsNothing)
{
    // A page of that id, once its record has loaded.
    using Opener = std::function<QWidget *()>;
    // The wait is checked with EXPECT because a fatal ASSERT returns without a value, and this
    // lambda has to return a page.
    const Opener strategy = [this]() -> QWidget * {
        auto *page = open(new StrategyDetailPage(context, QStringLiteral("strat-lunch")));
        EXPECT_TRUE(waitUntil([page] { return page->strategy() != nullptr; }));
        return page;
    };
    const Opener decision = [this]() -> QWidget * {
        auto *page = open(new DecisionDetailPage(context, QStringLiteral("rule-price")));
        EXPECT_TRUE(waitUntil([page] { return page->decision() != nullptr; }));
        return page;
    };
    // A list page once its first read has answered.
    const auto loaded = [](ListPageBase *page, auto resource) {
        // Idle counts as unanswered too, or a read that has not begun would pass for a finished
        // one. A failed read also ends this wait, and the missing card then fails the case.
        EXPECT_TRUE(waitUntil([resource] {
            const ResourceState state = resource->state();
            return state != ResourceState::Loading && state != ResourceState::Idle;
        }));
        return page;
    };
    const Opener subjects = [this, loaded]() -> QWidget * {
        auto *page = open(new SubjectsPage(context));
        return loaded(page, page->resource());
    };
    const Opener sources = [this, loaded]() -> QWidget * {
        auto *page = open(new InputStreamsPage(context, std::nullopt));
        return loaded(page, page->resource());
    };
    const Opener rules = [this]() -> QWidget * {
        auto *page = open(new DecisionsPage(context));
        // The count has to follow the number of rules the installed routes serve.
        EXPECT_TRUE(waitUntil([page] { return page->items().size() == 9; }));
        return page;
    };
    // Opens the menu of the shown button of that name inside the shown
    // card of that name, and picks the row.
    const auto fromMenu = [this](const QString &card, const QString &button, const QString &row) {
        // The strings are captured by value: the returned function runs long after fromMenu has
        // ended.
        return [this, card, button, row](QWidget *page) {
            ElegantCard *shownCard = nullptr;
            // The assignment inside the condition keeps the card of the last poll, which is null
            // until the page has drawn it.
            ASSERT_TRUE(waitUntil([&] { return (shownCard = shown<ElegantCard>(page, card)) != nullptr; }));
            auto *menu = shown<KitButtonBase>(shownCard, button);
            ASSERT_TRUE(menu);
            QTest::mouseClick(menu, Qt::LeftButton);
            // An empty list comes back when no menu opened, so this one check covers both a
            // missing menu and a missing row.
            EXPECT_TRUE(pickFromMenu(row).contains(row));
        };
    };
    // The question is compared with the whole text of a label in the dialog. Method and path name
    // the request that must be absent, so they have to follow what the pages send: a mistyped path
    // would match nothing and the case would pass without testing anything.
    const struct
    {
        const char *question;
        Opener open;
        std::function<void(QWidget *)> ask;
        QByteArray method;
        QString path;
    } cases[] = {
        { "Delete this strategy?", strategy,
            [](QWidget *page) {
                auto *detail = qobject_cast<StrategyDetailPage *>(page);
                // The task is started and not awaited. It stops at the question, which the loop
                // below answers only after this function has returned.
                detachTask(detail->run(StrategyDetailPage::Action::remove), detail, "deleting");
            },
            "DELETE", "/strategies/strat-lunch" },
        { "Stop this strategy?", strategy,
            [](QWidget *page) {
                auto *detail = qobject_cast<StrategyDetailPage *>(page);
                detachTask(detail->run(StrategyDetailPage::Action::abandon), detail, "stopping");
            },
            "POST", "/strategies/strat-lunch/abandon" },
        { "Delete Decision", decision,
            [](QWidget *page) { page->findChild<QAction *>(QStringLiteral("deleteDecisionAction"))->trigger(); },
            "DELETE", "/decisions/rule-price" },
        { "Stop watching \"Marina Grill\"?", subjects, fromMenu("subject:subj-marina", "subjectMore", "Stop watching"),
            "DELETE", "/subjects/subj-marina" },
        { "Stop watching Portside food news?", sources, fromMenu("stream:src-news", "manageStream", "Stop watching"),
            "PATCH", "/bios/input-streams/src-news" },
        { "Remove this response?", rules,
            [this](QWidget *page) {
                // The menu button is looked for only after a click on the header has opened the
                // rule. A response is stored within its rule, so the request to watch for is a PUT
                // of the whole rule, not a DELETE.
                auto *rule = shown<ElegantAccordion>(page, "rule:rule-catering");
                ASSERT_TRUE(rule);
                QTest::mouseClick(rule->headerArea(), Qt::LeftButton);
                KitButtonBase *menu = nullptr;
                ASSERT_TRUE(waitUntil([&] { return (menu = shown<KitButtonBase>(rule, "responseMenu")) != nullptr; }));
                QTest::mouseClick(menu, Qt::LeftButton);
                EXPECT_TRUE(pickFromMenu("Remove").contains("Remove"));
            },
            "PUT", "/decisions/rule-catering" },
    };
    // Escape goes straight to the top dialog, whichever widget has the focus. That dialog must
    // exist by then, which the wait before refuse() ensures.
    const std::function<void()> refusals[] = {
        [] { clickModal("dialogCancel"); },
        [] { QTest::keyClick(ModalHost::instance().topModal(), Qt::Key_Escape); },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.question);
        for (const auto &refuse : refusals) {
            QWidget *page = c.open();
            ASSERT_TRUE(page);
            c.ask(page);
            // Without proof that the question was really shown, the absence of a request would say
            // nothing.
            ASSERT_TRUE(waitUntil([&c] {
                ModalOverlay *top = ModalHost::instance().topModal();
                return top && hasText(top, QString::fromUtf8(c.question));
            }));
            refuse();
            // The dialog has to be gone before the next round, which would otherwise find this one
            // on top.
            ASSERT_TRUE(waitUntil([] { return ModalHost::instance().topModal() == nullptr; }));
            testsupport::afterTheAnswerLanded(*service);
            // The requests are compared as text, so a failure prints what was sent.
            EXPECT_EQ(testsupport::requestLines(sent(c.method, c.path)), "");
            delete page;
        }
    }
}
