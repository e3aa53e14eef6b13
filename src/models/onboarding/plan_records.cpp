/*
 * Reads the replies behind the plan pages into records, and writes plan sheet rows and questions
 * back to JSON. Most records are a field table handed to record::read; those that check a key
 * without keeping it, or stop reading early, are filled by hand. A response reads its lists by
 * calling down into the fromJson of the row types. How much a malformed part costs depends on the
 * reader chosen for its key, so swapping one reader for another changes which replies are refused.
 */
#include "models/onboarding/plan_records.h"

#include "models/onboarding/onboarding_json.h"
#include "utils/json_rules.h"
#include "utils/record_fields.h"

#include <QJsonArray>
#include <nlohmann/json.hpp>
#include <tuple>

using namespace onboardingjson;

namespace {

using record::Emit;
// One name for the reader of both cadence keys, so a row's default and the values of its options
// follow the same rule.
constexpr auto minutes = jsonrules::member::optTruncated;

// Any value but null, as it came.
std::optional<QJsonValue> presentValue(const json::Member &member)
{
    // The second arm has to spell out the optional, since std::nullopt and a bare QJsonValue share
    // no common type. A sent false, 0 or "" counts as a value and is kept.
    return member.isAbsent() ? std::nullopt : std::optional<QJsonValue>(member.value());
}

std::optional<bool> isGeneratingWord(const QString &status)
{
    // Gives a value for any word it is handed: "generating" is true, and "ready" or "Generating"
    // is false, as the comparison is case-sensitive.
    return status == QLatin1String("generating");
}

// The judge's text, when the judge is an object.
std::optional<QString> textOfJudge(const json::Member &member)
{
    if (!member.isObject())
        return std::nullopt;
    // The leniency covers only the judge itself: once it is an object, a "text" of the wrong type
    // is still an error.
    return json::optString(member.toObject(), QStringLiteral("text"));
}

constexpr std::tuple kConnectViaFields {
    record::field<json::optString>("provider", &ConnectVia::provider),
    record::field<json::optString>("product", &ConnectVia::product),
};

constexpr std::tuple kNoConnectionNeededFields {
    record::field<json::optString>("goalId", &NoConnectionNeededEntry::goalId),
    record::field<json::optString>("note", &NoConnectionNeededEntry::note),
};

// Written for the approval: the optional keys only when they hold something.
constexpr std::tuple kPlanSheetRowFields {
    record::field<json::optString>("key", &PlanSheetRow::key),
    record::field<json::optString>("type", &PlanSheetRow::type),
    record::field<json::optString>("label", &PlanSheetRow::label),
    record::field<presentValue>("value", &PlanSheetRow::value, Emit::unlessNull),
    record::field<jsonrules::member::objectIfObject>("params", &PlanSheetRow::params, Emit::unlessNull),
    record::field<jsonrules::member::textElements>(
        "editableKeys", &PlanSheetRow::editableKeys, Emit::unlessNullOrEmpty),
};

// The two optional keys differ when written: an empty options list is left out, while an answer is
// left out only when there is none.
constexpr std::tuple kPlanSheetQuestionFields {
    record::field<json::optString>("key", &PlanSheetQuestion::key),
    record::field<json::optString>("label", &PlanSheetQuestion::label),
    record::field<json::optString>("kind", &PlanSheetQuestion::kind),
    record::field<jsonrules::member::textElements>("options", &PlanSheetQuestion::options, Emit::unlessNullOrEmpty),
    record::field<json::optString>("answer", &PlanSheetQuestion::answer, Emit::unlessNull),
};

// The status word itself is not kept, only whether it was "generating".
constexpr std::tuple kPlanSheetsFields {
    record::field<record::objectRecords<PlanSheet>>("sheets", &PlanSheetsResponse::sheets),
    record::field<json::optString>("generatedAt", &PlanSheetsResponse::generatedAt),
    record::field<record::exactTrue>("degraded", &PlanSheetsResponse::degraded),
    record::field<record::parsedText<isGeneratingWord>>("status", &PlanSheetsResponse::isGenerating),
};

constexpr std::tuple kCadenceOptionFields {
    record::field<json::optString>("label", &CadenceOption::label),
    record::field<minutes>("value", &CadenceOption::value),
};

constexpr std::tuple kWatchTableRowFields {
    record::field<json::optString>("candidateId", &WatchTableRow::candidateId),
    record::field<json::optString>("label", &WatchTableRow::label),
    record::field<json::optString>("identifier", &WatchTableRow::identifier),
    record::field<json::optString>("rationale", &WatchTableRow::rationale),
    record::field<minutes>("defaultCadenceMinutes", &WatchTableRow::defaultCadenceMinutes),
    record::field<member::records<CadenceOption>>("cadenceOptions", &WatchTableRow::cadenceOptions),
    record::field<member::texts>("forGoalIds", &WatchTableRow::forGoalIds),
};

// Lists nest here: each section reads its rows as WatchTableRow, and each of those reads its
// "cadenceOptions" as CadenceOption.
constexpr std::tuple kWatchPlanSectionFields {
    record::field<json::optString>("key", &WatchPlanSection::key),
    record::field<json::optString>("title", &WatchPlanSection::title),
    record::field<json::optString>("kind", &WatchPlanSection::kind),
    record::field<member::records<WatchTableRow>>("rows", &WatchPlanSection::rows),
};

constexpr std::tuple kRulesFlagRowFields {
    record::field<json::optString>("key", &RulesPlanFlagRow::key),
    record::field<json::optString>("condition", &RulesPlanFlagRow::condition),
    record::field<json::optString>("matters", &RulesPlanFlagRow::matters),
    record::field<member::texts>("streams", &RulesPlanFlagRow::streams),
    record::field<json::optString>("action", &RulesPlanFlagRow::action),
    record::field<json::optBool>("selected", &RulesPlanFlagRow::selected),
};

// The keys of a flag row without "matters" and "action", which have no member to go to here.
constexpr std::tuple kRulesSkipRowFields {
    record::field<json::optString>("key", &RulesPlanSkipRow::key),
    record::field<json::optString>("condition", &RulesPlanSkipRow::condition),
    record::field<member::texts>("streams", &RulesPlanSkipRow::streams),
    record::field<json::optBool>("selected", &RulesPlanSkipRow::selected),
};

// The judge is flattened: {"judge": {"text": "ok"}} ends up as judgeText "ok", and the rest of
// that object is dropped. Here "degraded" goes through optBool, while the plan sheets use
// exactTrue for the same key, so lines are not interchangeable between the two tables.
constexpr std::tuple kRulesPlanFields {
    record::field<member::texts>("floorLabels", &RulesPlanData::floorLabels),
    record::field<member::records<RulesPlanFlagRow>>("flag", &RulesPlanData::flag),
    record::field<member::records<RulesPlanSkipRow>>("skip", &RulesPlanData::skip),
    record::field<textOfJudge>("judge", &RulesPlanData::judgeText),
    record::field<json::optString>("committedAt", &RulesPlanData::committedAt),
    record::field<json::optBool>("degraded", &RulesPlanData::degraded),
    record::field<json::optBool>("generating", &RulesPlanData::generating),
};

constexpr std::tuple kReviewPlanRowFields {
    record::field<json::optString>("goalId", &ReviewPlanRow::goalId),
    record::field<json::optString>("goalName", &ReviewPlanRow::goalName),
    record::field<json::optString>("lane", &ReviewPlanRow::lane),
    record::field<json::optString>("line", &ReviewPlanRow::line),
    record::field<json::optString>("cron", &ReviewPlanRow::cron),
    record::field<json::optString>("strategyId", &ReviewPlanRow::strategyId),
};

// This table and the monthly one have to stand before kReviewMomentsFields, which names them as
// template arguments.
constexpr std::tuple kWeeklyReviewFields {
    record::field<json::optString>("day", &WeeklyReviewMoment::day),
    record::field<record::exactTrue>("enabled", &WeeklyReviewMoment::enabled),
    record::field<jsonrules::member::optWhole>("goalCount", &WeeklyReviewMoment::goalCount),
};

// The weekly table without a "day".
constexpr std::tuple kMonthlyReviewFields {
    record::field<record::exactTrue>("enabled", &MonthlyReviewMoment::enabled),
    record::field<jsonrules::member::optWhole>("goalCount", &MonthlyReviewMoment::goalCount),
};

// A moment that is no object keeps its defaults.
template<typename Moment, const auto &Fields> std::optional<Moment> moment(const json::Member &member)
{
    if (!member.isObject())
        return std::nullopt;
    // Fields is bound by reference to a constexpr table at namespace scope, whose static storage
    // is what lets it be a template argument. That way one function serves both the weekly and the
    // monthly moment.
    return record::read<Moment>(member.toObject(), Fields);
}

std::optional<QStringList> draftDays(const json::Member &member)
{
    if (!member.isObject())
        return std::nullopt;
    // Only the days are kept of "contentDrafts". When the object has no "days", value() hands
    // textElements an undefined value, not an error.
    return jsonrules::textElements(member.toObject().value(QStringLiteral("days")));
}

// Without "instantAlerts" the alerts are off: only the missing moments
// object leaves the default on.
constexpr std::tuple kReviewMomentsFields {
    record::field<record::exactTrue>("morningNote", &ReviewMoments::morningNote),
    record::field<moment<WeeklyReviewMoment, kWeeklyReviewFields>>("weeklyReview", &ReviewMoments::weeklyReview),
    record::field<moment<MonthlyReviewMoment, kMonthlyReviewFields>>("monthly", &ReviewMoments::monthly),
    record::field<draftDays>("contentDrafts", &ReviewMoments::contentDraftDays),
    record::field<record::exactTrue>("instantAlerts", &ReviewMoments::instantAlerts),
};

// The moments are carried over as an object and do not pass through kReviewMomentsFields here.
// Turning them into ReviewMoments is a separate call, which leaves room to tell a reply without
// moments from one whose moments are all off.
constexpr std::tuple kReviewPlanFields {
    record::field<record::objectRecords<ReviewPlanRow>>("rows", &ReviewPlanResponse::rows),
    record::field<jsonrules::member::objectIfObject>("moments", &ReviewPlanResponse::moments),
    record::field<jsonrules::member::textElements>("blockers", &ReviewPlanResponse::blockers),
    record::field<record::exactTrue>("activated", &ReviewPlanResponse::activated),
    record::field<json::optString>("activatedAt", &ReviewPlanResponse::activatedAt),
};

} // namespace

ConnectVia ConnectVia::fromJson(const QJsonObject &json)
{
    return record::read<ConnectVia>(json, kConnectViaFields);
}

ConnectionPlanRow ConnectionPlanRow::fromJson(const QJsonObject &json)
{
    ConnectionPlanRow r;
    r.provider = json::string(json, QStringLiteral("provider"));
    r.displayName = json::string(json, QStringLiteral("displayName"));
    r.why = json::string(json, QStringLiteral("why"));
    r.forGoalIds = texts(json, QStringLiteral("forGoalIds"));
    // A "connectVia" of another type is passed over and leaves the member at its default. One that
    // is an object goes through ConnectVia::fromJson, where a key of the wrong type still fails.
    if (const QJsonValue via = json.value(QStringLiteral("connectVia")); via.isObject())
        r.connectVia = ConnectVia::fromJson(via.toObject());
    r.setupRoute = json::optString(json, QStringLiteral("setupRoute"));
    r.assisted = exactlyTrue(json, QStringLiteral("assisted"));
    r.assistedCategory = json::optString(json, QStringLiteral("assistedCategory"));
    r.requested = exactlyTrue(json, QStringLiteral("requested"));
    // Nothing is stored from "maturity"; the call is there for its check alone. Dropping it as
    // unused would widen the set of rows that are accepted.
    jsonrules::checkText(json, QStringLiteral("maturity"));
    return r;
}

NoConnectionNeededEntry NoConnectionNeededEntry::fromJson(const QJsonObject &json)
{
    return record::read<NoConnectionNeededEntry>(json, kNoConnectionNeededFields);
}

ConnectionPlanResponse ConnectionPlanResponse::fromJson(const QJsonObject &data)
{
    ConnectionPlanResponse p;
    // The bucket shapes never fail: a bucket of another shape is empty.
    if (const QJsonValue buckets = data.value(QStringLiteral("buckets")); buckets.isObject()) {
        // A bucket missing from the object arrives as an undefined value and so ends as an empty
        // list, like one of another shape.
        const QJsonObject b = buckets.toObject();
        p.connected = lenientRecords(b.value(QStringLiteral("connected")), &ConnectionPlanRow::fromJson);
        p.needed = lenientRecords(b.value(QStringLiteral("needed")), &ConnectionPlanRow::fromJson);
        p.optional = lenientRecords(b.value(QStringLiteral("optional")), &ConnectionPlanRow::fromJson);
    }
    // Stands outside the test for buckets, so these entries are read even when the reply has no
    // buckets object.
    p.noConnectionNeeded
        = lenientRecords(data.value(QStringLiteral("noConnectionNeeded")), &NoConnectionNeededEntry::fromJson);
    // The leniency ends with the lists: a "derivedAt" that is not a text still refuses the whole
    // response.
    p.derivedAt = json::string(data, QStringLiteral("derivedAt"));
    p.degraded = exactlyTrue(data, QStringLiteral("degraded"));
    return p;
}

PlanSheetRow PlanSheetRow::fromJson(const QJsonObject &json)
{
    return record::read<PlanSheetRow>(json, kPlanSheetRowFields);
}

QJsonObject PlanSheetRow::toJson() const
{
    // Writes through the table fromJson reads with, so a key added there goes both in and out. A
    // row with no value, params or editable keys comes out as just "key", "type" and "label".
    return record::writeQt(*this, kPlanSheetRowFields);
}

PlanSheetQuestion PlanSheetQuestion::fromJson(const QJsonObject &json)
{
    return record::read<PlanSheetQuestion>(json, kPlanSheetQuestionFields);
}

QJsonObject PlanSheetQuestion::toJson() const
{
    // As with the rows, reading and writing share one table. An unanswered question without
    // options comes out as "key", "label" and "kind".
    return record::writeQt(*this, kPlanSheetQuestionFields);
}

PlanSheet PlanSheet::fromJson(const QJsonObject &json)
{
    PlanSheet s;
    s.sheetId = json::string(json, QStringLiteral("sheetId"));
    // A sheet that names no template counts as "generic". The member cannot share the key's name,
    // because template is a C++ keyword.
    s.templateName = json::string(json, QStringLiteral("template"), QStringLiteral("generic"));
    s.title = json::string(json, QStringLiteral("title"));
    s.goalIds = texts(json, QStringLiteral("goalIds"));
    s.rows = lenientRecords(json.value(QStringLiteral("rows")), &PlanSheetRow::fromJson);
    s.questions = lenientRecords(json.value(QStringLiteral("questions")), &PlanSheetQuestion::fromJson);
    // The flag and the date are read independently: neither is derived from the other, so a sheet
    // may have one without the other.
    s.approved = exactlyTrue(json, QStringLiteral("approved"));
    s.approvedAt = json::optString(json, QStringLiteral("approvedAt"));
    // Checked but not kept, like "maturity" in a connection row. It comes last, so an error in an
    // earlier key is the one reported.
    jsonrules::checkText(json, QStringLiteral("strategyId"));
    return s;
}

PlanSheetsResponse PlanSheetsResponse::fromJson(const QJsonObject &data)
{
    return record::read<PlanSheetsResponse>(data, kPlanSheetsFields);
}

CadenceOption CadenceOption::fromJson(const QJsonObject &json)
{
    return record::read<CadenceOption>(json, kCadenceOptionFields);
}

WatchTableRow WatchTableRow::fromJson(const QJsonObject &json)
{
    return record::read<WatchTableRow>(json, kWatchTableRowFields);
}

WatchPlanSection WatchPlanSection::fromJson(const QJsonObject &json)
{
    return record::read<WatchPlanSection>(json, kWatchPlanSectionFields);
}

AutomaticRow AutomaticRow::fromJson(const QJsonObject &json)
{
    // Only the label is kept. The provider is checked first, so when both keys are wrong the error
    // is about the provider.
    jsonrules::checkText(json, QStringLiteral("provider"));
    return { json::string(json, QStringLiteral("label")) };
}

WatchPlanFailure WatchPlanFailure::fromJson(const QJsonObject &json)
{
    // The reason is checked and then dropped; a failure carries only its kind.
    jsonrules::checkText(json, QStringLiteral("reason"));
    return { json::string(json, QStringLiteral("kind")) };
}

WatchPlanResponse WatchPlanResponse::fromJson(const QJsonObject &data)
{
    WatchPlanResponse p;
    const std::optional<QString> status = json::optString(data, QStringLiteral("status"));
    // Read before the status is looked at, so failures are there for a plan that is still warming
    // too, and a malformed list refuses the reply in either state.
    p.failures = records(data, QStringLiteral("failures"), &WatchPlanFailure::fromJson);
    // An unset optional equals no text, so a missing status returns here as well. So does any
    // other word: "done" leaves p.status at its default and the sections empty.
    if (status != QStringLiteral("ready"))
        return p; // warming: the rest is not looked at, so it cannot fail
    p.status = QStringLiteral("ready");
    // From here on a malformed key does fail the response, as the plan claims to be ready.
    p.sections = records(data, QStringLiteral("sections"), &WatchPlanSection::fromJson);
    p.automatic = records(data, QStringLiteral("automatic"), &AutomaticRow::fromJson);
    p.timezone = json::optString(data, QStringLiteral("timezone"));
    p.timezoneRegionLabel = json::optString(data, QStringLiteral("timezoneRegionLabel"));
    return p;
}

RulesPlanFlagRow RulesPlanFlagRow::fromJson(const QJsonObject &json)
{
    return record::read<RulesPlanFlagRow>(json, kRulesFlagRowFields);
}

RulesPlanSkipRow RulesPlanSkipRow::fromJson(const QJsonObject &json)
{
    return record::read<RulesPlanSkipRow>(json, kRulesSkipRowFields);
}

RulesPlanData RulesPlanData::fromJson(const QJsonObject &data)
{
    return record::read<RulesPlanData>(data, kRulesPlanFields);
}

ReviewPlanRow ReviewPlanRow::fromJson(const QJsonObject &json)
{
    return record::read<ReviewPlanRow>(json, kReviewPlanRowFields);
}

ReviewMoments ReviewMoments::fromJson(const QJsonObject &json)
{
    // Reading {} is not the same as having no moments: the empty object turns instantAlerts off,
    // while a ReviewMoments that was never read keeps its default of on.
    return record::read<ReviewMoments>(json, kReviewMomentsFields);
}

ReviewPlanResponse ReviewPlanResponse::fromJson(const QJsonObject &json)
{
    return record::read<ReviewPlanResponse>(json, kReviewPlanFields);
}
