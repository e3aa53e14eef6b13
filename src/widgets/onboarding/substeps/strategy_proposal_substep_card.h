#pragma once

#include "models/strategy.h"
#include "widgets/onboarding/substeps/substep_renderer_registry.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

class DioClient;
class ElegantLabel;
class QVBoxLayout;

// One strategy proposal of a "strategy-proposal" substep, read leniently
// from its configuration entry.
struct OnboardingStrategyProposal
{
    QString strategyId;
    QString goalId;
    QString name;
    QString narrative;
    std::optional<QString> overlapAdvisory;
    std::optional<QList<CompetitionWarning>> competitionWarnings;
    std::optional<QStringList> subjectNames;
    std::optional<QStringList> routineDescriptions;
    std::optional<qint64> aggregationWindowMinutes;

    static OnboardingStrategyProposal fromJson(const QJsonObject &json);
    // The object entries of "strategyProposals", in order; none for a
    // value that is not a list.
    static QList<OnboardingStrategyProposal> listFromConfig(const QJsonObject &config);
};

// What the strategy card calls outside itself; the app runs the real ones
// and tests hand in scripted ones.
struct StrategyProposalOperations
{
    std::function<QCoro::Task<std::optional<Strategy>>(QString strategyId)> activate;
    // Answers with the planning conversation's id.
    std::function<QCoro::Task<QString>(QJsonObject context, QString originHint)> openSession;
    std::function<void(QString location)> push;

    // The activation and the planning chat go through that client, which
    // outlives every card made with them.
    static StrategyProposalOperations real(DioClient &client);
    // The ones a test set, else the real ones over that client.
    static StrategyProposalOperations over(DioClient &client);
    static void setForTesting(std::optional<StrategyProposalOperations> operations);
};

// "strategy-proposal": the first proposal as the strategist's ratification
// card. "Lock it in" activates the strategy, then reports {"acceptedStrategyIds":
// [id], "skipped": false}; "Tweak something" opens a planning chat; "Skip for
// now" reports {"acceptedStrategyIds": [], "skipped": true}. Locking in runs
// once at a time, so a double click activates and reports once.
class StrategyProposalSubstepCard : public QWidget, public SubstepAnswerer
{
    Q_OBJECT
public:
    StrategyProposalSubstepCard(
        SubstepDescriptor descriptor, SubstepOnCommit onCommit, DioClient &http, QWidget *parent = nullptr);

    const QList<OnboardingStrategyProposal> &proposals() const { return m_proposals; }
    QString errorText() const { return m_error; }
    bool isAccepting() const { return m_accepting; }
    bool isRefining() const { return m_refining; }

    void accept();
    void refine();
    void skip();

private:
    QCoro::Task<void> runAccept(QString strategyId);
    QCoro::Task<void> runRefine(OnboardingStrategyProposal proposal);
    void rebuild();

    StrategyProposalOperations m_operations;
    QList<OnboardingStrategyProposal> m_proposals;
    QString m_error;
    bool m_accepting = false;
    bool m_refining = false;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_body = nullptr;
};
