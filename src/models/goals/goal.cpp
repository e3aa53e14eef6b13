/*
 * Reads a stored goal from JSON, writes it back and makes two short labels for display.
 * Goal::fromJson first lets kGoalFields fill the plain members, then reads the list, the
 * enumerations and the dates by hand. toJson does not use that table but writes its keys itself,
 * so a new member needs a line in both directions. Wrong types in checked keys throw, whereas an
 * unreadable date becomes none or, for the two record stamps, the current time.
 */
#include "models/goals/goal.h"

#include "models/goals/planning_readers.h"
#include "models/record_dates.h"
#include "utils/json_reader.h"
#include "utils/record_fields.h"
#include "utils/wire_words.h"

#include <QLocale>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

std::optional<QDateTime> goalDate(const QJsonObject &json, const QString &key)
{
    return planning::lenientDate(json, key);
}

// A record date missing or unreadable is the moment of reading.
QDateTime goalStamp(const QJsonObject &json, const QString &key)
{
    // Even a damaged text gives a time here, since authoredAt and updatedAt are not optional. Each
    // call reads the clock again, so the two may differ slightly when both are missing.
    return planning::lenientDate(json, key).value_or(QDateTime::currentDateTime());
}

// A missing word becomes an empty text, which the metric, target and horizon readers then map to a
// value.
QString goalWord(const QJsonObject &json, const char *key)
{
    return json::optString(json, QLatin1String(key)).value_or(QString());
}

OrderedJson goalDateText(const QDateTime &time)
{
    return ordered_json::text(formatRecordDate(time));
}

// Fixed English names, so the label does not change with the system language.
const char *const kGoalMonths[]
    = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

// The time must be valid, since an invalid date has month 0 and the table starts at month 1. The
// day is taken in the time's own zone, with no conversion to local time.
QString goalDay(const QDateTime &time)
{
    const QDate date = time.date();
    return QStringLiteral("%1 %2 %3")
        .arg(date.day())
        .arg(QLatin1String(kGoalMonths[date.month() - 1]))
        .arg(date.year());
}

// Record-table rules for the plain keys; dates, enumerations and the list
// of touched subjects are read by hand below because their fallbacks differ.
constexpr std::tuple kGoalFields {
    record::field<record::convertedText>("id", &Goal::id),
    record::field<record::convertedText>("userId", &Goal::userId),
    record::field<record::convertedText>("anchorSubjectId", &Goal::anchorSubjectId),
    record::field<json::optString>("anchorSubjectName", &Goal::anchorSubjectName, record::Emit::unlessNull),
    record::field<json::optString>("parentGoalId", &Goal::parentGoalId, record::Emit::unlessNull),
    record::field<json::optString>("name", &Goal::name),
    record::field<json::optString>("metricName", &Goal::metricName),
    record::field<json::optString>("metricUnit", &Goal::metricUnit, record::Emit::unlessNull),
    record::field<json::optNumber>("targetValue", &Goal::targetValue, record::Emit::unlessNull),
    record::field<json::optString>("targetDescription", &Goal::targetDescription, record::Emit::unlessNull),
    record::field<json::optString>("derivationRaw", &Goal::derivationRaw, record::Emit::unlessNull),
    record::field<json::optNumber>("currentValue", &Goal::currentValue, record::Emit::unlessNull),
    record::field<json::optNumber>("projectedAttainment", &Goal::projectedAttainment, record::Emit::unlessNull),
};

} // namespace

GoalStatus goalStatusFromWire(const std::optional<QString> &word)
{
    if (!word)
        return GoalStatus::pending;
    // toLower returns a new string, so the caller's word is left alone. "OFF-PACE" becomes
    // "off_pace", the form in the table.
    const QString normal = word->toLower().replace(QLatin1Char('-'), QLatin1Char('_'));
    return wire::valueOf(WireEnum<GoalStatus>::words, normal).value_or(GoalStatus::pending);
}

Goal Goal::fromJson(const QJsonObject &json)
{
    // Has to come first, as it creates the goal that the lines below add to. If any of them
    // throws, the caller gets no half-filled goal.
    Goal goal = record::read<Goal>(json, kGoalFields);
    goal.touches = planning::checkedTextList(json, QStringLiteral("touches"));
    goal.metricDirection = goalMetricDirectionFromWire(goalWord(json, "metricDirection"));
    goal.targetKind = goalTargetKindFromWire(goalWord(json, "targetKind"));
    goal.horizonKind = goalHorizonKindFromWire(goalWord(json, "horizonKind"));
    // Passes the optional on as it is, because this reader handles a missing word itself.
    goal.status = goalStatusFromWire(json::optString(json, QStringLiteral("status")));
    goal.horizonStart = goalDate(json, QStringLiteral("horizonStart"));
    goal.horizonEnd = goalDate(json, QStringLiteral("horizonEnd"));
    goal.lastAttainmentAt = goalDate(json, QStringLiteral("lastAttainmentAt"));
    goal.lastTransitionAt = goalDate(json, QStringLiteral("lastTransitionAt"));
    goal.authoredAt = goalStamp(json, QStringLiteral("authoredAt"));
    goal.updatedAt = goalStamp(json, QStringLiteral("updatedAt"));
    goal.deletedAt = goalDate(json, QStringLiteral("deletedAt"));
    return goal;
}

OrderedJson Goal::toJson() const
{
    // Keys come out in the order of the assignments below, so moving a line changes the written
    // text.
    OrderedJson out = OrderedJson::object();
    // The test is on the optional and not on its value: a stored 0 is written, while an empty one
    // leaves its key out instead of writing null.
    const auto optionalNumber = [&out](const char *key, const std::optional<double> &value) {
        if (value)
            out[key] = *value;
    };
    const auto optionalDate = [&out](const char *key, const std::optional<QDateTime> &value) {
        if (value)
            out[key] = goalDateText(*value);
    };
    out["id"] = ordered_json::text(id);
    out["userId"] = ordered_json::text(userId);
    out["anchorSubjectId"] = ordered_json::text(anchorSubjectId);
    ordered_json::putText(out, "anchorSubjectName", anchorSubjectName);
    out["touches"] = ordered_json::texts(touches);
    ordered_json::putText(out, "parentGoalId", parentGoalId);
    out["name"] = ordered_json::text(name);
    out["metricName"] = ordered_json::text(metricName);
    ordered_json::putText(out, "metricUnit", metricUnit);
    out["metricDirection"] = ordered_json::text(toWire(metricDirection));
    out["targetKind"] = ordered_json::text(toWire(targetKind));
    optionalNumber("targetValue", targetValue);
    ordered_json::putText(out, "targetDescription", targetDescription);
    out["horizonKind"] = ordered_json::text(toWire(horizonKind));
    optionalDate("horizonStart", horizonStart);
    optionalDate("horizonEnd", horizonEnd);
    ordered_json::putText(out, "derivationRaw", derivationRaw);
    out["status"] = ordered_json::text(toWire(status));
    optionalNumber("currentValue", currentValue);
    optionalNumber("projectedAttainment", projectedAttainment);
    optionalDate("lastAttainmentAt", lastAttainmentAt);
    optionalDate("lastTransitionAt", lastTransitionAt);
    out["authoredAt"] = goalDateText(authoredAt);
    out["updatedAt"] = goalDateText(updatedAt);
    optionalDate("deletedAt", deletedAt);
    return out;
}

QString Goal::horizonLabel() const
{
    switch (horizonKind) {
    case GoalHorizonKind::LifespanOfAnchor:
        return QStringLiteral("Lifespan of anchor");
    case GoalHorizonKind::Ongoing:
        return QStringLiteral("Ongoing");
    case GoalHorizonKind::Window:
        break;
    }
    // A window needs both ends for a range; with only one of them the known date is not shown.
    if (!horizonStart || !horizonEnd)
        return QStringLiteral("Window");
    return goalDay(*horizonStart) + QStringLiteral(" \u2192 ") + goalDay(*horizonEnd);
}

QString Goal::targetLabel() const
{
    if (targetKind == GoalTargetKind::Qualitative) {
        // Missing and blank descriptions are treated alike, so both end in the dash.
        const QString description = targetDescription.value_or(QString()).trimmed();
        return QStringLiteral("target outcome: ") + (description.isEmpty() ? QStringLiteral("\u2014") : description);
    }
    if (!targetValue)
        return QStringLiteral("\u2014");
    const double value = *targetValue;
    // 1500 counts as whole and prints without decimals; 0.5 prints as "0.50". The finite test
    // keeps infinity, which equals its own truncation, from counting as whole.
    const bool whole = std::isfinite(value) && std::trunc(value) == value;
    // QString::number ignores the locale, so 1500 gets no thousands separator and the decimal mark
    // is a point.
    QString label = QStringLiteral("target ") + QString::number(value, 'f', whole ? 0 : 2);
    const QString unit = metricUnit.value_or(QString()).trimmed();
    if (!unit.isEmpty())
        label += QLatin1Char(' ') + unit;
    return label;
}
