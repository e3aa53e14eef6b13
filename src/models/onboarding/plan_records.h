/*
 * Groups plain value types into five reply trees: a response record owns lists of rows by value,
 * and the rows own their nested options. The member initialisers define a default-built record,
 * and std::optional members keep an absent value apart from an empty text. Status, kind and
 * template words stay raw text, so the small predicates compare them exactly and answer false for
 * a word they do not know.
 */
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The plans the service derives from the committed goals, as the
// plan-review steps read them. Made only by fromJson (JsonShapeError on a
// present key of the wrong kind); the plan-sheet rows and questions also
// write themselves back for the approval.

struct ConnectVia
{
    QString provider;
    QString product;
    static ConnectVia fromJson(const QJsonObject &json);
};

struct ConnectionPlanRow
{
    QString provider;
    QString displayName;
    QString why;
    QStringList forGoalIds;
    std::optional<ConnectVia> connectVia;
    std::optional<QString> setupRoute;
    bool assisted = false;
    std::optional<QString> assistedCategory;
    bool requested = false;
    static ConnectionPlanRow fromJson(const QJsonObject &json);
};

struct NoConnectionNeededEntry
{
    QString goalId;
    QString note;
    static NoConnectionNeededEntry fromJson(const QJsonObject &json);
};

struct ConnectionPlanResponse
{
    QList<ConnectionPlanRow> connected;
    QList<ConnectionPlanRow> needed;
    QList<ConnectionPlanRow> optional;
    QList<NoConnectionNeededEntry> noConnectionNeeded;
    QString derivedAt;
    bool degraded = false;
    // True only when all six members are still as in a default-built record. A plan without rows
    // but with a derivedAt text, or with degraded set, is therefore not empty. A member added here
    // needs a term in this test too.
    bool isEmpty() const
    {
        return connected.isEmpty() && needed.isEmpty() && optional.isEmpty() && noConnectionNeeded.isEmpty()
            && derivedAt.isEmpty() && !degraded;
    }
    // Reads the reply's "data" object.
    static ConnectionPlanResponse fromJson(const QJsonObject &data);
};

struct PlanSheetRow
{
    QString key;
    QString type = QStringLiteral("text");
    QString label;
    // There are two levels of absence: std::nullopt means no value, while an engaged QJsonValue
    // can itself hold JSON null. Test the optional before reading through it.
    std::optional<QJsonValue> value;
    std::optional<QJsonObject> params;
    QStringList editableKeys;
    // Looks for the exact key "value", so an empty list, which is the default, makes the value
    // read-only.
    bool valueEditable() const { return editableKeys.contains(QStringLiteral("value")); }
    static PlanSheetRow fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

struct PlanSheetQuestion
{
    QString key;
    QString label;
    QString kind = QStringLiteral("choice");
    QStringList options;
    std::optional<QString> answer;
    static PlanSheetQuestion fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

struct PlanSheet
{
    QString sheetId;
    // The word "template" is a C++ keyword, so the member cannot carry the wire name.
    QString templateName = QStringLiteral("generic"); // "template" on the wire
    QString title;
    QStringList goalIds;
    QList<PlanSheetRow> rows;
    QList<PlanSheetQuestion> questions;
    bool approved = false;
    // Independent of the approved flag: nothing in this record derives one from the other.
    std::optional<QString> approvedAt;
    // An exact comparison; the default "generic" and any other template name answer false.
    bool isContentPlan() const { return templateName == QLatin1String("content-plan"); }
    static PlanSheet fromJson(const QJsonObject &json);
};

struct PlanSheetsResponse
{
    QList<PlanSheet> sheets;
    QString generatedAt;
    bool degraded = false;
    bool isGenerating = false;
    // Reads the reply's "data" object.
    static PlanSheetsResponse fromJson(const QJsonObject &data);
};

struct CadenceOption
{
    QString label;
    // The default is 360 / 60 = 6 hours.
    int value = 360; // minutes
    static CadenceOption fromJson(const QJsonObject &json);
};

struct WatchTableRow
{
    std::optional<QString> candidateId;
    QString label;
    QString identifier;
    QString rationale;
    // The same 6 hours as CadenceOption::value; change both together, or a default row no longer
    // matches a default option.
    int defaultCadenceMinutes = 360;
    QList<CadenceOption> cadenceOptions;
    QStringList forGoalIds;
    static WatchTableRow fromJson(const QJsonObject &json);
};

struct WatchPlanSection
{
    QString key;
    QString title;
    QString kind;
    QList<WatchTableRow> rows;
    static WatchPlanSection fromJson(const QJsonObject &json);
};

struct AutomaticRow
{
    QString label;
    static AutomaticRow fromJson(const QJsonObject &json);
};

struct WatchPlanFailure
{
    QString kind;
    static WatchPlanFailure fromJson(const QJsonObject &json);
};

struct WatchPlanResponse
{
    // Starts as "warming", so a default-built plan is not ready and its empty lists cannot be
    // taken for a finished plan.
    QString status = QStringLiteral("warming");
    QList<WatchPlanSection> sections;
    QList<AutomaticRow> automatic;
    QList<WatchPlanFailure> failures;
    std::optional<QString> timezone;
    std::optional<QString> timezoneRegionLabel;
    // Tests the status word alone; a ready plan may still have empty sections or a filled failures
    // list.
    bool isReady() const { return status == QLatin1String("ready"); }
    // Reads the reply's "data" object.
    static WatchPlanResponse fromJson(const QJsonObject &data);
};

struct RulesPlanFlagRow
{
    QString key;
    QString condition;
    QString matters = QStringLiteral("routine");
    QStringList streams;
    QString action;
    // A default-built row counts as selected, here and in RulesPlanSkipRow, so leaving a row out
    // takes an explicit false.
    bool selected = true;
    static RulesPlanFlagRow fromJson(const QJsonObject &json);
};

struct RulesPlanSkipRow
{
    QString key;
    QString condition;
    QStringList streams;
    bool selected = true;
    static RulesPlanSkipRow fromJson(const QJsonObject &json);
};

struct RulesPlanData
{
    QStringList floorLabels;
    QList<RulesPlanFlagRow> flag;
    QList<RulesPlanSkipRow> skip;
    QString judgeText;
    std::optional<QString> committedAt;
    bool degraded = false;
    bool generating = false;
    static RulesPlanData fromJson(const QJsonObject &data);
};

struct ReviewPlanRow
{
    QString goalId;
    QString goalName;
    QString lane = QStringLiteral("WATCH");
    QString line;
    // The field order is minute 0, hour 8, any day of the month, any month, weekday 1. The row
    // carries no time zone of its own.
    QString cron = QStringLiteral("0 8 * * 1"); // 08:00 every Monday
    std::optional<QString> strategyId;
    static ReviewPlanRow fromJson(const QJsonObject &json);
};

// Like MonthlyReviewMoment, this declares no reader of its own; it exists as a part of
// ReviewMoments.
struct WeeklyReviewMoment
{
    QString day = QStringLiteral("Monday");
    bool enabled = false;
    int goalCount = 0;
};

struct MonthlyReviewMoment
{
    bool enabled = false;
    int goalCount = 0;
};

struct ReviewMoments
{
    bool morningNote = false;
    WeeklyReviewMoment weeklyReview;
    MonthlyReviewMoment monthly;
    QStringList contentDraftDays;
    // The one moment that is on in a default-built record; the others start switched off or empty.
    bool instantAlerts = true;
    static ReviewMoments fromJson(const QJsonObject &json);
};

struct ReviewPlanResponse
{
    QList<ReviewPlanRow> rows;
    ReviewMoments moments;
    QStringList blockers;
    bool activated = false;
    std::optional<QString> activatedAt;
    static ReviewPlanResponse fromJson(const QJsonObject &json);
};
