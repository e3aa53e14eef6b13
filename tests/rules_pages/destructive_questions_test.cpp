// The questions asked before a rule or a strategy is deleted or stopped:
// Cancel and Escape send nothing. After each answer the page is read
// afresh, so anything the answer sent has reached the stand-in before the
// check.
#include "pages/rules/decision_detail_page.h"
#include "pages/rules/strategy_detail_page.h"
#include "rules_pages_fixture.h"
#include "utils/detached_task.h"

#include <QAction>
#include <functional>

using testsupport::waitUntil;

TEST_F(RulesPagesTest, CancelOrEscapeOnADestructiveQuestionSendsNothing)
{
    // A page of that id, once its record has loaded.
    using Opener = std::function<QWidget *()>;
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
    };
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
            ASSERT_TRUE(waitUntil([&c] {
                ModalOverlay *top = ModalHost::instance().topModal();
                return top && hasText(top, QString::fromUtf8(c.question));
            }));
            refuse();
            ASSERT_TRUE(waitUntil([] { return ModalHost::instance().topModal() == nullptr; }));
            delete c.open();
            EXPECT_TRUE(sent(c.method, c.path).isEmpty());
            delete page;
        }
    }
}
