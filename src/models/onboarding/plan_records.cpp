#include "models/onboarding/plan_records.h"

#include "models/onboarding/onboarding_json.h"
#include "utils/json_rules.h"

#include <QJsonArray>

using namespace onboardingjson;

ConnectVia ConnectVia::fromJson(const QJsonObject &json)
{
    return { json::string(json, QStringLiteral("provider")), json::string(json, QStringLiteral("product")) };
}

ConnectionPlanRow ConnectionPlanRow::fromJson(const QJsonObject &json)
{
    ConnectionPlanRow r;
    r.provider = json::string(json, QStringLiteral("provider"));
    r.displayName = json::string(json, QStringLiteral("displayName"));
    r.why = json::string(json, QStringLiteral("why"));
    r.forGoalIds = texts(json, QStringLiteral("forGoalIds"));
    if (const QJsonValue via = json.value(QStringLiteral("connectVia")); via.isObject())
        r.connectVia = ConnectVia::fromJson(via.toObject());
    r.setupRoute = json::optString(json, QStringLiteral("setupRoute"));
    r.assisted = exactlyTrue(json, QStringLiteral("assisted"));
    r.assistedCategory = json::optString(json, QStringLiteral("assistedCategory"));
    r.requested = exactlyTrue(json, QStringLiteral("requested"));
    jsonrules::checkText(json, QStringLiteral("maturity"));
    return r;
}

NoConnectionNeededEntry NoConnectionNeededEntry::fromJson(const QJsonObject &json)
{
    return { json::string(json, QStringLiteral("goalId")), json::string(json, QStringLiteral("note")) };
}

ConnectionPlanResponse ConnectionPlanResponse::fromJson(const QJsonObject &data)
{
    ConnectionPlanResponse p;
    // The bucket shapes never fail: a bucket of another shape is empty.
    if (const QJsonValue buckets = data.value(QStringLiteral("buckets")); buckets.isObject()) {
        const QJsonObject b = buckets.toObject();
        p.connected = lenientRecords(b.value(QStringLiteral("connected")), &ConnectionPlanRow::fromJson);
        p.needed = lenientRecords(b.value(QStringLiteral("needed")), &ConnectionPlanRow::fromJson);
        p.optional = lenientRecords(b.value(QStringLiteral("optional")), &ConnectionPlanRow::fromJson);
    }
    p.noConnectionNeeded
        = lenientRecords(data.value(QStringLiteral("noConnectionNeeded")), &NoConnectionNeededEntry::fromJson);
    p.derivedAt = json::string(data, QStringLiteral("derivedAt"));
    p.degraded = exactlyTrue(data, QStringLiteral("degraded"));
    return p;
}

PlanSheetRow PlanSheetRow::fromJson(const QJsonObject &json)
{
    PlanSheetRow r;
    r.key = json::string(json, QStringLiteral("key"));
    r.type = json::string(json, QStringLiteral("type"), QStringLiteral("text"));
    r.label = json::string(json, QStringLiteral("label"));
    if (const QJsonValue value = json.value(QStringLiteral("value")); !value.isUndefined() && !value.isNull())
        r.value = value;
    r.params = jsonrules::objectIfObject(json, QStringLiteral("params"));
    r.editableKeys = jsonrules::textElements(json.value(QStringLiteral("editableKeys")));
    return r;
}

QJsonObject PlanSheetRow::toJson() const
{
    QJsonObject out { { QStringLiteral("key"), key }, { QStringLiteral("type"), type },
        { QStringLiteral("label"), label } };
    if (value)
        out.insert(QStringLiteral("value"), *value);
    if (params)
        out.insert(QStringLiteral("params"), *params);
    if (!editableKeys.isEmpty())
        out.insert(QStringLiteral("editableKeys"), QJsonArray::fromStringList(editableKeys));
    return out;
}

PlanSheetQuestion PlanSheetQuestion::fromJson(const QJsonObject &json)
{
    PlanSheetQuestion q;
    q.key = json::string(json, QStringLiteral("key"));
    q.label = json::string(json, QStringLiteral("label"));
    q.kind = json::string(json, QStringLiteral("kind"), QStringLiteral("choice"));
    q.options = jsonrules::textElements(json.value(QStringLiteral("options")));
    q.answer = json::optString(json, QStringLiteral("answer"));
    return q;
}

QJsonObject PlanSheetQuestion::toJson() const
{
    QJsonObject out { { QStringLiteral("key"), key }, { QStringLiteral("label"), label },
        { QStringLiteral("kind"), kind } };
    if (!options.isEmpty())
        out.insert(QStringLiteral("options"), QJsonArray::fromStringList(options));
    if (answer)
        out.insert(QStringLiteral("answer"), *answer);
    return out;
}

PlanSheet PlanSheet::fromJson(const QJsonObject &json)
{
    PlanSheet s;
    s.sheetId = json::string(json, QStringLiteral("sheetId"));
    s.templateName = json::string(json, QStringLiteral("template"), QStringLiteral("generic"));
    s.title = json::string(json, QStringLiteral("title"));
    s.goalIds = texts(json, QStringLiteral("goalIds"));
    s.rows = lenientRecords(json.value(QStringLiteral("rows")), &PlanSheetRow::fromJson);
    s.questions = lenientRecords(json.value(QStringLiteral("questions")), &PlanSheetQuestion::fromJson);
    s.approved = exactlyTrue(json, QStringLiteral("approved"));
    s.approvedAt = json::optString(json, QStringLiteral("approvedAt"));
    jsonrules::checkText(json, QStringLiteral("strategyId"));
    return s;
}

PlanSheetsResponse PlanSheetsResponse::fromJson(const QJsonObject &data)
{
    PlanSheetsResponse r;
    r.sheets = lenientRecords(data.value(QStringLiteral("sheets")), &PlanSheet::fromJson);
    r.generatedAt = json::string(data, QStringLiteral("generatedAt"));
    r.degraded = exactlyTrue(data, QStringLiteral("degraded"));
    r.isGenerating = json::optString(data, QStringLiteral("status")) == QStringLiteral("generating");
    return r;
}

CadenceOption CadenceOption::fromJson(const QJsonObject &json)
{
    return { json::string(json, QStringLiteral("label")), truncated(json, QStringLiteral("value"), 360) };
}

WatchTableRow WatchTableRow::fromJson(const QJsonObject &json)
{
    WatchTableRow r;
    r.candidateId = json::optString(json, QStringLiteral("candidateId"));
    r.label = json::string(json, QStringLiteral("label"));
    r.identifier = json::string(json, QStringLiteral("identifier"));
    r.rationale = json::string(json, QStringLiteral("rationale"));
    r.defaultCadenceMinutes = truncated(json, QStringLiteral("defaultCadenceMinutes"), 360);
    r.cadenceOptions = records(json, QStringLiteral("cadenceOptions"), &CadenceOption::fromJson);
    r.forGoalIds = texts(json, QStringLiteral("forGoalIds"));
    return r;
}

WatchPlanSection WatchPlanSection::fromJson(const QJsonObject &json)
{
    WatchPlanSection s;
    s.key = json::string(json, QStringLiteral("key"));
    s.title = json::string(json, QStringLiteral("title"));
    s.kind = json::string(json, QStringLiteral("kind"));
    s.rows = records(json, QStringLiteral("rows"), &WatchTableRow::fromJson);
    return s;
}

AutomaticRow AutomaticRow::fromJson(const QJsonObject &json)
{
    jsonrules::checkText(json, QStringLiteral("provider"));
    return { json::string(json, QStringLiteral("label")) };
}

WatchPlanFailure WatchPlanFailure::fromJson(const QJsonObject &json)
{
    jsonrules::checkText(json, QStringLiteral("reason"));
    return { json::string(json, QStringLiteral("kind")) };
}

WatchPlanResponse WatchPlanResponse::fromJson(const QJsonObject &data)
{
    WatchPlanResponse p;
    const std::optional<QString> status = json::optString(data, QStringLiteral("status"));
    p.failures = records(data, QStringLiteral("failures"), &WatchPlanFailure::fromJson);
    if (status != QStringLiteral("ready"))
        return p; // warming: the rest is not looked at, so it cannot fail
    p.status = QStringLiteral("ready");
    p.sections = records(data, QStringLiteral("sections"), &WatchPlanSection::fromJson);
    p.automatic = records(data, QStringLiteral("automatic"), &AutomaticRow::fromJson);
    p.timezone = json::optString(data, QStringLiteral("timezone"));
    p.timezoneRegionLabel = json::optString(data, QStringLiteral("timezoneRegionLabel"));
    return p;
}

RulesPlanFlagRow RulesPlanFlagRow::fromJson(const QJsonObject &json)
{
    RulesPlanFlagRow r;
    r.key = json::string(json, QStringLiteral("key"));
    r.condition = json::string(json, QStringLiteral("condition"));
    r.matters = json::string(json, QStringLiteral("matters"), QStringLiteral("routine"));
    r.streams = texts(json, QStringLiteral("streams"));
    r.action = json::string(json, QStringLiteral("action"));
    r.selected = json::boolean(json, QStringLiteral("selected"), true);
    return r;
}

RulesPlanSkipRow RulesPlanSkipRow::fromJson(const QJsonObject &json)
{
    RulesPlanSkipRow r;
    r.key = json::string(json, QStringLiteral("key"));
    r.condition = json::string(json, QStringLiteral("condition"));
    r.streams = texts(json, QStringLiteral("streams"));
    r.selected = json::boolean(json, QStringLiteral("selected"), true);
    return r;
}

RulesPlanData RulesPlanData::fromJson(const QJsonObject &data)
{
    RulesPlanData p;
    p.floorLabels = texts(data, QStringLiteral("floorLabels"));
    p.flag = records(data, QStringLiteral("flag"), &RulesPlanFlagRow::fromJson);
    p.skip = records(data, QStringLiteral("skip"), &RulesPlanSkipRow::fromJson);
    if (const QJsonValue judge = data.value(QStringLiteral("judge")); judge.isObject())
        p.judgeText = json::string(judge.toObject(), QStringLiteral("text"));
    p.committedAt = json::optString(data, QStringLiteral("committedAt"));
    p.degraded = json::boolean(data, QStringLiteral("degraded"), false);
    p.generating = json::boolean(data, QStringLiteral("generating"), false);
    return p;
}

ReviewPlanRow ReviewPlanRow::fromJson(const QJsonObject &json)
{
    ReviewPlanRow r;
    r.goalId = json::string(json, QStringLiteral("goalId"));
    r.goalName = json::string(json, QStringLiteral("goalName"));
    r.lane = json::string(json, QStringLiteral("lane"), QStringLiteral("WATCH"));
    r.line = json::string(json, QStringLiteral("line"));
    r.cron = json::string(json, QStringLiteral("cron"), QStringLiteral("0 8 * * 1"));
    r.strategyId = json::optString(json, QStringLiteral("strategyId"));
    return r;
}

ReviewMoments ReviewMoments::fromJson(const QJsonObject &json)
{
    ReviewMoments m;
    m.morningNote = exactlyTrue(json, QStringLiteral("morningNote"));
    if (const QJsonValue weekly = json.value(QStringLiteral("weeklyReview")); weekly.isObject()) {
        const QJsonObject w = weekly.toObject();
        m.weeklyReview.day = json::string(w, QStringLiteral("day"), QStringLiteral("Monday"));
        m.weeklyReview.enabled = exactlyTrue(w, QStringLiteral("enabled"));
        m.weeklyReview.goalCount = jsonrules::whole(w, QStringLiteral("goalCount"), 0);
    }
    if (const QJsonValue monthly = json.value(QStringLiteral("monthly")); monthly.isObject()) {
        const QJsonObject o = monthly.toObject();
        m.monthly.enabled = exactlyTrue(o, QStringLiteral("enabled"));
        m.monthly.goalCount = jsonrules::whole(o, QStringLiteral("goalCount"), 0);
    }
    if (const QJsonValue drafts = json.value(QStringLiteral("contentDrafts")); drafts.isObject())
        m.contentDraftDays = jsonrules::textElements(drafts.toObject().value(QStringLiteral("days")));
    m.instantAlerts = exactlyTrue(json, QStringLiteral("instantAlerts"));
    return m;
}

ReviewPlanResponse ReviewPlanResponse::fromJson(const QJsonObject &json)
{
    ReviewPlanResponse r;
    r.rows = lenientRecords(json.value(QStringLiteral("rows")), &ReviewPlanRow::fromJson);
    // Without moments the defaults stand, instant alerts on among them.
    if (const QJsonValue moments = json.value(QStringLiteral("moments")); moments.isObject())
        r.moments = ReviewMoments::fromJson(moments.toObject());
    r.blockers = jsonrules::textElements(json.value(QStringLiteral("blockers")));
    r.activated = exactlyTrue(json, QStringLiteral("activated"));
    r.activatedAt = json::optString(json, QStringLiteral("activatedAt"));
    return r;
}
