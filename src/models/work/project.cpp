#include "models/work/project.h"

#include "models/work/work_record_rules.h"
#include "utils/json_rules.h"
#include "utils/record_fields.h"

#include <tuple>

namespace {
constexpr std::tuple kProjectMemberCountFields {
    record::field<work_rules::truncatedNumber>("note", &ProjectMemberCounts::note),
    record::field<work_rules::truncatedNumber>("routine", &ProjectMemberCounts::routine),
    record::field<work_rules::truncatedNumber>("sequence", &ProjectMemberCounts::sequence),
    record::field<work_rules::truncatedNumber>("subject", &ProjectMemberCounts::subject),
    record::field<work_rules::truncatedNumber>("task", &ProjectMemberCounts::task),
};

ProjectStatus projectStatus(const QJsonObject &json, const QString &key)
{
    return ProjectStatusX::fromWire(work_rules::statusWord(json, key));
}

constexpr std::tuple kProjectFields {
    record::field<record::convertedText>("id", &Project::id),
    record::field<work_rules::nonBlankName>("name", &Project::name),
    record::field<projectStatus>("status", &Project::status),
    record::field<json::optString>("brief", &Project::brief),
    record::field<json::optString>("targetDate", &Project::targetDate),
    record::field<work_rules::objectOrNone>("memberCounts", &Project::memberCounts),
    record::field<record::exactTrue>("hasManuscript", &Project::hasManuscript),
    record::field<json::optString>("manuscriptFileUploadId", &Project::manuscriptFileUploadId),
    record::checked<json::optString>("manuscriptFileName"),
};

constexpr std::tuple kProjectMemberFields {
    record::field<record::convertedText>("memberKind", &ProjectMember::memberKind),
    record::field<record::convertedText>("memberName", &ProjectMember::memberName),
    record::field<json::optString>("role", &ProjectMember::role),
    record::checked<json::optString>("memberId"),
};

constexpr std::tuple kProjectContextFileFields {
    record::field<record::convertedText>("name", &ProjectContextFile::name),
    record::checked<json::optString>("url"),
    record::checked<json::optString>("mimeType"),
    record::checked<json::optNumber>("sizeBytes"),
};

constexpr std::tuple kProjectContextFields {
    record::field<record::objectRecords<ProjectContextFile>>("files", &ProjectContext::files),
    record::field<json::optString>("summary", &ProjectContext::summary),
};
} // namespace

ProjectMemberCounts ProjectMemberCounts::fromJson(const QJsonObject &json)
{
    return record::read<ProjectMemberCounts>(json, kProjectMemberCountFields);
}

Project Project::fromJson(const QJsonObject &json)
{
    return record::read<Project>(json, kProjectFields);
}

ProjectMember ProjectMember::fromJson(const QJsonObject &json)
{
    return record::read<ProjectMember>(json, kProjectMemberFields);
}

ProjectContextFile ProjectContextFile::fromJson(const QJsonObject &json)
{
    return record::read<ProjectContextFile>(json, kProjectContextFileFields);
}

ProjectContext ProjectContext::fromJson(const QJsonObject &json)
{
    return record::read<ProjectContext>(json, kProjectContextFields);
}
