// Projects, routines, sequences, enrollments, competitors and pipeline rows
// read from the service: the fallbacks of a loose reply and the errors of a
// value of the wrong kind.
#include "models/work/competitor.h"
#include "models/work/pipeline_prospect.h"
#include "models/work/project.h"
#include "models/work/routine.h"
#include "models/work/sequence.h"
#include "models/work/sequence_enrollment.h"
#include "record_test_support.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// One input read by three record types. Their placeholders differ, so a reader that used the text
// of another record would fail its column.
struct WorkNameCase
{
    const char *json;
    QString project;
    QString routine;
    QString sequence;
};

TEST(WorkRecordsTest, NamesFallBackToEachRecordsPlaceholder)
{
    // A name of spaces counts as missing, yet a usable name keeps its outer spaces, as " Bob "
    // shows. The number 7 also falls back to the placeholder, although other text fields of these
    // records throw on a number.
    const WorkNameCase cases[] = {
        { R"({})", "Untitled project", "Untitled check-in", "Untitled plan" },
        { R"({"name": null})", "Untitled project", "Untitled check-in", "Untitled plan" },
        { R"({"name": "   "})", "Untitled project", "Untitled check-in", "Untitled plan" },
        { R"({"name": 7})", "Untitled project", "Untitled check-in", "Untitled plan" },
        { R"({"name": " Bob "})", " Bob ", " Bob ", " Bob " },
    };
    for (const WorkNameCase &c : cases) {
        const QJsonObject json = jsonObject(c.json);
        EXPECT_EQ(Project::fromJson(json).name, c.project) << c.json;
        EXPECT_EQ(Routine::fromJson(json).name, c.routine) << c.json;
        EXPECT_EQ(Sequence::fromJson(json).name, c.sequence) << c.json;
    }
}

TEST(WorkRecordsTest, StatusWordsFollowEachEnumerationsCaseRule)
{
    struct StatusCase
    {
        const char *json;
        ProjectStatus project;
        RoutineStatus routine;
        SequenceStatus sequence;
        EnrollmentStatus enrollment;
    };
    // Projects, sequences and enrollments match whatever the case: "DONE" and "Active" are read
    // although project words are written in lower case, and "paused" is read although sequence
    // words are written in upper case. A word that belongs to another record, a null or a missing
    // key gives unknown without an error.
    const StatusCase cases[] = {
        { R"({"status": "DONE"})", ProjectStatus::done, RoutineStatus::unknown, SequenceStatus::unknown,
            EnrollmentStatus::unknown },
        { R"({"status": "scheduled"})", ProjectStatus::unknown, RoutineStatus::scheduled, SequenceStatus::unknown,
            EnrollmentStatus::unknown },
        { R"({"status": "paused"})", ProjectStatus::unknown, RoutineStatus::paused, SequenceStatus::paused,
            EnrollmentStatus::paused },
        { R"({"status": "Active"})", ProjectStatus::active, RoutineStatus::unknown, SequenceStatus::active,
            EnrollmentStatus::active },
        { R"({"status": "replied"})", ProjectStatus::unknown, RoutineStatus::unknown, SequenceStatus::unknown,
            EnrollmentStatus::replied },
        { R"({"status": null})", ProjectStatus::unknown, RoutineStatus::unknown, SequenceStatus::unknown,
            EnrollmentStatus::unknown },
        { R"({"status": "x"})", ProjectStatus::unknown, RoutineStatus::unknown, SequenceStatus::unknown,
            EnrollmentStatus::unknown },
        { R"({})", ProjectStatus::unknown, RoutineStatus::unknown, SequenceStatus::unknown, EnrollmentStatus::unknown },
    };
    for (const StatusCase &c : cases) {
        const QJsonObject json = jsonObject(c.json);
        EXPECT_EQ(Project::fromJson(json).status, c.project) << c.json;
        EXPECT_EQ(Routine::fromJson(json).status, c.routine) << c.json;
        EXPECT_EQ(Sequence::fromJson(json).status, c.sequence) << c.json;
        EXPECT_EQ(SequenceEnrollment::fromJson(json).status, c.enrollment) << c.json;
    }
}

TEST(WorkRecordsTest, StatusChangesSendTheResourcesWordAndItsDefaultForTheRest)
{
    // The written case depends on the resource: lower case for projects, upper case for the other
    // three.
    EXPECT_EQ(ProjectStatusX::toWire(ProjectStatus::done), "done");
    EXPECT_EQ(ProjectStatusX::toWire(ProjectStatus::abandoned), "abandoned");
    // unknown has no word of its own and is sent as the default of its resource. A status that was
    // not recognised on reading therefore does not go back as the word that came in.
    EXPECT_EQ(ProjectStatusX::toWire(ProjectStatus::unknown), "active");
    EXPECT_EQ(RoutineStatusX::toWire(RoutineStatus::cancelled), "CANCELLED");
    EXPECT_EQ(RoutineStatusX::toWire(RoutineStatus::unknown), "SCHEDULED");
    EXPECT_EQ(SequenceStatusX::toWire(SequenceStatus::archived), "ARCHIVED");
    EXPECT_EQ(SequenceStatusX::toWire(SequenceStatus::unknown), "ACTIVE");
    EXPECT_EQ(EnrollmentStatusX::toWire(EnrollmentStatus::stopped), "STOPPED");
    EXPECT_EQ(EnrollmentStatusX::toWire(EnrollmentStatus::unknown), "ACTIVE");
}

TEST(WorkRecordsTest, ProjectReadsItsFieldsAndKeepsTheTargetDateAsText)
{
    const Project project = Project::fromJson(jsonObject(
        R"({"id": 42, "name": "Launch", "status": "active", "brief": "Ship it", "targetDate": "next spring",
            "memberCounts": {"task": 2.7, "note": -1.9}, "hasManuscript": true, "manuscriptFileUploadId": "u1",
            "createdAt": "not a date", "manuscriptFileName": "book.docx"})"));
    // A numeric id is accepted and kept as text, and the unreadable createdAt in the same input
    // does not fail the record.
    EXPECT_EQ(project.id, "42");
    EXPECT_EQ(project.targetDate, QString("next spring"));
    ASSERT_TRUE(project.memberCounts);
    // Counts are cut toward zero, so 2.7 gives 2 and -1.9 gives -1, where rounding down would give
    // -2. Kinds that were not sent count as 0. The values are positional, with note first and task
    // last, so reordering the fields of the struct would break this line.
    EXPECT_EQ(*project.memberCounts, (ProjectMemberCounts { -1, 0, 0, 0, 2 }));
    EXPECT_TRUE(project.hasManuscript);
    EXPECT_EQ(project.manuscriptFileUploadId, QString("u1"));

    // This flag is true only for a JSON true. The text "true" and the number 1 read as false
    // instead of throwing, unlike stopOnReply of a sequence.
    for (const char *flag : { R"({"hasManuscript": "true"})", R"({"hasManuscript": 1})", R"({})" })
        EXPECT_FALSE(Project::fromJson(jsonObject(flag)).hasManuscript) << flag;
    // A memberCounts that is not an object is treated as not sent, but a count of the wrong kind
    // inside the object fails the project.
    EXPECT_FALSE(Project::fromJson(jsonObject(R"({"memberCounts": 3})")).memberCounts);
}

TEST(WorkRecordsTest, MembersAndContextFilesHaveTheirPlaceholders)
{
    const ProjectMember member = ProjectMember::fromJson(jsonObject(R"({"memberKind": "task", "id": 5})"));
    EXPECT_EQ(member.memberKind, "task");
    EXPECT_EQ(member.memberName, "Unnamed");
    EXPECT_FALSE(member.role);

    const ProjectContext context = ProjectContext::fromJson(
        jsonObject(R"({"files": [{"name": "a.pdf", "sizeBytes": 10}, "b", 3, {}], "summary": "S"})"));
    // Entries that are not objects, here "b" and 3, are dropped. The empty object is kept and gets
    // the placeholder name, which leaves two files.
    ASSERT_EQ(context.files.size(), 2);
    EXPECT_EQ(context.files[0].name, "a.pdf");
    EXPECT_EQ(context.files[1].name, "Unnamed file");
    EXPECT_EQ(context.summary, QString("S"));
    // A files value that is not a list reads as no files, not as an error.
    EXPECT_TRUE(ProjectContext::fromJson(jsonObject(R"({"files": "a.pdf"})")).files.isEmpty());
}

TEST(WorkRecordsTest, SequenceStepsSortByOrderKeepingTiesInTheServicesOrder)
{
    const Sequence sequence = Sequence::fromJson(jsonObject(R"({"steps": [
        {"order": 3, "brief": "c"}, {"brief": "first-unordered"}, {"order": 1, "brief": "a"},
        "not a step", {"order": 2, "brief": "b"}, {"brief": "second-unordered"}]})"));
    QStringList briefs;
    for (const SequenceStep &step : sequence.steps)
        briefs.append(step.brief.value_or(QString()));
    // Steps without an order come ahead of order 1 and keep their arrival order between
    // themselves. The entry that is only text is skipped.
    EXPECT_EQ(briefs, QStringList({ "first-unordered", "second-unordered", "a", "b", "c" }));

    // Enough ties that an unstable sort would reorder them.
    QJsonArray many;
    QStringList expected;
    for (int i = 0; i < 40; ++i) {
        // Since 7 leaves 1 when divided by 3, this equals i % 3. The orders run 0, 1, 2, 0 and so
        // on, which spreads 40 steps over three groups of 14, 13 and 13.
        const int order = (i * 7) % 3;
        many.append(QJsonObject { { "order", order }, { "brief", QString::number(i) } });
    }
    // Builds the expected order without sorting: one pass for each order value, taking the steps
    // as they arrived. The result starts 0, 3, 6 and ends with 38.
    for (int order = 0; order < 3; ++order) {
        for (int i = 0; i < 40; ++i) {
            if ((i * 7) % 3 == order)
                expected.append(QString::number(i));
        }
    }
    QStringList sorted;
    for (const SequenceStep &step : Sequence::fromJson(QJsonObject { { "steps", many } }).steps)
        sorted.append(step.brief.value_or(QString()));
    EXPECT_EQ(sorted, expected);
}

TEST(WorkRecordsTest, SequenceFlagsAndCounts)
{
    struct Case
    {
        const char *json;
        bool stopOnReply;
        std::optional<qint64> enrollments;
    };
    // stopOnReply is true unless a real false is sent, so null and a missing key leave it on. An
    // unknown enrollment count stays unset and is not turned into 0, whether _count is missing, is
    // not an object or has no enrollments key. A fraction is cut, 4.9 to 4.
    const Case cases[] = {
        { R"({})", true, std::nullopt },
        { R"({"stopOnReply": false})", false, std::nullopt },
        { R"({"stopOnReply": null, "_count": {"enrollments": 12}})", true, 12 },
        { R"({"_count": 12})", true, std::nullopt },
        { R"({"_count": {}})", true, std::nullopt },
        { R"({"_count": {"enrollments": 4.9}})", true, 4 },
    };
    for (const Case &c : cases) {
        const Sequence sequence = Sequence::fromJson(jsonObject(c.json));
        EXPECT_EQ(sequence.stopOnReply, c.stopOnReply) << c.json;
        EXPECT_EQ(sequence.enrollments, c.enrollments) << c.json;
    }
}

TEST(WorkRecordsTest, ValuesOfTheWrongKindFailTheRecord)
{
    // Pairs an input with the reader that has to reject it, so one loop can cover several record
    // types.
    struct Case
    {
        const char *json;
        std::function<void(const QJsonObject &)> parse;
    };
    // The wrappers give readers with different return types one signature. They drop the record
    // because only the exception matters.
    const auto project = [](const QJsonObject &json) { (void)Project::fromJson(json); };
    const auto routine = [](const QJsonObject &json) { (void)Routine::fromJson(json); };
    const auto sequence = [](const QJsonObject &json) { (void)Sequence::fromJson(json); };
    const auto enrollment = [](const QJsonObject &json) { (void)SequenceEnrollment::fromJson(json); };
    const auto member = [](const QJsonObject &json) { (void)ProjectMember::fromJson(json); };
    const auto file = [](const QJsonObject &json) { (void)ProjectContextFile::fromJson(json); };
    // Each row holds a single wrong value, so the exception can be traced to that key. 1e300 is a
    // valid number but does not fit an integer, and it must fail instead of being cut. targetDate
    // takes free text such as "next spring", yet a number in it is an error.
    const Case cases[] = {
        { R"({"intervalMinutes": "5"})", routine },
        { R"({"intervalMinutes": true})", routine },
        { R"({"intervalMinutes": 1e300})", routine },
        { R"({"fireCount": "3"})", routine },
        { R"({"timezone": 3})", routine },
        { R"({"description": 3})", routine },
        { R"({"brief": ["x"]})", project },
        { R"({"targetDate": 20250101})", project },
        { R"({"manuscriptFileName": 1})", project },
        { R"({"memberCounts": {"task": "2"}})", project },
        { R"({"maxSteps": "3"})", sequence },
        { R"({"stopOnReply": "false"})", sequence },
        { R"({"steps": [{"order": "1"}]})", sequence },
        { R"({"steps": [{"channel": 2}]})", sequence },
        { R"({"currentStep": "2"})", enrollment },
        { R"({"contact": {"name": 5}})", enrollment },
        { R"({"stage": {}})", enrollment },
        { R"({"role": 1})", member },
        { R"({"memberId": 1})", member },
        { R"({"sizeBytes": "10"})", file },
        { R"({"url": 10})", file },
    };
    for (const Case &c : cases)
        EXPECT_THROW(c.parse(jsonObject(c.json)), JsonShapeError) << c.json;
}

TEST(WorkRecordsTest, RoutineDatesAreLenient)
{
    // Dates do not follow the strict rule of the other fields: the number 5 in nextFireAt must not
    // stop the rest of the routine from being read.
    const Routine dated = Routine::fromJson(
        jsonObject(R"({"intervalMinutes": 90.5, "lastFiredAt": "2026-03-01T10:00:00Z", "nextFireAt": 5})"));
    EXPECT_EQ(dated.intervalMinutes, 90);
    ASSERT_TRUE(dated.lastFiredAt);
    // QDateTime equality compares instants, so this holds in whatever zone the reader keeps the
    // value.
    EXPECT_EQ(*dated.lastFiredAt, QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
    // Unreadable text, empty text and a number all leave the date unset.
    for (const char *json : { R"({"lastFiredAt": "yesterday"})", R"({"lastFiredAt": ""})", R"({"lastFiredAt": 7})" })
        EXPECT_FALSE(Routine::fromJson(jsonObject(json)).lastFiredAt) << json;
}

TEST(WorkRecordsTest, EnrollmentDisplaysTheBestContactText)
{
    struct Case
    {
        const char *json;
        QString shown;
    };
    // The name is tried first, then the email, and a candidate made of spaces is passed over. The
    // chosen text is trimmed, "  Ana Ruiz " to "Ana Ruiz". A contact that is not an object counts
    // as missing, while a number as the name inside it throws.
    const Case cases[] = {
        { R"({"contact": {"name": "  Ana Ruiz ", "email": "ana@example.com"}})", "Ana Ruiz" },
        { R"({"contact": {"name": "  ", "email": " ana@example.com "}})", "ana@example.com" },
        { R"({"contact": {"name": "", "email": "  "}})", "Unnamed contact" },
        { R"({"contact": {"name": " "}})", "Unnamed contact" },
        { R"({"contact": "Ana"})", "Unnamed contact" },
        { R"({})", "Unnamed contact" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(SequenceEnrollment::fromJson(jsonObject(c.json)).displayContact(), c.shown) << c.json;
}

TEST(CompetitorRecordsTest, PersonFlattensToOneRowPerAccount)
{
    // The bare 5 between the accounts is skipped, so four entries give three accounts and the
    // positions below count only the objects.
    const CompetitorPerson person = CompetitorPerson::fromJson(jsonObject(R"({"competitorUserId": "p1",
        "name": "Rival Co", "accounts": [
            {"id": "a1", "platform": "twitter", "platformHandle": "@rival"}, 5,
            {"id": "a2", "platform": "TWITTER", "platformHandle": "@rival2", "label": "alt"},
            {"id": "a3", "platform": "youtube"}]})"));
    const QList<Competitor> rows = person.toFlatRows();
    ASSERT_EQ(rows.size(), 3);
    // A row repeats the id and name of the person beside the data of one account. The values are
    // positional, so this line depends on the field order of Competitor.
    EXPECT_EQ(rows[0], (Competitor { "a1", "p1", "twitter", "@rival", "Rival Co" }));
    // A missing handle becomes an empty string in the row, while a missing label on the account
    // stays unset.
    EXPECT_EQ(rows[2], (Competitor { "a3", "p1", "youtube", "", "Rival Co" }));
    // Platforms are put in upper case before duplicates are removed, so "twitter" and "TWITTER"
    // count once. The flat rows keep the spelling that was sent.
    EXPECT_EQ(person.platforms(), QStringList({ "TWITTER", "YOUTUBE" }));
    EXPECT_EQ(person.accounts[1].label, QString("alt"));
    EXPECT_FALSE(person.accounts[0].label);

    // Rows come from accounts, so a person without accounts gives none, even with a name.
    EXPECT_TRUE(CompetitorPerson::fromJson(jsonObject(R"({"name": "Alone"})")).toFlatRows().isEmpty());
    // A null list reads as empty, whereas an object in its place is an error.
    EXPECT_TRUE(CompetitorPerson::fromJson(jsonObject(R"({"accounts": null})")).accounts.isEmpty());
}

TEST(CompetitorRecordsTest, DetailDefaultsAndActivityDates)
{
    const CompetitorDetail detail = CompetitorDetail::fromJson(jsonObject(R"({"competitorUserId": "p1",
        "activityWindowHours": 48.5, "activity": [
            {"title": "Post", "createdAt": "2026-02-01T08:30:00Z", "sourceUrl": "https://x.example/1"},
            {"title": "No date"}, {"title": "Bad date", "createdAt": "soon"}, "skip"]})"));
    EXPECT_EQ(detail.person.competitorUserId, "p1");
    EXPECT_EQ(detail.activityWindowHours, 48);
    // The text "skip" is dropped, but entries without a usable date are kept, which leaves three.
    ASSERT_EQ(detail.activity.size(), 3);
    EXPECT_EQ(detail.activity[0].createdAt, QDateTime(QDate(2026, 2, 1), QTime(8, 30), Qt::UTC));
    const QDateTime epoch = QDateTime::fromMSecsSinceEpoch(0);
    // createdAt is not optional here. A missing or unreadable date becomes the epoch, so code that
    // shows or sorts activity will meet 1970 for such entries.
    EXPECT_EQ(detail.activity[1].createdAt, epoch);
    // Checked separately because QDateTime equality looks at the instant and would also accept the
    // epoch kept in UTC.
    EXPECT_EQ(detail.activity[1].createdAt.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(detail.activity[2].createdAt, epoch);
    EXPECT_EQ(CompetitorDetail::fromJson(jsonObject(R"({})")).activityWindowHours, 720);
}

TEST(CompetitorRecordsTest, ValuesOfTheWrongKindFailTheRecord)
{
    // The list itself is strict but its entries are not: an object in place of accounts fails,
    // while a bare number among the accounts is skipped. An entry that is an object must again
    // have fields of the right kind.
    const char *persons[] = {
        R"({"name": 5})",
        R"({"competitorUserId": 12})",
        R"({"accounts": {}})",
        R"({"accounts": [{"platformHandle": 3}]})",
        R"({"accounts": [{"notes": []}]})",
    };
    for (const char *json : persons)
        EXPECT_THROW((void)CompetitorPerson::fromJson(jsonObject(json)), JsonShapeError) << json;
    const char *details[] = {
        R"({"activityWindowHours": "48"})",
        R"({"activity": "none"})",
        R"({"activity": [{"title": 1}]})",
        R"({"activity": [{"id": 9}]})",
    };
    for (const char *json : details)
        EXPECT_THROW((void)CompetitorDetail::fromJson(jsonObject(json)), JsonShapeError) << json;
}

TEST(PipelineRecordsTest, EachFieldTakesItsFirstNonBlankColumn)
{
    struct Case
    {
        const char *row;
        QString name;
        std::optional<QString> company;
        std::optional<QString> stage;
        std::optional<QString> nextAction;
    };
    // A field may come from several columns, and blank, null or missing ones are passed over:
    // company is null and organization empty, so account supplies "Acme". If two are filled the
    // earlier choice wins, stage "Won" over status "Lost". The result is trimmed. Numbers and
    // booleans become text here, 42 to "42", where the other records would throw.
    const Case cases[] = {
        { R"({"contact_name": "  ", "name": " Dana "})", "Dana", std::nullopt, std::nullopt, std::nullopt },
        { R"({})", "Unnamed prospect", std::nullopt, std::nullopt, std::nullopt },
        { R"({"prospect": "P", "company": 42, "status": true})", "P", "42", "true", std::nullopt },
        { R"({"prospect_key": "k", "company": null, "organization": "", "account": "Acme", "next_step": "Call"})", "k",
            "Acme", std::nullopt, "Call" },
        { R"({"name": "N", "stage": "Won", "status": "Lost", "next_action": " ", "action": "Email"})", "N",
            std::nullopt, "Won", "Email" },
    };
    for (const Case &c : cases) {
        const PipelineProspect prospect = PipelineProspect::fromRow(jsonObject(c.row));
        EXPECT_EQ(prospect.name, c.name) << c.row;
        EXPECT_EQ(prospect.company, c.company) << c.row;
        EXPECT_EQ(prospect.stage, c.stage) << c.row;
        EXPECT_EQ(prospect.nextAction, c.nextAction) << c.row;
    }
}

TEST(PipelineRecordsTest, AnUnparsableChosenDateDoesNotFallThrough)
{
    // The column is chosen by its text before the text is parsed. "whenever" is not blank, so it
    // wins over next_follow_up and leaves no date, although the other column holds a valid one.
    const PipelineProspect bad = PipelineProspect::fromRow(
        jsonObject(R"({"next_follow_up_date": "whenever", "next_follow_up": "2026-05-01", "last_touch": " "})"));
    EXPECT_FALSE(bad.nextFollowUp);
    EXPECT_FALSE(bad.lastTouch);
    const PipelineProspect good = PipelineProspect::fromRow(
        jsonObject(R"({"next_follow_up": "2026-05-01", "last_contacted": "2026-04-02T09:00:00Z"})"));
    ASSERT_TRUE(good.nextFollowUp);
    // With the first column missing, the second is used, and a date without a time is accepted.
    EXPECT_EQ(good.nextFollowUp->date(), QDate(2026, 5, 1));
    ASSERT_TRUE(good.lastTouch);
}

TEST(PipelineRecordsTest, OverdueComparesTheFollowUpDayAsParsedWithToday)
{
    // The current day is passed in, so the results do not depend on when the test runs.
    const QDate today(2026, 12, 15);
    struct Case
    {
        const char *followUp;
        bool overdue;
    };
    // Only the day counts and it must be earlier than today: a follow-up dated today is not
    // overdue at either end of the day, and a row without a date is not overdue. A value with an
    // offset is moved to UTC first, so 01:00 at +05:30 on the 15th is 19:30 on the 14th and is
    // overdue.
    const Case cases[] = {
        { R"({"next_follow_up": "2026-12-15T00:00:00"})", false },
        { R"({"next_follow_up": "2026-12-15T23:59:00"})", false },
        { R"({"next_follow_up": "2026-12-14T23:59:00"})", true },
        { R"({"next_follow_up": "2026-12-16"})", false },
        // A UTC value keeps its UTC day, whatever the local zone is.
        { R"({"next_follow_up": "2026-12-14T23:30:00Z"})", true },
        { R"({"next_follow_up": "2026-12-15T00:30:00Z"})", false },
        { R"({"next_follow_up": "2026-12-15T01:00:00+05:30"})", true },
        { R"({})", false },
    };
    for (const Case &c : cases)
        EXPECT_EQ(PipelineProspect::fromRow(jsonObject(c.followUp)).isOverdue(today), c.overdue) << c.followUp;
}

TEST(WorkRecordsTest, BadInputNeverCrashesAReader)
{
    // Non-UTF-8 bytes, huge numbers and deep nesting: a record or a clear error.
    const QByteArray inputs[] = {
        QByteArray("{\"name\": \"\xff\xfe\", \"steps\": [{\"order\": 1e400}]}"),
        QByteArray(R"({"order": -9.3e18, "offsetMinutes": 9.3e18, "steps": [[[[{}]]]]})"),
        QByteArray(R"({"contact": {"name": null, "email": null}, "currentStep": -0.5})"),
    };
    for (const QByteArray &input : inputs) {
        // A document that Qt refuses to parse arrives as an empty object, so the readers must cope
        // with that as well.
        const QJsonObject json = QJsonDocument::fromJson(input).object();
        // JsonShapeError is an accepted outcome here. An exception of another type is not caught
        // and fails the test.
        try {
            (void)Project::fromJson(json);
            (void)Sequence::fromJson(json);
            (void)SequenceStep::fromJson(json);
            (void)SequenceEnrollment::fromJson(json);
            (void)CompetitorDetail::fromJson(json);
            (void)PipelineProspect::fromRow(json);
        } catch (const JsonShapeError &) { }
    }
    EXPECT_THROW((void)SequenceStep::fromJson(jsonObject(R"({"order": 1e300})")), JsonShapeError);
    // Cutting toward zero turns -0.5 into 0, so a small negative fraction does not become step -1.
    EXPECT_EQ(SequenceEnrollment::fromJson(jsonObject(R"({"currentStep": -0.5})")).currentStep, 0);
}

} // namespace
