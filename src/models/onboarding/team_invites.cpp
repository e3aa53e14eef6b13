/*
 * Turns invites into the JSON that is sent and reads the save reply back into counts and failures.
 * One table gives a role's wire word and printed name, while the card label has its own switch, so
 * a new role must be added in both places.
 */
#include "models/onboarding/team_invites.h"

#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include "utils/record_fields.h"
#include "utils/wire_words.h"

#include <QJsonArray>
#include <QJsonValue>
#include <tuple>

namespace {
constexpr std::array kRoleWords { WireWord { TeamInviteRole::admin, "ADMIN", "admin" },
    WireWord { TeamInviteRole::editor, "EDITOR", "editor" }, WireWord { TeamInviteRole::viewer, "VIEWER", "viewer" } };

constexpr std::tuple kDispatchFailureFields {
    record::field<json::optString>("email", &TeamInviteDispatchFailure::email),
    record::field<json::optString>("reason", &TeamInviteDispatchFailure::reason),
};
} // namespace

QString teamInviteRoleWord(TeamInviteRole role)
{
    // The last argument is the fallback word for a role without a row, in line with
    // teamInviteRoleLabel, which also ends at viewer.
    return wire::wordOf(kRoleWords, role, "VIEWER");
}

QString teamInviteRoleLabel(TeamInviteRole role)
{
    switch (role) {
    case TeamInviteRole::admin:
        return QStringLiteral("Admin");
    case TeamInviteRole::editor:
        return QStringLiteral("Editor");
    case TeamInviteRole::viewer:
        // Leaves the switch so that viewer and an out-of-range value share the final return.
        // Without a default label the compiler can still warn about an unhandled enumerator.
        break;
    }
    return QStringLiteral("Viewer");
}

QString teamInviteRolePrinted(TeamInviteRole role)
{
    return wire::debugName("TeamInviteRole", kRoleWords, role, "viewer");
}

QJsonObject TeamInvite::toJson() const
{
    // An empty moduleIds list is written as an empty array; the key is not left out.
    return { { QStringLiteral("email"), email }, { QStringLiteral("role"), teamInviteRoleWord(role) },
        { QStringLiteral("moduleIds"), QJsonArray::fromStringList(moduleIds) } };
}

TeamInviteDispatchFailure TeamInviteDispatchFailure::fromJson(const QJsonObject &json)
{
    return record::read<TeamInviteDispatchFailure>(json, kDispatchFailureFields);
}

TeamInvitesSaveResult TeamInvitesSaveResult::fromJson(const QJsonObject &json)
{
    TeamInvitesSaveResult out;
    // Only the number of stored invites is kept: three entries give 3. A missing object or array
    // leaves 0, the same as an empty list.
    if (const std::optional<QJsonObject> stored = json::optObject(json, QStringLiteral("teamInvites"))) {
        if (const std::optional<QJsonArray> invites = json::optArray(*stored, QStringLiteral("invites")))
            out.storedInvites = int(invites->size());
    }
    // Without this object sent and failed stay unset, which keeps "not reported" apart from a
    // count of 0.
    if (const std::optional<QJsonObject> dispatch = json::optObject(json, QStringLiteral("dispatch"))) {
        // Counts are whole numbers: 3.5 is as wrong as a text.
        out.sent = jsonrules::optWhole(*dispatch, QStringLiteral("sent"));
        out.failed = jsonrules::optWhole(*dispatch, QStringLiteral("failed"));
        if (const std::optional<QJsonArray> failures = json::optArray(*dispatch, QStringLiteral("failures"))) {
            for (const QJsonValue &item : *failures) {
                // An element that is not an object is skipped without an error, so the list can be
                // shorter than the array: one object and one null give one failure.
                if (item.isObject())
                    out.failures.append(TeamInviteDispatchFailure::fromJson(item.toObject()));
            }
        }
    }
    return out;
}
