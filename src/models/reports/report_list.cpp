/*
 * Builds the report hub's records from JSON with one constant field table per record, each entry
 * tying a key to a reader and, where the value is kept, to a member. A fromJson hands its table to
 * record::read, and the section and objectRecords readers in a table lead on to the nested
 * records, so one call to ReportsListResponse::fromJson reaches down to the slots. Whatever a
 * table cannot express is done by hand after the read: choosing the key of the subject groups and
 * filling in a missing generation time. The special reports have their own response type and their
 * own status words.
 */
#include "models/reports/report_list.h"

#include "models/reports/report_readers.h"
#include "utils/record_word_field.h"
#include "utils/wire_words.h"

#include <array>
#include <tuple>

namespace {

// A number truncated toward zero; a text, like any other value, counts 0.
std::optional<qint64> reportCount(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    // 7.9 gives 7 and -7.9 gives -7; 1e19 lies beyond the 64-bit range and gives none. The text
    // "7" gives none as well, unlike report_rules::asInt, which would parse it.
    return value.isDouble() ? report_rules::truncatedInRange(value.toDouble()) : std::nullopt;
}

// A slot's date is read leniently and not kept: it never fails.
void checkSlotKeys(const QJsonObject &json)
{
    // Called for its check alone: ReportSlot has no member for the label, so nothing read here
    // reaches the slot.
    jsonrules::checkText(json, QStringLiteral("periodLabel"));
}

// Two words share the status processing, so this table serves only the way from word to status.
// Status unknown has no entry because fromWire falls back to it.
constexpr std::array kSpecialStatusWords { WireWord { SpecialReportStatus::pending, "PENDING" },
    WireWord { SpecialReportStatus::processing, "PROCESSING" }, WireWord { SpecialReportStatus::processing, "RUNNING" },
    WireWord { SpecialReportStatus::completed, "COMPLETED" }, WireWord { SpecialReportStatus::failed, "FAILED" } };
// One name per status, unknown included, so debugName has a word for each enumerator. A new
// enumerator needs an entry here as well as its wire word above.
constexpr std::array kSpecialStatusNames { WireWord { SpecialReportStatus::pending, "pending" },
    WireWord { SpecialReportStatus::processing, "processing" },
    WireWord { SpecialReportStatus::completed, "completed" }, WireWord { SpecialReportStatus::failed, "failed" },
    WireWord { SpecialReportStatus::unknown, "unknown" } };

constexpr std::tuple kSlotFields {
    record::field<record::convertedText>("id", &ReportSlot::id),
    record::field<record::convertedText>("summary", &ReportSlot::summary),
};

// Read as optional text, so a number under "state" throws JsonShapeError, where the converted keys
// of the rows accept it.
constexpr std::tuple kRegionFields {
    record::field<json::optString>("state", &SubjectRegion::state),
    record::field<json::optString>("district", &SubjectRegion::district),
};

// A section is present whenever its value is an object: "yesterday": {} gives a slot without an
// id, while "yesterday": null gives no slot.
constexpr std::tuple kSubjectRowFields {
    record::field<record::convertedText>("subjectId", &SubjectReportRow::subjectId),
    record::field<record::convertedText>("subjectName", &SubjectReportRow::subjectName),
    record::field<record::convertedText>("subjectCategory", &SubjectReportRow::subjectCategory),
    record::field<report_rules::section<SubjectRegion>>("region", &SubjectReportRow::region),
    record::field<report_rules::section<ReportSlot>>("yesterday", &SubjectReportRow::yesterday),
    record::field<report_rules::section<ReportSlot>>("lastWeek", &SubjectReportRow::lastWeek),
    record::field<report_rules::section<ReportSlot>>("lastMonth", &SubjectReportRow::lastMonth),
    record::field<reportCount>("olderCount", &SubjectReportRow::olderCount),
};

constexpr std::tuple kGoalRowFields {
    record::field<record::convertedText>("goalId", &GoalReportRow::goalId),
    record::field<record::convertedText>("goalName", &GoalReportRow::goalName),
    record::field<record::convertedText>("anchorSubjectName", &GoalReportRow::anchorSubjectName),
    record::field<report_rules::section<ReportSlot>>("yesterday", &GoalReportRow::yesterday),
    record::field<report_rules::section<ReportSlot>>("lastWeek", &GoalReportRow::lastWeek),
    record::field<report_rules::section<ReportSlot>>("lastMonth", &GoalReportRow::lastMonth),
    record::field<reportCount>("olderCount", &GoalReportRow::olderCount),
};

// The two checked entries name no member: their values must pass as optional text but are not
// kept, so a number under "goalId" still throws.
constexpr std::tuple kListItemFields {
    record::field<record::convertedText>("id", &ReportListItem::id),
    record::field<record::wordField<report_words::listPeriod>>("period", &ReportListItem::period),
    record::checked<json::optString>("goalId"),
    record::checked<json::optString>("periodLabel"),
};

// Goal groups are read into this type too, so their key is "subjectId" as well.
constexpr std::tuple kGroupFields {
    record::field<record::convertedText>("subjectId", &ReportGroup::subjectId),
    record::field<record::objectRecords<ReportListItem>>("reports", &ReportGroup::reports),
};

// The subject groups are absent on purpose: their key depends on the input, and a table entry
// holds one fixed key. ReportsListResponse::fromJson reads them afterwards.
constexpr std::tuple kListFields {
    record::field<record::objectRecords<SubjectReportRow>>("subjects", &ReportsListResponse::subjects),
    record::field<record::objectRecords<GoalReportRow>>("goals", &ReportsListResponse::goals),
    record::field<record::objectRecords<ReportGroup>>("goalGroups", &ReportsListResponse::goalGroups),
};

constexpr std::tuple kSpecialItemFields {
    record::field<json::optString>("id", &SpecialReportItem::id),
    record::field<json::optString>("capabilityLabel", &SpecialReportItem::capabilityLabel),
    record::field<json::optString>("title", &SpecialReportItem::title),
    record::field<json::optString>("subtitle", &SpecialReportItem::subtitle),
    record::field<record::wordField<special_report_status::fromWire>>("status", &SpecialReportItem::status),
    record::field<report_rules::dateField>("generatedAt", &SpecialReportItem::generatedAt),
    record::field<json::optString>("detailRoute", &SpecialReportItem::detailRoute),
    record::checked<json::optString>("capability"),
};

} // namespace

// Reached through report_rules::section for the three windows of both row types, so a change here
// affects subject and goal rows alike.
ReportSlot ReportSlot::fromJson(const QJsonObject &json)
{
    ReportSlot slot = record::read<ReportSlot>(json, kSlotFields);
    checkSlotKeys(json);
    return slot;
}

SubjectRegion SubjectRegion::fromJson(const QJsonObject &json)
{
    return record::read<SubjectRegion>(json, kRegionFields);
}

SubjectReportRow SubjectReportRow::fromJson(const QJsonObject &json)
{
    return record::read<SubjectReportRow>(json, kSubjectRowFields);
}

GoalReportRow GoalReportRow::fromJson(const QJsonObject &json)
{
    return record::read<GoalReportRow>(json, kGoalRowFields);
}

ReportListItem ReportListItem::fromJson(const QJsonObject &json)
{
    return record::read<ReportListItem>(json, kListItemFields);
}

ReportGroup ReportGroup::fromJson(const QJsonObject &json)
{
    return record::read<ReportGroup>(json, kGroupFields);
}

ReportsListResponse ReportsListResponse::fromJson(const QJsonObject &json)
{
    ReportsListResponse list = record::read<ReportsListResponse>(json, kListFields);
    // "groups" stands in only when "subjectGroups" is missing or null: an
    // empty "subjectGroups" list is the answer.
    const QJsonValue subjectGroups = json.value(QStringLiteral("subjectGroups"));
    // Only the presence of a value decides. A text under "subjectGroups" still selects that key,
    // and "groups" is then not consulted.
    const QString groupsKey = subjectGroups.isNull() || subjectGroups.isUndefined() ? QStringLiteral("groups")
                                                                                    : QStringLiteral("subjectGroups");
    list.subjectGroups = record::objectRecords<ReportGroup>(json, groupsKey).value_or(QList<ReportGroup>());
    return list;
}

// Looks at the outer lists only: a group whose own report list is empty still makes the response
// non-empty.
bool ReportsListResponse::isEmpty() const
{
    return subjects.isEmpty() && goals.isEmpty() && subjectGroups.isEmpty() && goalGroups.isEmpty();
}

namespace special_report_status {

// A missing word and one not in the table both give unknown: "RUNNING" gives processing,
// "ARCHIVED" gives unknown.
SpecialReportStatus fromWire(const std::optional<QString> &word)
{
    return wire::valueOfUpper(kSpecialStatusWords, word).value_or(SpecialReportStatus::unknown);
}

QString debugName(SpecialReportStatus status)
{
    return QStringLiteral("SpecialReportStatus.") + wire::wordOf(kSpecialStatusNames, status);
}

} // namespace special_report_status

SpecialReportItem SpecialReportItem::fromJson(const QJsonObject &json)
{
    SpecialReportItem item = record::read<SpecialReportItem>(json, kSpecialItemFields);
    // The fallback is the local time of this call, so reading the same JSON twice without a usable
    // date can give two items that compare unequal.
    if (!item.generatedAt.isValid())
        item.generatedAt = QDateTime::currentDateTime();
    return item;
}

SpecialReportsListResponse SpecialReportsListResponse::fromJson(const QJsonObject &json)
{
    SpecialReportsListResponse list;
    // list.rows is still the empty default at this point, so a result of none leaves the list
    // empty.
    list.rows = record::objectRecords<SpecialReportItem>(json, QStringLiteral("rows")).value_or(list.rows);
    return list;
}
