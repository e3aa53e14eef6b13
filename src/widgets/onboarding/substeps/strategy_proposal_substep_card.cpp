/*
 * Parses strategy proposals out of a substep's configuration, draws the first one and turns the
 * choice made on it into the substep's answer. The constructor reads the proposals and picks the
 * operations once; from then on each change of state is drawn by rebuild() from m_proposals,
 * m_accepting, m_refining and m_error. accept() and refine() raise their flag, redraw and start a
 * coroutine that works through m_operations. Accepting and skipping report an answer, while
 * refining moves on to a conversation and reports none.
 */
#include "widgets/onboarding/substeps/strategy_proposal_substep_card.h"

#include "services/conversation/authoring_service.h"
#include "services/conversation_service.h"
#include "services/goals/strategy_service.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "utils/detached_task.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"
#include "utils/path_segment.h"
#include "utils/process_wide.h"
#include "widgets/onboarding/substeps/substep_card_parts.h"
#include "widgets/strategist_substrate/strategist_display.h"
#include "widgets/strategist_substrate/strategist_renderer.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QPointer>
#include <cmath>

namespace {

// Holds a value only after setForTesting() stored one. Each card copies its operations when it is
// made, so changing this later leaves existing cards as they were.
std::optional<StrategyProposalOperations> g_strategyOperations;
const ProcessWide::Registrar kStrategyOperationsReset(
    "StrategyProposalOperations", [] { g_strategyOperations.reset(); });

// Ids come as text or as numbers; a number is used as its decimal text.
QString idText(const QJsonValue &value)
{
    // A missing key reads as undefined and, like a boolean, null, list or object, gives an empty
    // string; fromJson() therefore cannot tell a missing id from an empty one.
    if (value.isString() || value.isDouble())
        return json::textForm(value);
    return {};
}

std::optional<QStringList> textEntries(const QJsonValue &value)
{
    // No value means there was no list, while a list without any text gives an empty one: ["a", 3,
    // "b"] becomes a and b, [3] becomes an empty list.
    if (!value.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue &item : value.toArray()) {
        if (item.isString())
            out << item.toString();
    }
    return out;
}

OrderedJson acceptedResult(const QString &strategyId)
{
    OrderedJson outputs = OrderedJson::object();
    OrderedJson ids = OrderedJson::array();
    ids.push_back(strategyId.toStdString());
    outputs["acceptedStrategyIds"] = std::move(ids);
    outputs["skipped"] = false;
    return outputs;
}

OrderedJson skippedResult()
{
    OrderedJson outputs = OrderedJson::object();
    outputs["acceptedStrategyIds"] = OrderedJson::array();
    outputs["skipped"] = true;
    return outputs;
}

// The planning chat's route takes the id as one path segment.
bool isRoutableId(const QString &id)
{
    // Inside a path, a slash would start another segment, a question mark the query and a hash the
    // fragment, so "a/b" would lead to a different route. runAccept() holds strategy ids to the
    // same rule before it sends one.
    return ConversationService::isUsableId(id) && !id.contains(QLatin1Char('/')) && !id.contains(QLatin1Char('?'))
        && !id.contains(QLatin1Char('#'));
}

const QString kActivateFailed = QStringLiteral("Couldn't start this plan. Give it another try?");
const QString kChatFailed = QStringLiteral("Couldn't open the chat. Try again or accept the draft as-is?");

} // namespace

// Rejects nothing: an empty object still gives a proposal, with empty texts and every optional
// unset.
OnboardingStrategyProposal OnboardingStrategyProposal::fromJson(const QJsonObject &json)
{
    OnboardingStrategyProposal proposal;
    proposal.strategyId = idText(json.value(QStringLiteral("strategyId")));
    proposal.goalId = idText(json.value(QStringLiteral("goalId")));
    proposal.name = idText(json.value(QStringLiteral("name")));
    proposal.narrative = idText(json.value(QStringLiteral("narrative")));
    if (const QJsonValue advisory = json.value(QStringLiteral("overlapAdvisory")); advisory.isString())
        proposal.overlapAdvisory = advisory.toString();
    if (const QJsonValue warnings = json.value(QStringLiteral("competitionWarnings")); warnings.isArray()) {
        QList<CompetitionWarning> list;
        for (const QJsonValue &item : warnings.toArray()) {
            if (!item.isObject())
                continue;
            try {
                list.append(CompetitionWarning::fromJson(item.toObject()));
            } catch (const std::exception &) {
                // One unreadable warning is left out; the others still show.
            }
        }
        // Assigned even when no entry could be read, so such a list gives an empty one; a value
        // that is no list leaves the field unset.
        proposal.competitionWarnings = list;
    }
    proposal.subjectNames = textEntries(json.value(QStringLiteral("subjectNames")));
    proposal.routineDescriptions = textEntries(json.value(QStringLiteral("routineDescriptions")));
    if (const QJsonValue window = json.value(QStringLiteral("aggregationWindowMinutes")); window.isDouble()) {
        // Drops the fraction towards zero, so 90.7 becomes 90. The bound keeps the cast within the
        // range of qint64 and lies just below 2^53, up to which a double holds whole numbers
        // exactly; 1e16 leaves the field unset.
        const double minutes = std::trunc(window.toDouble());
        if (std::abs(minutes) < 9.0e15)
            proposal.aggregationWindowMinutes = qint64(minutes);
    }
    return proposal;
}

QList<OnboardingStrategyProposal> OnboardingStrategyProposal::listFromConfig(const QJsonObject &config)
{
    QList<OnboardingStrategyProposal> proposals;
    const QJsonValue list = config.value(QStringLiteral("strategyProposals"));
    if (!list.isArray())
        return proposals;
    // Entries that are not objects are passed over, so the first proposal, the one the card shows,
    // need not be entry 0 of the list.
    for (const QJsonValue &item : list.toArray()) {
        if (item.isObject())
            proposals.append(fromJson(item.toObject()));
    }
    return proposals;
}

namespace {

// A coroutine of its own so that the service lives in its frame until the activation ends;
// returning the service's task from a plain function would destroy the service while the task
// might still use it.
QCoro::Task<std::optional<Strategy>> activateOver(DioClient *client, QString strategyId)
{
    StrategyService service(*client);
    QCoro::Task<std::optional<Strategy>> activating = service.activateStrategy(std::move(strategyId));
    co_return co_await std::move(activating);
}

QCoro::Task<QString> openSessionOver(DioClient *client, QJsonObject context, QString originHint)
{
    const SetupSessionService sessions(*client);
    const AuthoringService authoring(sessions);
    QCoro::Task<QString> opening = authoring.openSession(std::move(context), std::move(originHint));
    co_return co_await std::move(opening);
}

} // namespace

StrategyProposalOperations StrategyProposalOperations::real(DioClient &client)
{
    StrategyProposalOperations operations;
    operations.activate = [http = &client](QString strategyId) { return activateOver(http, std::move(strategyId)); };
    operations.openSession = [http = &client](QJsonObject context, QString originHint) {
        return openSessionOver(http, std::move(context), std::move(originHint));
    };
    operations.push = [](QString location) {
        if (Navigator *navigator = Navigator::current())
            navigator->push(location);
    };
    return operations;
}

StrategyProposalOperations StrategyProposalOperations::over(DioClient &client)
{
    return g_strategyOperations ? *g_strategyOperations : real(client);
}

void StrategyProposalOperations::setForTesting(std::optional<StrategyProposalOperations> operations)
{
    g_strategyOperations = std::move(operations);
}

// The SubstepAnswerer base is set up before the members, so config() already reads the stored
// descriptor when m_proposals is filled. The column has to exist before rebuild(), which puts the
// body into it.
StrategyProposalSubstepCard::StrategyProposalSubstepCard(
    SubstepDescriptor descriptor, SubstepOnCommit onCommit, DioClient &http, QWidget *parent)
    : QWidget(parent)
    , SubstepAnswerer(std::move(descriptor), std::move(onCommit))
    , m_operations(StrategyProposalOperations::over(http))
    , m_proposals(OnboardingStrategyProposal::listFromConfig(config()))
{
    setObjectName(QStringLiteral("strategyProposalSubstepCard"));
    m_column = kit::columnLayout(this, { 0, 0, 0, 0 }, 10);
    rebuild();
}

void StrategyProposalSubstepCard::rebuild()
{
    // rebuild() can run inside the click handler of a button in the old body, so that body is
    // deleted later from the event loop. Until then it is out of the layout and hidden, so it does
    // not show beside the new one.
    if (m_body) {
        m_column->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    auto *column = kit::columnLayout(m_body, { 0, 0, 0, 0 }, 10);

    if (m_proposals.isEmpty()) {
        auto *card = new ElegantCard;
        card->setObjectName(QStringLiteral("strategyProposalEmpty"));
        QVBoxLayout *inner = card->contentLayout();
        inner->setSpacing(10);
        inner->addWidget(makeElegantSectionLabel(QStringLiteral("No plan ready yet")));
        auto *text
            = new ElegantLabel(QStringLiteral("I'll put one together for you once we have your goals in. Skip for "
                                              "now and we'll surface it on the Strategies page."));
        text->setStyle(AppTheme::textStyle(TextRole::BodyMedium));
        text->setColorFunction([] { return AppTheme::txtSecondary(); });
        inner->addWidget(text);
        auto *go = new PrimaryButton(QStringLiteral("Continue"), [this] { skip(); });
        go->setObjectName(QStringLiteral("strategyProposalContinue"));
        substepparts::addTrailing(inner, go);
        column->addWidget(card);
        m_column->addWidget(m_body);
        return;
    }

    const OnboardingStrategyProposal &first = m_proposals.first();
    OnboardingStrategyProposalFields fields;
    fields.aggregationWindowMinutes = first.aggregationWindowMinutes;
    fields.competitionWarnings = first.competitionWarnings.value_or(QList<CompetitionWarning>());
    fields.name = first.name;
    fields.narrative = first.narrative;
    fields.overlapAdvisory = first.overlapAdvisory;
    fields.routineDescriptions = first.routineDescriptions;
    fields.subjectNames = first.subjectNames;
    fields.onAccept = [this] { accept(); };
    fields.onRefine = [this] { refine(); };
    StrategyRatificationDisplay display = onboardingProposalToRatification(fields);
    display.busy = m_accepting || m_refining;
    QWidget *ratification = renderStrategistDisplay(display);
    ratification->setObjectName(QStringLiteral("strategyProposalRatification"));
    column->addWidget(ratification);

    auto *skipRow = new QHBoxLayout;
    skipRow->addStretch(1);
    auto *skipButton = new TextActionButton(QStringLiteral("Skip for now"), [this] { skip(); });
    skipButton->setObjectName(QStringLiteral("strategyProposalSkip"));
    skipRow->addWidget(skipButton);
    column->addLayout(skipRow);

    if (!m_error.isEmpty()) {
        auto *box = new ElegantCard;
        box->setObjectName(QStringLiteral("strategyProposalError"));
        box->setAccent([] { return AppTheme::accent(); });
        auto *line = new ElegantLabel(m_error);
        line->setObjectName(QStringLiteral("strategyProposalErrorText"));
        line->setStyle(AppTheme::textStyle(TextRole::BodyMedium));
        line->setColorFunction([] { return AppTheme::txtPrimary(); });
        box->contentLayout()->addWidget(line);
        column->addWidget(box);
    }
    m_column->addWidget(m_body);
}

void StrategyProposalSubstepCard::accept()
{
    // Up before the request: a second click while it runs finds it set.
    if (m_accepting || m_proposals.isEmpty())
        return;
    // The state must be set before runAccept() is called, because a QCoro task runs at once up to
    // its first real suspension. With an id that is not routable it finishes right there, and
    // assignments made after the call would wipe out the error it set.
    m_accepting = true;
    m_error.clear();
    rebuild();
    detachTask(runAccept(m_proposals.first().strategyId), this, "[StrategyProposalSubstepCard] accept");
}

QCoro::Task<void> StrategyProposalSubstepCard::runAccept(QString strategyId)
{
    // The card can be deleted while the request runs. The guard and the other locals live in the
    // coroutine's frame and stay usable after the wait, but no member may be touched until the
    // guard has been checked.
    QPointer<StrategyProposalSubstepCard> self(this);
    std::optional<Strategy> activated;
    try {
        if (isRoutableId(strategyId)) {
            QCoro::Task<std::optional<Strategy>> activating = m_operations.activate(strategyId);
            activated = co_await std::move(activating);
        }
    } catch (...) {
        activated.reset();
    }
    if (!self)
        co_return;
    // An unroutable id, an exception and an empty reply all end here, and lowering the flag lets
    // the person try again.
    if (!activated) {
        m_accepting = false;
        m_error = kActivateFailed;
        rebuild();
        co_return;
    }
    // Stays accepting: the walker replaces the card once the commit starts.
    answer(acceptedResult(strategyId));
}

void StrategyProposalSubstepCard::refine()
{
    if (m_refining || m_proposals.isEmpty())
        return;
    m_refining = true;
    m_error.clear();
    rebuild();
    detachTask(runRefine(m_proposals.first()), this, "[StrategyProposalSubstepCard] refine");
}

QCoro::Task<void> StrategyProposalSubstepCard::runRefine(OnboardingStrategyProposal proposal)
{
    QPointer<StrategyProposalSubstepCard> self(this);
    QJsonObject context;
    // An empty goal id is left out, while the strategy id is sent in any case: goal 7 and strategy
    // 12 give goalId "7" and existingStrategyId "12".
    if (!proposal.goalId.isEmpty())
        context.insert(QStringLiteral("goalId"), proposal.goalId);
    context.insert(QStringLiteral("existingStrategyId"), proposal.strategyId);
    std::optional<QString> conversationId;
    try {
        QCoro::Task<QString> opening = m_operations.openSession(context, QStringLiteral("restrategize"));
        conversationId = co_await std::move(opening);
    } catch (...) {
        conversationId.reset();
    }
    if (!self)
        co_return;
    // Lowered on success too, unlike in runAccept(): no answer has been reported, so the card has
    // to be usable when the person comes back from the chat.
    m_refining = false;
    if (!conversationId || !isRoutableId(*conversationId)) {
        m_error = kChatFailed;
        rebuild();
        co_return;
    }
    rebuild();
    m_operations.push(
        pathsegment::location(QStringLiteral("/conversation"), *conversationId).value_or(QStringLiteral("/chat")));
}

void StrategyProposalSubstepCard::skip()
{
    // Needs no request, so it reports straight away; without a receiver answer() does nothing.
    answer(skippedResult());
}
