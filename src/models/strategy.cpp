#include "models/strategy.h"

#include "utils/ordered_json_writer.h"

#include <QJsonArray>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {
QString text(const QJsonObject &json, const char *key)
{
    return json.value(QLatin1String(key)).toString();
}

// Ids in their text form: a numeric id counts as one id like any other.
QStringList ids(const QJsonObject &json, const char *key)
{
    QStringList out;
    for (const QJsonValue &value : json.value(QLatin1String(key)).toArray()) {
        if (value.isString())
            out << value.toString();
        else if (value.isDouble())
            out << QString::fromStdString(ordered_json::fromQt(value).dump());
    }
    return out;
}

std::optional<qint64> minutes(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (!value.isDouble() || !std::isfinite(value.toDouble()) || std::fabs(value.toDouble()) > 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(std::trunc(value.toDouble()));
}
} // namespace

Strategy Strategy::fromJson(const QJsonObject &json)
{
    Strategy s;
    s.id = text(json, "id");
    s.name = text(json, "name");
    s.narrative = text(json, "narrative");
    s.goalIds = ids(json, "goalIds");
    s.subjectIds = ids(json, "subjectIds");
    s.playbookIds = ids(json, "playbookIds");
    s.expectedTimeToFirstSignalMin = minutes(json, "expectedTimeToFirstSignalMin");
    s.expectedTimeToOutcomeMin = minutes(json, "expectedTimeToOutcomeMin");
    const QJsonValue cron = json.value(QStringLiteral("reviewCronSchedule"));
    if (cron.isString())
        s.reviewCronSchedule = cron.toString();
    return s;
}
