/*
 * Loads one project with its linked items and files, and turns them into the sections of a detail
 * page. Each load takes a new number, starts the members and context reads as detached tasks, then
 * awaits the project, which is the reading the base class receives. The two side reads write into
 * a shared Sections object and ask for a redraw, and the section builders read that object when
 * they draw. Because the tasks share ownership of Sections, it can outlive the page, so the page
 * guard is tested before redraw is called.
 */
#include "pages/office/project_detail_page.h"

#include "pages/office/projects_page.h"
#include "services/work/projects_service.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/skeletons.h"
#include "utils/detached_task.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
namespace project_detail {

// The word is compared with a member's memberKind, the heading stands over its group, and the
// glyph leads each of its lines.
struct Kind
{
    const char *word;
    const char *heading;
    char32_t glyph;
};

// The order here is the order in which groupsOf lists the groups, so moving an entry moves its
// section on the page.
constexpr Kind kKinds[] = {
    { "note", "Notes", U'✎' },
    { "routine", "Scheduled check-ins", U'◷' },
    { "sequence", "Follow-up plans", U'↻' },
    { "subject", "Tracked topics", U'◎' },
    { "task", "Tasks", U'☑' },
};

// A kind outside the table gets a plain bullet, matching groupsOf, which still lists such members.
char32_t glyphOf(const QString &kind)
{
    for (const Kind &known : kKinds) {
        if (kind == QLatin1String(known.word))
            return known.glyph;
    }
    return U'•';
}

QWidget *sectionHeading(const QString &text)
{
    auto *heading = kit::text(
        TextRole::LabelLarge, text, [] { return AppTheme::txtSecondary(); }, 600);
    heading->setObjectName(QStringLiteral("projectSection"));
    return heading;
}

// Stands in for rows not yet read: three bars for the linked items, one for the files.
QWidget *placeholderBars(int count)
{
    QList<SkeletonBar> bars;
    for (int i = 0; i < count; ++i)
        bars.append(SkeletonBar { SkeletonBar::Width::Column, 0, 44, 8 });
    return new SkeletonColumn(bars);
}

// One line of a member or a file: a glyph, the name cut to one line and an
// optional muted note after it.
QWidget *itemCard(char32_t glyph, const QString &name, const std::optional<QString> &note, const QString &objectName)
{
    auto [line, row] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 10);
    // The glyph is a single UTF-32 code point, hence the length of 1; fromUcs4 turns it into the
    // UTF-16 that QString holds.
    row->addWidget(
        kit::text(TextRole::BodyMedium, QString::fromUcs4(&glyph, 1), [] { return AppTheme::txtTertiary(); }));
    auto *shown = kit::text(TextRole::BodyMedium, name);
    shown->setMaxLines(1);
    shown->setObjectName(QStringLiteral("itemName"));
    // The stretch lets the name take the free width, which pushes the note to the end of the line.
    row->addWidget(shown, 1);
    if (note)
        row->addWidget(kit::text(TextRole::BodySmall, *note, [] { return AppTheme::txtTertiary(); }));
    auto *card = new ElegantCard;
    card->setObjectName(objectName);
    card->setPadding({ 14, 10, 14, 10 });
    card->setElevation(ElegantElevation::Flat);
    card->setChild(line);
    return card;
}

} // namespace project_detail
} // namespace

using namespace project_detail;

// Creates Sections before the delegated constructor runs, because the base class needs it through
// spec and a member of this class would not be initialised yet.
ProjectDetailPage::ProjectDetailPage(const PageContext &context, QString id, QWidget *parent)
    : ProjectDetailPage(context, std::move(id), std::make_shared<Sections>(), parent)
{ }

// The base is built before m_sections, so spec receives a copy of the pointer and only the member
// initialiser moves it. Moving it into spec would leave m_sections null.
ProjectDetailPage::ProjectDetailPage(
    const PageContext &context, QString id, std::shared_ptr<Sections> sections, QWidget *parent)
    : DetailPage<ProjectReading>(context, spec(this, std::move(id), sections), parent)
    , m_sections(std::move(sections))
{
    setObjectName(QStringLiteral("projectDetailPage"));
    // Captures the bare page pointer, so callers must first check that the page still exists.
    m_sections->redraw = [this] {
        if (frame())
            frame()->refresh();
    };
}

DetailPage<ProjectReading>::Spec ProjectDetailPage::spec(
    ProjectDetailPage *page, QString id, std::shared_ptr<Sections> sections)
{
    Spec spec;
    // The first load starts while the page's base is being built, so the
    // guard watches the widget and the page is reached only after an answer.
    spec.fetch = [page, id, sections] { return load(QPointer<QWidget>(page), &page->m_context.http, id, sections); };
    spec.failure.title = QStringLiteral("I couldn't load this project");
    // The title falls back to "Project" in three cases: no reading yet, a reading without a
    // project, and a project with an empty name.
    spec.title = [](const ProjectReading *reading) {
        if (!reading || !reading->project || reading->project->name.isEmpty())
            return QStringLiteral("Project");
        return reading->project->name;
    };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.sections = [page](const ProjectReading &reading) { return page->sections(reading); };
    return spec;
}

// Static, and handed everything it needs, so that it touches no page member while the page is
// still being built. An exception from the project read is not caught here and leaves through the
// returned task, unlike those of the two side reads.
QCoro::Task<ProjectReading> ProjectDetailPage::load(
    QPointer<QWidget> page, DioClient *http, QString id, std::shared_ptr<Sections> sections)
{
    // The members and the context are asked for beside the project; each
    // answer applies only while no newer load began.
    const quint64 load = ++sections->load;
    // Both flags are raised before the tasks start, since a task that finishes at once would
    // otherwise have its cleared flag overwritten and the placeholder would stay.
    sections->membersLoading = true;
    sections->contextLoading = true;
    detachTask(loadMembers(page, http, id, sections, load), page, "reading a project's linked items");
    detachTask(loadContext(page, http, id, sections, load), page, "reading a project's files");
    ProjectsService projects(*http);
    std::optional<Project> project = co_await projects.getProject(id);
    ProjectReading reading;
    reading.project = std::move(project);
    co_return reading;
}

QCoro::Task<void> ProjectDetailPage::loadMembers(
    QPointer<QWidget> page, DioClient *http, QString id, std::shared_ptr<Sections> sections, quint64 load)
{
    // Empty means the read failed; a list without entries means it succeeded and nothing is
    // linked, and that does replace the old members.
    std::optional<QList<ProjectMember>> members;
    try {
        ProjectsService projects(*http);
        members = co_await projects.listMembers(id);
    } catch (const std::exception &) {
        // Kept as shown: the section says nothing of a failed read.
    }
    // If load 1 is still waiting when load 2 begins, the shared number is 2, so the late answer of
    // load 1 stops here. It must not clear the flag either, as that belongs to load 2.
    if (load != sections->load)
        co_return;
    if (members)
        sections->members = *members;
    // Cleared after a failure too, so the section goes from its placeholder back to the members it
    // had.
    sections->membersLoading = false;
    if (page && sections->redraw)
        sections->redraw();
}

QCoro::Task<void> ProjectDetailPage::loadContext(
    QPointer<QWidget> page, DioClient *http, QString id, std::shared_ptr<Sections> sections, quint64 load)
{
    // Two levels keep two outcomes apart: an empty outer value is a failed read and keeps the old
    // context, while an outer value holding an empty inner one is an answer without a context and
    // clears it.
    std::optional<std::optional<ProjectContext>> context;
    try {
        ProjectsService projects(*http);
        context = co_await projects.getContext(id);
    } catch (const std::exception &) {
        // Kept as shown, as the members are.
    }
    if (load != sections->load)
        co_return;
    if (context)
        sections->context = *context;
    sections->contextLoading = false;
    if (page && sections->redraw)
        sections->redraw();
}

// Members of kinds note, memo, task, memo give three groups: Notes with one, Tasks with one, then
// memo with two, headed by its own word.
QList<ProjectDetailPage::Group> ProjectDetailPage::groupsOf(const QList<ProjectMember> &members)
{
    QList<Group> known;
    for (const Kind &kind : kKinds)
        known.append({ QString::fromLatin1(kind.word), QString::fromLatin1(kind.heading), {} });
    QList<Group> others;
    for (const ProjectMember &member : members) {
        auto at = std::find_if(
            known.begin(), known.end(), [&member](const Group &group) { return group.kind == member.memberKind; });
        if (at == known.end()) {
            at = std::find_if(others.begin(), others.end(),
                [&member](const Group &group) { return group.kind == member.memberKind; });
            if (at == others.end()) {
                others.append({ member.memberKind, member.memberKind, {} });
                // The append may move the list's storage, so the iterator is taken afresh before
                // the member is added through it.
                at = others.end() - 1;
            }
        }
        at->members.append(member);
    }
    QList<Group> groups;
    // Known groups were created up front and may be empty, so they are filtered; a group in others
    // exists only because a member opened it.
    for (const Group &group : known) {
        if (!group.members.isEmpty())
            groups.append(group);
    }
    groups.append(others);
    return groups;
}

// Each entry pairs a fixed key with bytes spelling out what the section shows, and a builder for
// its widget. A value newly shown in a section has to go into its bytes as well, so that a change
// in it can be told from them.
QList<KeyedColumn::Entry> ProjectDetailPage::sections(const ProjectReading &reading) const
{
    QList<KeyedColumn::Entry> entries;
    if (reading.project) {
        // The builder can run after the reading passed in is gone, so it captures this copy.
        const Project project = *reading.project;
        entries.append({ QStringLiteral("header"),
            (project.name + u'|' + ProjectStatusX::toWire(project.status) + u'|' + project.brief.value_or(QString())
                + u'|' + project.targetDate.value_or(QString()))
                .toUtf8(),
            [this, project](QWidget *) { return header(project); }, {} });
    }
    // The loading mark makes the bytes differ between placeholder and result even when the members
    // are the same, as after a failed reload.
    QByteArray members = m_sections->membersLoading ? "loading" : "";
    for (const ProjectMember &member : m_sections->members)
        members
            += (member.memberKind + u'|' + member.memberName + u'|' + member.role.value_or(QString()) + u'\n').toUtf8();
    entries.append({ QStringLiteral("members"), members, [this](QWidget *) { return membersSection(); }, {} });
    QByteArray files = m_sections->contextLoading ? "loading" : "";
    if (m_sections->context) {
        for (const ProjectContextFile &file : m_sections->context->files)
            files += (file.name + u'\n').toUtf8();
    }
    // Added even without files, so the entry keeps its place; filesSection then returns a box with
    // nothing in it.
    entries.append({ QStringLiteral("files"), files, [this](QWidget *) { return filesSection(); }, {} });
    return entries;
}

QWidget *ProjectDetailPage::header(const Project &project) const
{
    auto [body, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 8);
    auto *titleLine = new QHBoxLayout;
    auto *name = kit::text(TextRole::HeadlineSmall, project.name, {}, 600);
    name->setWordWrap(true);
    titleLine->addWidget(name, 1);
    auto *status
        = new ElegantToneChip(ProjectsPage::statusLabel(project.status), ProjectsPage::statusTone(project.status));
    status->setObjectName(QStringLiteral("projectStatus"));
    titleLine->addWidget(status, 0, Qt::AlignTop);
    column->addLayout(titleLine);
    // A brief of only spaces counts as none, so no blank line appears under the name.
    const QString brief = project.brief.value_or(QString()).trimmed();
    if (!brief.isEmpty()) {
        auto *shown = kit::text(TextRole::BodyMedium, brief, [] { return AppTheme::txtSecondary(); });
        shown->setWordWrap(true);
        column->addWidget(shown);
    }
    // Trimmed before the test and before formatDate, so a blank date adds no "Due" line.
    const QString target = project.targetDate.value_or(QString()).trimmed();
    if (!target.isEmpty()) {
        auto *due = kit::text(TextRole::BodySmall, QStringLiteral("▦  Due ") + ProjectsPage::formatDate(target),
            [] { return AppTheme::txtTertiary(); });
        due->setObjectName(QStringLiteral("projectDue"));
        column->addWidget(due);
    }
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("projectHeader"));
    card->setPadding({ 18, 16, 18, 16 });
    card->setChild(body);
    return card;
}

QWidget *ProjectDetailPage::membersSection() const
{
    auto [section, column] = kit::columnBox(QStringLiteral("projectMembers"), { 8, 12, 8, 0 }, 8);
    column->addWidget(sectionHeading(QStringLiteral("Linked items")));
    // The flag is tested before the list, otherwise a first load would claim that nothing is
    // linked while the answer is still on its way.
    if (m_sections->membersLoading) {
        column->addWidget(placeholderBars(3));
        return section;
    }
    const QList<Group> groups = groupsOf(m_sections->members);
    if (groups.isEmpty()) {
        auto *none = kit::text(TextRole::BodyMedium,
            QStringLiteral("Nothing linked yet. Ask me in chat to add notes, check-ins, or topics to this project."),
            [] { return AppTheme::txtSecondary(); });
        none->setWordWrap(true);
        column->addWidget(none);
        return section;
    }
    for (const Group &group : groups) {
        auto *heading = kit::text(
            TextRole::LabelMedium, group.heading, [] { return AppTheme::txtTertiary(); }, 600);
        heading->setObjectName(QStringLiteral("memberGroup"));
        column->addWidget(heading);
        for (const ProjectMember &member : group.members)
            column->addWidget(
                itemCard(glyphOf(member.memberKind), member.memberName, member.role, QStringLiteral("projectMember")));
    }
    return section;
}

QWidget *ProjectDetailPage::filesSection() const
{
    auto [section, column] = kit::columnBox(QStringLiteral("projectFiles"), { 8, 12, 8, 0 }, 8);
    if (m_sections->contextLoading) {
        column->addWidget(sectionHeading(QStringLiteral("Files")));
        column->addWidget(placeholderBars(1));
        return section;
    }
    // No context and a context without files look alike: the heading is left out too, whereas the
    // members section explains its emptiness.
    if (!m_sections->context || m_sections->context->files.isEmpty())
        return section;
    column->addWidget(sectionHeading(QStringLiteral("Files")));
    for (const ProjectContextFile &file : m_sections->context->files)
        column->addWidget(itemCard(U'▤', file.name, std::nullopt, QStringLiteral("projectFile")));
    return section;
}
