#include "models/work/competitor.h"

#include "models/work/work_record_rules.h"
#include "utils/json_rules.h"
#include "utils/record_fields.h"

#include <QJsonArray>
#include <tuple>

namespace {
// An array or null; elements that are not objects are skipped, but another
// kind of value under the key throws.
template<typename T> std::optional<QList<T>> competitorObjects(const QJsonObject &json, const QString &key)
{
    const std::optional<QJsonArray> array = json::optArray(json, key);
    if (!array)
        return std::nullopt;
    QList<T> records;
    for (const QJsonValue &item : *array) {
        if (item.isObject())
            records.append(T::fromJson(item.toObject()));
    }
    return records;
}

constexpr std::tuple kCompetitorAccountFields {
    record::field<json::optString>("id", &CompetitorAccount::id),
    record::field<json::optString>("platform", &CompetitorAccount::platform),
    record::field<json::optString>("platformHandle", &CompetitorAccount::platformHandle),
    record::field<json::optString>("label", &CompetitorAccount::label),
    record::field<json::optString>("displayName", &CompetitorAccount::displayName),
    record::field<json::optString>("platformUsername", &CompetitorAccount::platformUsername),
    record::checked<json::optString>("notes"),
};

constexpr std::tuple kCompetitorPersonFields {
    record::field<json::optString>("competitorUserId", &CompetitorPerson::competitorUserId),
    record::field<json::optString>("name", &CompetitorPerson::name),
    record::field<competitorObjects<CompetitorAccount>>("accounts", &CompetitorPerson::accounts),
};

constexpr std::tuple kCompetitorActivityFields {
    record::field<json::optString>("title", &CompetitorActivityItem::title),
    record::field<json::optString>("source", &CompetitorActivityItem::source),
    record::field<json::optString>("platform", &CompetitorActivityItem::platform),
    record::field<json::optString>("sourceUrl", &CompetitorActivityItem::sourceUrl),
    record::field<work_rules::lenientDate>("createdAt", &CompetitorActivityItem::createdAt),
    record::checked<json::optString>("id"),
};

constexpr std::tuple kCompetitorDetailFields {
    record::field<competitorObjects<CompetitorActivityItem>>("activity", &CompetitorDetail::activity),
    record::field<work_rules::truncatedNumber>("activityWindowHours", &CompetitorDetail::activityWindowHours),
};
} // namespace

CompetitorAccount CompetitorAccount::fromJson(const QJsonObject &json)
{
    return record::read<CompetitorAccount>(json, kCompetitorAccountFields);
}

CompetitorPerson CompetitorPerson::fromJson(const QJsonObject &json)
{
    return record::read<CompetitorPerson>(json, kCompetitorPersonFields);
}

QList<Competitor> CompetitorPerson::toFlatRows() const
{
    QList<Competitor> rows;
    rows.reserve(accounts.size());
    for (const CompetitorAccount &account : accounts)
        rows.append(Competitor { account.id, competitorUserId, account.platform, account.platformHandle, name });
    return rows;
}

QStringList CompetitorPerson::platforms() const
{
    QStringList seen;
    for (const CompetitorAccount &account : accounts) {
        const QString upper = account.platform.toUpper();
        if (!seen.contains(upper))
            seen.append(upper);
    }
    return seen;
}

CompetitorActivityItem CompetitorActivityItem::fromJson(const QJsonObject &json)
{
    return record::read<CompetitorActivityItem>(json, kCompetitorActivityFields);
}

CompetitorDetail CompetitorDetail::fromJson(const QJsonObject &json)
{
    CompetitorDetail detail = record::read<CompetitorDetail>(json, kCompetitorDetailFields);
    detail.person = CompetitorPerson::fromJson(json);
    return detail;
}
