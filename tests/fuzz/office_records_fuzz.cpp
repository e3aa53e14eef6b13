// Feeds arbitrary bytes to the office records' readers: team members and
// their permissions, the session's capacities, the signed-in user, calendar
// events, notes, projects with their members and context, check-ins, plans
// and their enrollments, competitors and the pipeline's rows. The first byte
// picks the reader from kReaders by remainder; the rest is decoded as JSON
// (an object, or a list whose objects are each read). A reader may answer
// only with a record or JsonShapeError; any other exception, a crash or a
// sanitizer report is a fault. A record that is kept or sent back as it
// writes itself must read back from what it wrote.
#include "models/note.h"
#include "models/session_context.h"
#include "models/team_member.h"
#include "models/team_member_permissions.h"
#include "models/tracked_event.h"
#include "models/user.h"
#include "models/work/competitor.h"
#include "models/work/pipeline_prospect.h"
#include "models/work/project.h"
#include "models/work/routine.h"
#include "models/work/sequence.h"
#include "models/work/sequence_enrollment.h"
#include "models/work/work_status.h"
#include "record_fuzz.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace {

[[noreturn]] void fault(const char *what)
{
    recordfuzz::fault("office_records_fuzz", what);
}

void readTeamMember(const QJsonObject &json)
{
    const TeamMember member = TeamMember::fromJson(json);
    const OrderedJson written = member.toJson();
    if (written.size() != 17)
        fault("a team member wrote other keys than its seventeen");
    if (TeamMember::fromJson(ordered_json::toQtObject(written)) != member)
        fault("a team member does not read back from what it wrote");
}

void readPermissions(const QJsonObject &json)
{
    const TeamMemberPermissions permissions = TeamMemberPermissions::fromJson(json);
    if (!recordfuzz::readsBack(permissions))
        fault("permissions do not read back from what they wrote");
    for (auto it = json.begin(); it != json.end(); ++it)
        (void)permissions.hasPermission(it.key());
}

void readSession(const QJsonObject &json)
{
    const SessionContext session = SessionContext::fromJson(json);
    if (!recordfuzz::readsBack(session))
        fault("a session does not read back from what it wrote");
    (void)SessionTeamMembership::fromJson(json);
    (void)OwnWorkspace::fromJson(json);
    (void)SupporterOf::fromJson(json);
}

void readUser(const QJsonObject &json)
{
    const User user = User::fromJson(json);
    // The stored "user_data" text is what the next run reads.
    const std::optional<QJsonObject> stored = json::parseObject(user.toJsonText());
    if (!stored || User::fromJson(*stored) != user)
        fault("a user does not read back from the text it stores");
}

void readEvent(const QJsonObject &json)
{
    const TrackedEvent event = TrackedEvent::fromJson(json);
    if (!recordfuzz::readsBack(event))
        fault("an event does not read back from what it wrote");
    (void)event.formattedDate();
    (void)event.toString();
    (void)event_type::valueName(event_type::fromWire(recordfuzz::textAt(json, "type").value_or(QString())));
}

void readNote(const QJsonObject &json)
{
    const Note note = Note::fromJson(json);
    if (!recordfuzz::readsBack(note))
        fault("a note does not read back from what it wrote");
    (void)note.contentPreview();
    (void)note.formattedCreatedAt(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
}

void readProject(const QJsonObject &json)
{
    const Project project = Project::fromJson(json);
    (void)ProjectStatusX::toWire(project.status);
    (void)ProjectMemberCounts::fromJson(json);
    (void)ProjectMember::fromJson(json);
    (void)ProjectContextFile::fromJson(json);
    (void)ProjectContext::fromJson(json);
}

void readRoutine(const QJsonObject &json)
{
    const Routine routine = Routine::fromJson(json);
    if (RoutineStatusX::fromWire(RoutineStatusX::toWire(routine.status)) == RoutineStatus::unknown)
        fault("a check-in status word the reader does not know");
}

void readSequence(const QJsonObject &json)
{
    const Sequence sequence = Sequence::fromJson(json);
    for (qsizetype i = 1; i < sequence.steps.size(); ++i)
        if (sequence.steps.at(i - 1).order > sequence.steps.at(i).order)
            fault("plan steps out of order");
    (void)SequenceStep::fromJson(json);
    (void)SequenceStatusX::toWire(sequence.status);
}

void readEnrollment(const QJsonObject &json)
{
    const SequenceEnrollment enrollment = SequenceEnrollment::fromJson(json);
    if (enrollment.displayContact().isEmpty())
        fault("an enrollment without a contact to show");
    (void)EnrollmentStatusX::toWire(enrollment.status);
}

void readCompetitor(const QJsonObject &json)
{
    const CompetitorPerson person = CompetitorPerson::fromJson(json);
    if (person.toFlatRows().size() != person.accounts.size())
        fault("a competitor's rows are not one an account");
    (void)person.platforms();
    (void)CompetitorAccount::fromJson(json);
    (void)CompetitorActivityItem::fromJson(json);
    (void)CompetitorDetail::fromJson(json);
}

void readProspect(const QJsonObject &json)
{
    const PipelineProspect prospect = PipelineProspect::fromRow(json);
    (void)prospect.isOverdue(QDate(2026, 3, 5));
}

void readStatusWords(const QJsonObject &json)
{
    const std::optional<QString> word = recordfuzz::textAt(json, "status");
    (void)ProjectStatusX::fromWire(word);
    (void)RoutineStatusX::fromWire(word);
    (void)SequenceStatusX::fromWire(word);
    (void)EnrollmentStatusX::fromWire(word);
}

using recordfuzz::Reader;

constexpr Reader kReaders[] = {
    { "team member", &readTeamMember },
    { "permissions", &readPermissions },
    { "session", &readSession },
    { "user", &readUser },
    { "calendar event", &readEvent },
    { "note", &readNote },
    { "project", &readProject },
    { "check-in", &readRoutine },
    { "plan", &readSequence },
    { "enrollment", &readEnrollment },
    { "competitor", &readCompetitor },
    { "prospect", &readProspect },
    { "status words", &readStatusWords },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return recordfuzz::feed("office_records_fuzz", kReaders, data, size);
}
