/*
 * Reads team members from a reply's data, given either as a paged object with "items" or as a bare
 * list.
 */
#include "services/team_members_reader.h"

#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonObject>

TeamMember teammembers::readMember(const QJsonValue &value)
{
    if (!value.isObject())
        throw JsonShapeError(QStringLiteral("a team member entry is not an object"));
    return TeamMember::fromJson(value.toObject());
}

PaginatedResponse<TeamMember> teammembers::readPage(const QJsonValue &data, const PaginationParams &params)
{
    if (data.isObject() && data.toObject().contains(QStringLiteral("items")))
        return PaginatedResponse<TeamMember>::fromJson(data.toObject(), readMember);
    // Data that is not a list gives an empty page, as toArray() is then empty; one malformed entry
    // throws and ends the whole read.
    PaginatedResponse<TeamMember> page;
    for (const QJsonValue &entry : data.toArray())
        page.items.append(readMember(entry));
    // A bare list carries no paging, so the requested page and limit are repeated beside the
    // number of entries read.
    page.pagination = PaginationMeta { params.page, params.limit, page.items.size(), 1, false, false };
    return page;
}
