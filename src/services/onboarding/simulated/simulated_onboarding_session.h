#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

// A request the simulated backend cannot answer: an unknown plan sheet, a
// route it has no entry for. The text names what was asked.
class SimulatedSessionError : public std::runtime_error
{
public:
    explicit SimulatedSessionError(const QString &message)
        : std::runtime_error(message.toStdString())
    { }
    QString message() const { return QString::fromStdString(what()); }
};

// One phase of the simulated walk.
struct WalkerPhaseDef
{
    QString moduleId;
    QString substepId;
    QString kind; // "meta", or "research"
    QString title;
    bool businessOnly = false;
};

// Every phase, in walk order; the lab's step menu lists them all.
const QList<WalkerPhaseDef> &walkerPhaseTable();

// The server side of the setup walk, in memory: the phases, the position,
// the example data seeded from the persona's fixture and what the user
// commits on the way. It answers in the shapes the walker and plan records
// read. Nothing is stored; one session per demonstration run, used on the
// UI thread only.
//
// Failures: JsonShapeError for a value of the wrong kind (in a seed or a
// request), SimulatedSessionError for a request that names nothing known.
class SimulatedOnboardingSession
{
public:
    // The seed of a profession type; `fixtureFor` unless a caller brings its own.
    using FixtureSource = std::function<QJsonObject(const QString &professionType)>;

    // Seeds from the persona's fixture; throws when the seed is malformed, so
    // a half-built session never answers anything.
    explicit SimulatedOnboardingSession(
        std::optional<QString> professionType = std::nullopt, int phaseIndex = 0, FixtureSource fixtures = {});

    QString professionType() const { return m_professionType; }
    bool personaSet() const { return m_personaSet; }
    const QList<WalkerPhaseDef> &phases() const { return m_phases; }
    int phaseIndex() const { return m_phaseIndex; }
    std::optional<WalkerPhaseDef> currentPhaseDef() const;
    QStringList connectedProviders() const { return m_connectedProviders; }
    QJsonArray footprintLocations() const { return m_footprintLocations; }
    bool prefilled() const { return m_prefilled; }

    static QList<WalkerPhaseDef> visiblePhasesFor(const QString &professionType);

    // The walk.
    QJsonObject stateJson() const;
    void advance();
    bool goBack();
    void markIntroComplete();
    void setPersonaAndReseed(const QString &professionType);
    int totalUnits() const;
    int completedUnits() const;

    // Discovery steps.
    QJsonObject commitSubstep(const QString &moduleId, const QString &substepId, const QJsonObject &body);
    QJsonObject generateSubstepJson(const QString &moduleId, const QString &substepId) const;
    QJsonObject completeJson() const;
    QJsonArray personaConnections() const { return m_personaConnections; }
    QJsonArray researchSubsteps() const { return m_researchSubsteps; }
    QJsonArray ingestionRows() const { return m_ingestionRows; }

    // Plan steps, brand kit, team and the discovery side reads.
    QJsonObject connectionPlanJson() const;
    QJsonObject ackConnectionPlan();
    QJsonObject watchPlanJson() const;
    QJsonObject commitWatchPlan(const QJsonArray &rows);
    QJsonObject planSheetsJson() const;
    QJsonObject approvePlanSheet(const QString &sheetId, const QJsonArray &rows, const QJsonArray &questions);
    QJsonObject rulesPlanJson() const;
    QJsonObject commitRulesPlan(const std::optional<QJsonArray> &flag, const std::optional<QString> &judgeText,
        const std::optional<QJsonArray> &skip);
    QJsonObject reviewPlanJson() const;
    void updateReviewLine(const QString &goalId, const QString &cron);
    QJsonObject activateJson();
    QJsonObject brandKitAckJson(const std::optional<QString> &brandKitId, std::optional<bool> skipped);
    QJsonObject teamInvitesSaveJson(const QJsonArray &invites);
    QJsonObject selectLinkedInCompanyJson(const QString &slug) const;
    QJsonObject identityHintDataJson() const;
    QJsonArray oauthConnectionsJson() const;
    QJsonArray productConnectionsJson() const;

    // Now in UTC as ISO-8601 text with milliseconds and a trailing "Z".
    static QString isoNow();

private:
    struct Goal
    {
        QString goalId, title, nlIntent, metric, rationale, lane;
        bool picked = true;
        static Goal fromSeed(const QJsonObject &seed);
    };
    struct PlanSheet
    {
        QString sheetId, templateName, title;
        QStringList goalIds;
        QString strategyId;
        QJsonArray rows, questions;
        bool approved = false;
        std::optional<QString> approvedAt;
        static PlanSheet fromSeed(const QJsonObject &seed);
        QJsonObject toJson() const;
    };
    struct RulesFlagRow
    {
        QString key, condition, matters;
        QStringList streams;
        QString action;
        bool selected = true;
        static RulesFlagRow fromSeed(const QJsonObject &seed);
        QJsonObject toJson() const;
    };
    struct RulesSkipRow
    {
        QString key, condition;
        QStringList streams;
        bool selected = true;
        static RulesSkipRow fromSeed(const QJsonObject &seed);
        QJsonObject toJson() const;
    };

    void applySeed(const QJsonObject &seed);
    QJsonObject configDataFor(const QString &moduleId) const;
    void prefillFootprintFromResearch();
    int researchPhaseIndex() const;
    bool allResearchSubstepsDone() const;
    bool hasCommittedResearch() const;
    QString researchStatusOf(const QString &substepId) const;

    FixtureSource m_fixtures;
    QString m_professionType;
    bool m_personaSet = false;
    QList<WalkerPhaseDef> m_phases;
    int m_phaseIndex = 0;

    QJsonArray m_footprintLocations;
    bool m_prefilled = false;
    std::optional<QJsonObject> m_operatesCandidates;
    QJsonArray m_subjects, m_competitors, m_importantDates;
    QList<Goal> m_goals;
    QStringList m_connectedProviders;
    QJsonObject m_connectionPlanRows;
    std::optional<QString> m_connectionPlanAckedAt;
    QJsonArray m_watchSections;
    std::optional<QJsonArray> m_committedWatchRows;
    std::optional<QString> m_watchCommittedAt, m_watchActivatedAt;
    QList<PlanSheet> m_planSheets;
    QList<RulesFlagRow> m_rulesFlag;
    QList<RulesSkipRow> m_rulesSkip;
    QString m_rulesJudgeText;
    QStringList m_rulesFloorLabels;
    std::optional<QString> m_rulesCommittedAt;
    QMap<QString, QString> m_reviewCrons;
    bool m_activated = false;
    std::optional<QString> m_activatedAt;
    std::optional<QString> m_brandKitSubmittedAt;
    bool m_brandKitSkipped = false;
    std::optional<QString> m_brandKitId;
    QJsonArray m_invites;
    QJsonArray m_personaConnections, m_researchSubsteps, m_ingestionRows;
    // Research substep id to status, in seeding order (a map would sort).
    QList<QPair<QString, QString>> m_researchSubstepStatus;
    QJsonObject m_identityHint;
};
