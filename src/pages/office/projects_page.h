#pragma once

#include "models/work/project.h"
#include "theme/ui/elegant/surfaces.h"
#include "widgets/page/list_page.h"

#include <QDateTime>

// "/projects": the bounded pieces of work the assistant tracks with the
// user, in the service's order, searched by name over what was loaded. A
// row opens "/projects/<id>"; its "Manage" menu marks an active project
// done or sets it aside (without asking) or removes it (after asking), and
// the list is read again after each; "Open studio" opens the manuscript of
// a project that has one.
class ProjectsPage : public ListPage<Project>
{
    Q_OBJECT

public:
    enum class Action { markDone, setAside, remove };

    explicit ProjectsPage(const PageContext &context, QWidget *parent = nullptr);

    static QString statusLabel(ProjectStatus status);
    static ElegantTone statusTone(ProjectStatus status);
    // What the row's menu offers, in order.
    static QList<Action> actionsFor(ProjectStatus status);
    // "Due 5 Mar 2025 · 3 items": the parts present, joined.
    static QString detailsLine(const Project &project);
    // An ISO-8601 day or time as "5 Mar 2025" (the value's own day), else
    // the text as sent.
    static QString formatDate(const QString &text);

    QCoro::Task<void> act(Project project, Action action);

private:
    static Spec spec(ProjectsPage *page);
    static Rows rows(ProjectsPage *page);
    QWidget *row(const Project &project);
    void itemsShown();
    void openStudio(const Project &project);
    QCoro::Task<void> openMenu(Project project, QPointer<QWidget> button);
};
