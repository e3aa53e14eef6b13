/*
 * Shows projects as a named, searchable list and carries out what the user picks from a row. The
 * constructor gives the list base two bundles of words and closures, and those closures later
 * fetch through ProjectsService and build a card for a project. A press on "Manage" goes through
 * openMenu to act, which asks first if needed, calls the service, shows a toast and reads the list
 * again. The menu, the question and the service calls are coroutines that can outlast the page, so
 * they hold it in a QPointer and test that after waiting.
 */
#include "pages/office/projects_page.h"

#include "models/pagination/whole_page.h"
#include "pages/office/office_pieces.h"
#include "services/documents/manuscript_editor_session.h"
#include "services/work/projects_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/page_search_field.h"
#include "utils/detached_task.h"
#include "utils/path_segment.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
namespace projects_page {

// The service object is a local of the coroutine, so it stays alive while the request is awaited.
// The client comes in as a pointer and is not owned: it has to outlive the fetch.
QCoro::Task<PaginatedResponse<Project>> fetchProjects(DioClient *http)
{
    ProjectsService projects(*http);
    QList<Project> all = co_await projects.listProjects();
    co_return pagination::wholePage<Project>(std::move(all));
}

// Given to the row menu as a plain function, so it can depend on nothing but the action. The
// switch has no default, which lets a compiler warn about an enumerator added later; remove leaves
// the switch and takes the last return, so a string comes back on all paths.
QString actionLabel(ProjectsPage::Action action)
{
    switch (action) {
    case ProjectsPage::Action::markDone:
        return QStringLiteral("Mark done");
    case ProjectsPage::Action::setAside:
        return QStringLiteral("Set aside");
    case ProjectsPage::Action::remove:
        break;
    }
    return QStringLiteral("Remove");
}

} // namespace projects_page
} // namespace

using namespace projects_page;

// spec and rows run while the base's arguments are being made, before the base or m_context
// exists. They may store the page pointer in closures but must not read through it themselves.
ProjectsPage::ProjectsPage(const PageContext &context, QWidget *parent)
    : ListPage<Project>(context, spec(this), rows(this), parent)
{
    setObjectName(QStringLiteral("projectsPage"));
    connect(resource(), &ResourceBase::changed, this, &ProjectsPage::itemsShown);
    // The connection only covers later changes, so the search field is set once here for the state
    // the page starts in.
    itemsShown();
}

// An abandoned project reads "Set aside", the same words as the menu entry that puts it there. A
// status this build doesn't know still gets a label.
QString ProjectsPage::statusLabel(ProjectStatus status)
{
    switch (status) {
    case ProjectStatus::active:
        return QStringLiteral("Active");
    case ProjectStatus::done:
        return QStringLiteral("Done");
    case ProjectStatus::abandoned:
        return QStringLiteral("Set aside");
    case ProjectStatus::unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

// Only work still going on is coloured; done, set aside and unknown projects share the neutral
// tone.
ElegantTone ProjectsPage::statusTone(ProjectStatus status)
{
    return status == ProjectStatus::active ? ElegantTone::Success : ElegantTone::Neutral;
}

// A project that is done, set aside or of unknown status can only be removed, so the two status
// changes are never offered twice.
QList<ProjectsPage::Action> ProjectsPage::actionsFor(ProjectStatus status)
{
    if (status == ProjectStatus::active)
        return { Action::markDone, Action::setAside, Action::remove };
    return { Action::remove };
}

QString ProjectsPage::formatDate(const QString &text)
{
    // English names from a fixed table, so the result does not follow the system's language.
    static const char *const months[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    // The day the value names: a day alone, or a time read as it carries
    // its zone (UTC with a designator), with no further conversion.
    QDate day = QDate::fromString(text, Qt::ISODate);
    // Tried as a time only when the text does not already give a valid day.
    if (!day.isValid()) {
        QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!time.isValid())
            time = QDateTime::fromString(text, Qt::ISODate);
        if (time.isValid() && time.timeSpec() != Qt::LocalTime)
            time = time.toUTC();
        day = time.date();
    }
    // Text that names no day, an empty one included, goes back unchanged. This also guards the
    // lookup below: an invalid date has month 0, which would index the table at -1.
    if (!day.isValid())
        return text;
    // Months count from 1 and the table from 0: "2025-03-05" has month 3, reads entry 2 and gives
    // "5 Mar 2025", with no leading zero on the day.
    return QString::number(day.day()) + u' ' + QLatin1String(months[day.month() - 1]) + u' '
        + QString::number(day.year());
}

// Used both for the row's text and for its fingerprint, so the two cannot drift apart. Empty when
// there is no target date and nothing to count.
QString ProjectsPage::detailsLine(const Project &project)
{
    QStringList parts;
    if (project.targetDate)
        parts.append(QStringLiteral("Due ") + formatDate(*project.targetDate));
    if (project.memberCounts) {
        const ProjectMemberCounts &counts = *project.memberCounts;
        // The five kinds are shown as one number: two notes and one task give "3 items", a single
        // routine "1 item". A sum of zero adds no part at all, rather than "0 items".
        const qint64 sum = counts.note + counts.routine + counts.sequence + counts.subject + counts.task;
        if (sum > 0)
            parts.append(QString::number(sum) + (sum == 1 ? QStringLiteral(" item") : QStringLiteral(" items")));
    }
    return parts.join(QStringLiteral(" · "));
}

ListPageBase::Spec ProjectsPage::spec(ProjectsPage *page)
{
    officepieces::NamedListWords words;
    words.title = QStringLiteral("Projects");
    words.searchHint = QStringLiteral("Search your projects");
    words.failureTitle = QStringLiteral("I couldn't load your projects");
    words.intro = new PageIntroCard(QStringLiteral("projects"), QStringLiteral("Projects"),
        QStringLiteral("Projects are bounded pieces of work with a clear finish line. Deliverables, launches, events. "
                       "Anything you and I are working toward together that has a done state."),
        QStringLiteral("What are"), QStringLiteral("Redesign the product page by end of August."));
    words.emptyGlyph = U'▣';
    words.emptyTitle = QStringLiteral("No projects yet");
    words.emptyBody
        = QStringLiteral("Ask me in chat to set up a project for any piece of work you want to track to completion.");
    words.emptyObject = QStringLiteral("projectsEmpty");
    // The list is looked at when the closure is called, not now, since nothing is loaded while the
    // spec is being built.
    return officepieces::namedListSpec(words, [page] { return page->items().isEmpty(); });
}

ListPage<Project>::Rows ProjectsPage::rows(ProjectsPage *page)
{
    // The client's address is taken inside the closure, at fetch time, because m_context does not
    // exist yet when rows runs.
    Rows rows = officepieces::namedRows<Project>([page] { return fetchProjects(&page->m_context.http); },
        [page](const Project &project) { return page->row(project); });
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.fingerprint = [](const Project &project) {
        // Made from what the row shows: name, status, brief, details line and whether there is a
        // studio button. Something new drawn in row() belongs here too. A project without a
        // manuscript whose only detail is three items ends in "|3 items-".
        return (project.name + u'|' + ProjectStatusX::toWire(project.status) + u'|' + project.brief.value_or(QString())
            + u'|' + detailsLine(project) + (project.hasManuscript ? u'm' : u'-'))
            .toUtf8();
    };
    return rows;
}

void ProjectsPage::itemsShown()
{
    officepieces::showSearchWhenFilled(searchField(), resource()->state(), !items().isEmpty());
}

// The handlers below capture copies of the project or its id, because the reference is only good
// for this call while a press can come much later. Widgets are added in the order they appear: the
// studio button, if there is one, then "Manage".
QWidget *ProjectsPage::row(const Project &project)
{
    auto *status = new ElegantToneChip(statusLabel(project.status), statusTone(project.status));
    status->setObjectName(QStringLiteral("projectStatus"));
    const officepieces::RowHead head = officepieces::rowHead(project.name, QStringLiteral("projectName"), 600, status);
    QWidget *body = head.body;
    QVBoxLayout *column = head.column;
    QHBoxLayout *titleLine = head.line;
    if (project.hasManuscript) {
        auto *studio = new TextActionButton(QStringLiteral("✎"), [this, project] { openStudio(project); });
        studio->setToolTip(QStringLiteral("Open studio"));
        studio->setObjectName(QStringLiteral("openStudio"));
        titleLine->addWidget(studio, 0, Qt::AlignTop);
    }
    // Made with an empty handler, since the real one needs the button's own pointer and can only
    // be set afterwards.
    auto *manage = officepieces::menuButton(QStringLiteral("Manage"), QStringLiteral("manageProject"), {});
    // The raw pointer is fine within the button's own handler; the coroutine gets a QPointer
    // because the row may be gone before the menu is answered.
    manage->setOnPressed(
        [this, project, manage] { detachTask(openMenu(project, QPointer<QWidget>(manage)), this, "a project menu"); });
    titleLine->addWidget(manage, 0, Qt::AlignTop);
    officepieces::addSummary(column, project.brief.value_or(QString()));
    const QString details = detailsLine(project);
    if (!details.isEmpty()) {
        auto *line = kit::text(TextRole::BodySmall, details, [] { return AppTheme::txtTertiary(); });
        line->setObjectName(QStringLiteral("projectDetails"));
        column->addWidget(line);
    }
    return officepieces::rowCard(body, QStringLiteral("projectRow"), 8, [this, id = project.id] {
        const std::optional<QString> location = pathsegment::location(QStringLiteral("/projects"), id);
        if (location && m_context.navigator)
            m_context.navigator->push(*location);
    });
}

// The project's id travels as a payload beside the location, which itself carries only the
// manuscript's upload id. A missing upload id is passed on as an empty string, and nothing opens
// when no location comes back.
void ProjectsPage::openStudio(const Project &project)
{
    const std::optional<QString> location = pathsegment::location(QStringLiteral("/documents/manuscript"),
        project.manuscriptFileUploadId.value_or(QString()), QStringLiteral("/editor"));
    if (!location || !m_context.navigator)
        return;
    ManuscriptOpenPayload payload;
    payload.projectId = project.id;
    m_context.navigator->push(*location, QVariant::fromValue(payload));
}

// The project is taken by value so the coroutine owns it across the wait; a reference into the
// button's handler could dangle by then.
QCoro::Task<void> ProjectsPage::openMenu(Project project, QPointer<QWidget> button)
{
    QPointer<ProjectsPage> self(this);
    QCoro::Task<std::optional<Action>> choosing
        = officepieces::chooseRowAction(std::move(button), actionsFor(project.status), &actionLabel);
    const std::optional<Action> picked = co_await std::move(choosing);
    // The page may have been closed while the menu was open, and a menu closed without a choice
    // gives no action.
    if (self && picked)
        co_await act(project, *picked);
}

QCoro::Task<void> ProjectsPage::act(Project project, Action action)
{
    QPointer<ProjectsPage> self(this);
    const QString name = officepieces::quoted(project.name);
    if (action == Action::remove) {
        const ElegantConfirmOptions ask
            = officepieces::removeQuestion(name, QStringLiteral("I'll remove this project. This cannot be undone."));
        const std::optional<bool> answer = co_await showElegantConfirm(this, ask);
        // An optional differs from true both when it holds false and when it is empty, so a
        // dismissed question counts as a no. The page is tested first.
        if (!self || answer != true)
            co_return;
    }
    try {
        ProjectsService projects(m_context.http);
        switch (action) {
        case Action::markDone:
            co_await projects.markDone(project.id);
            break;
        case Action::setAside:
            co_await projects.setAside(project.id);
            break;
        case Action::remove:
            co_await projects.deleteProject(project.id);
            break;
        }
    } catch (const std::exception &) {
        if (self)
            m_context.toast(ToastVariant::Error,
                action == Action::remove ? QStringLiteral("I couldn't remove that")
                                         : QStringLiteral("I couldn't update that"),
                QStringLiteral("Please try again."));
        // After a failure the list is left as it was and not read again.
        co_return;
    }
    // The service has already made the change; with the page gone there is just nobody to tell and
    // no list to refresh.
    if (!self)
        co_return;
    switch (action) {
    case Action::markDone:
        m_context.toast(ToastVariant::Success, QStringLiteral("Marked done"), name + QStringLiteral(" is done."));
        break;
    case Action::setAside:
        m_context.toast(ToastVariant::Success, QStringLiteral("Set aside"),
            QStringLiteral("I set ") + name + QStringLiteral(" aside. You can bring it back any time."));
        break;
    case Action::remove:
        m_context.toast(ToastVariant::Success, QStringLiteral("Removed"), QStringLiteral("I removed ") + name + u'.');
        break;
    }
    // The row is not edited in place: the new status, and with it the menu's entries, come from
    // the service's next answer.
    reload();
}
