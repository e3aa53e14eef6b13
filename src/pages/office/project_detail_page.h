#pragma once

#include "models/work/project.h"
#include "widgets/page/detail_page.h"

#include <QPointer>
#include <functional>
#include <memory>

// What the project's own read answered: nothing for a blank id or a reply
// that is not the project, which still shows the linked items and files.
struct ProjectReading
{
    std::optional<Project> project;
};

// "/projects/:id": one project's header, the items linked to it grouped by
// kind and the files of its context pack; it only reads. The three reads
// run side by side, each section showing its own placeholder until its
// answer comes; a failed members or context read keeps what was shown, and
// of overlapping loads only the newest answers apply.
class ProjectDetailPage : public DetailPage<ProjectReading>
{
    Q_OBJECT

public:
    ProjectDetailPage(const PageContext &context, QString id, QWidget *parent = nullptr);

    struct Group
    {
        QString kind;
        QString heading;
        QList<ProjectMember> members;
    };
    // The five known kinds in their order (those present), then any other
    // kind in the order it first occurs; members keep their order.
    static QList<Group> groupsOf(const QList<ProjectMember> &members);

    bool membersLoading() const { return m_sections->membersLoading; }
    bool contextLoading() const { return m_sections->contextLoading; }

private:
    // The linked items and files beside the project: made before the page's
    // base, whose first load already fills them.
    struct Sections
    {
        quint64 load = 0;
        QList<ProjectMember> members;
        std::optional<ProjectContext> context;
        bool membersLoading = true;
        bool contextLoading = true;
        // Draws the sections again; set once the page is whole, so an answer
        // that comes while it is still being built waits for the first draw.
        std::function<void()> redraw;
    };

    ProjectDetailPage(const PageContext &context, QString id, std::shared_ptr<Sections> sections, QWidget *parent);
    static Spec spec(ProjectDetailPage *page, QString id, std::shared_ptr<Sections> sections);
    static QCoro::Task<ProjectReading> load(
        QPointer<QWidget> page, DioClient *http, QString id, std::shared_ptr<Sections> sections);
    static QCoro::Task<void> loadMembers(
        QPointer<QWidget> page, DioClient *http, QString id, std::shared_ptr<Sections> sections, quint64 load);
    static QCoro::Task<void> loadContext(
        QPointer<QWidget> page, DioClient *http, QString id, std::shared_ptr<Sections> sections, quint64 load);
    QList<KeyedColumn::Entry> sections(const ProjectReading &reading) const;
    QWidget *header(const Project &project) const;
    QWidget *membersSection() const;
    QWidget *filesSection() const;

    std::shared_ptr<Sections> m_sections;
};
