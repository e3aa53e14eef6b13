#include "page_context_support.h"
#include "recording_ui_seams.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/question_card/question_card_shell.h"
#include "theme/ui/elegant/question_card/question_pill.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "utils/detached_task.h"
#include "widgets/onboarding/substeps/substep_wizard_step.h"
#include "widgets/page/wizard_flow.h"

#include <QCoroSignal>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// A commit the test answers by hand.
class Gate : public QObject
{
    Q_OBJECT

public:
    QCoro::Task<bool> wait()
    {
        ++asked;
        co_return co_await qCoro(this, &Gate::opened);
    }
    void open(bool sent)
    {
        emit opened(sent);
        QCoreApplication::sendPostedEvents();
    }
    int asked = 0;

signals:
    void opened(bool sent);
};

} // namespace

// Steps as data: Continue runs a step's commit once and moves on only when
// it went through; a step that cannot continue holds; Back and Skip move
// without sending; the last Continue finishes.
TEST(WizardFlow, ContinueCommitsOnceBackAndSkipSendNothing)
{
    KitMotion::setAnimationsEnabled(false);
    RecordingNavigator navigator;
    PageContext context = testPageContext(&navigator);
    Gate gate;
    bool named = false;
    bool left = false;
    WizardFlow::Spec spec;
    spec.title = QStringLiteral("Connect");
    spec.onLeave = [&left] { left = true; };
    spec.steps = {
        { QStringLiteral("name"), QStringLiteral("Your name"), [] { return new QLabel(QStringLiteral("name")); },
            [&named] { return named; }, [&gate] { return gate.wait(); }, false },
        { QStringLiteral("extras"), QStringLiteral("Extras"), {}, {}, {}, true },
        { QStringLiteral("done"), QStringLiteral("Done"), {}, {}, {}, false },
    };
    WizardFlow flow(context, spec);
    QSignalSpy finished(&flow, &WizardFlow::finished);

    const auto press = [&flow] { detachTask(flow.advance(), &flow, "wizard", [](bool) {}); };
    press();
    EXPECT_EQ(gate.asked, 0) << "a step that cannot continue sends nothing";
    named = true;
    press();
    press(); // while the first commit runs
    EXPECT_EQ(gate.asked, 1);
    gate.open(false);
    EXPECT_EQ(flow.currentId(), "name") << "a commit that did not go through keeps the step";
    press();
    gate.open(true);
    EXPECT_EQ(flow.currentId(), "extras");

    flow.back();
    EXPECT_EQ(flow.currentId(), "name");
    flow.back();
    EXPECT_TRUE(left);
    press();
    gate.open(true);
    flow.skip();
    EXPECT_EQ(flow.currentId(), "done");
    flow.skip(); // not skippable
    EXPECT_EQ(flow.currentId(), "done");
    press();
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(gate.asked, 3);
}

// A step may lead past the next one once its commit went through; without
// a place to go it moves on as usual.
TEST(WizardFlow, ACommitThatWentThroughLeadsWhereItsStepSays)
{
    KitMotion::setAnimationsEnabled(false);
    RecordingNavigator navigator;
    PageContext context = testPageContext(&navigator);
    std::optional<int> to = 2;
    WizardFlow::Spec spec;
    spec.title = QStringLiteral("Sign in");
    WizardStep code;
    code.id = QStringLiteral("code");
    code.nextIndex = [&to] { return to; };
    WizardStep password;
    password.id = QStringLiteral("password");
    WizardStep done;
    done.id = QStringLiteral("done");
    spec.steps = { code, password, done };
    WizardFlow flow(context, spec);
    const auto press = [&flow] { detachTask(flow.advance(), &flow, "wizard", [](bool) {}); };
    press();
    EXPECT_EQ(flow.currentId(), "done");
    flow.go(0);
    to.reset();
    press();
    EXPECT_EQ(flow.currentId(), "password");
}

// A walker substep card is a step: Continue waits for the card's own
// answer; the card's submit sends it once through the step and moves on
// only when it went through; coming back shows a fresh card, unanswered.
TEST(WizardFlow, SubstepCardsAreStepsThatSendTheirAnswer)
{
    KitMotion::setAnimationsEnabled(false);
    RecordingNavigator navigator;
    PageContext context = testPageContext(&navigator);
    Gate gate;
    QStringList sent;
    SubstepDescriptor plan { QJsonDocument::fromJson(R"({"options":["Basic","Pro"]})").object(),
        QStringLiteral("connect"), QStringLiteral("plan"), SubstepAnswerType::singleSelect };
    WizardFlow::Spec spec;
    spec.title = QStringLiteral("Connect");
    spec.steps = {
        substepWizardStep(DioClient::instance(), QStringLiteral("Your plan"), plan,
            [&sent, &gate](SubstepResult result) {
                sent.append(QString::fromStdString(result.editedOutputs.dump()));
                return gate.wait();
            }),
        { QStringLiteral("done"), QStringLiteral("Done"), {}, {}, {}, false },
    };
    WizardFlow flow(context, spec);
    // The one shown: a step's old buttons linger hidden until deleted.
    const auto continueButton = [&flow]() -> KitButtonBase * {
        for (KitButtonBase *button : flow.findChildren<KitButtonBase *>(QStringLiteral("wizardContinue")))
            if (button->isVisibleTo(&flow))
                return button;
        return nullptr;
    };
    const auto answer = [&flow](const QString &label) {
        for (QuestionPill *pill : flow.findChildren<QuestionPill *>())
            if (pill->label() == label && pill->isVisibleTo(&flow))
                pill->press();
        for (QuestionCardShell *shell : flow.findChildren<QuestionCardShell *>())
            if (shell->isVisibleTo(&flow))
                shell->submitButton()->press();
    };
    flow.QWidget::show();
    EXPECT_EQ(flow.currentId(), "connect.plan");
    ASSERT_TRUE(continueButton());
    EXPECT_FALSE(continueButton()->isEnabled()) << "nothing answered yet";

    answer(QStringLiteral("Pro"));
    EXPECT_EQ(sent, QStringList { R"({"picked":"Pro"})" });
    EXPECT_EQ(gate.asked, 1);
    gate.open(false);
    EXPECT_EQ(flow.currentId(), "connect.plan") << "a send that did not go through keeps the step";

    answer(QStringLiteral("Basic"));
    EXPECT_EQ(gate.asked, 2);
    gate.open(true);
    EXPECT_EQ(flow.currentId(), "done");
    EXPECT_EQ(sent.last(), R"({"picked":"Basic"})");

    flow.back();
    EXPECT_EQ(flow.currentId(), "connect.plan");
    EXPECT_FALSE(continueButton()->isEnabled()) << "a fresh card has not answered";
    EXPECT_EQ(gate.asked, 2);
}

#include "wizard_flow_test.moc"
