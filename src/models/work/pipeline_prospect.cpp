#include "models/work/pipeline_prospect.h"

#include "utils/iso8601.h"
#include "utils/json_reader.h"

#include <initializer_list>

namespace {
// The first non-blank trimmed text form among the column names.
std::optional<QString> firstColumn(const QJsonObject &row, std::initializer_list<const char *> columns)
{
    for (const char *column : columns) {
        const QJsonValue value = row.value(QLatin1String(column));
        if (value.isNull() || value.isUndefined())
            continue;
        const QString text = json::textForm(value).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return std::nullopt;
}

// The chosen text as a date; one that does not parse gives none and does not
// fall through to the next column.
std::optional<QDateTime> firstColumnDate(const QJsonObject &row, std::initializer_list<const char *> columns)
{
    const std::optional<QString> text = firstColumn(row, columns);
    return text ? parseIso8601(*text) : std::nullopt;
}
} // namespace

PipelineProspect PipelineProspect::fromRow(const QJsonObject &row)
{
    PipelineProspect prospect;
    if (auto name = firstColumn(row, { "contact_name", "prospect_key", "name", "prospect" }))
        prospect.name = *name;
    prospect.company = firstColumn(row, { "company", "organization", "account" });
    prospect.stage = firstColumn(row, { "stage", "status" });
    prospect.nextFollowUp = firstColumnDate(row, { "next_follow_up_date", "next_follow_up", "follow_up_date" });
    prospect.lastTouch = firstColumnDate(row, { "last_touch", "last_touch_date", "last_contacted" });
    prospect.nextAction = firstColumn(row, { "next_action", "action", "next_step" });
    return prospect;
}

bool PipelineProspect::isOverdue(QDate today) const
{
    if (!nextFollowUp)
        return false;
    // date() in the value's own time spec: no conversion to local time, which
    // would move a UTC follow-up to another day near midnight.
    return nextFollowUp->date() < today;
}

const PipelineData &PipelineData::noSalesSubject()
{
    static const PipelineData none;
    return none;
}
