#pragma once

#include "models/pagination/paginated_response.h"
#include "models/pagination/pagination_params.h"
#include "models/team_member.h"

#include <QJsonValue>

namespace teammembers {

// One member entry of the roster; throws JsonShapeError for an entry that is
// not an object or a record TeamMember cannot read.
TeamMember readMember(const QJsonValue &value);

// One page of the roster from the reply's "data": a page object with
// "items" and its pagination, or a bare list of members, one page of all of
// them under the asked page and limit. A member that cannot be read fails
// the page (JsonShapeError).
PaginatedResponse<TeamMember> readPage(const QJsonValue &data, const PaginationParams &params);

} // namespace teammembers
