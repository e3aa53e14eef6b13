// Which cards a team member sees: the permission a card id asks for, and
// the filter over a list for the own workspace, a team and no context.
#include "services/dashboard/widget_permission_filter.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// The title repeats the id, and the remaining fields keep their defaults.
HomeWidget permissionCard(const QString &id)
{
    HomeWidget card;
    card.id = id;
    card.title = id;
    return card;
}

QStringList permissionIds(const QList<HomeWidget> &cards)
{
    QStringList ids;
    for (const HomeWidget &card : cards)
        ids.append(card.id);
    return ids;
}

// The text before the first "_" is compared as a whole word and without regard to case.
// "TASKS_due" therefore gives "tasks" and matches, while "taskforce" does not.
TEST(WidgetPermissionFilter, ACardAsksForThePermissionOfItsFirstSegment)
{
    struct Case
    {
        const char *id;
        std::optional<QString> permission;
    };
    // A nullopt means the card needs no permission. A hyphen does not split, so "calendar-queue"
    // is one unknown word, and "_tasks" has an empty first segment.
    const Case cases[] = {
        { "tasks_overdue", "task_view" },
        { "task", "task_view" },
        { "TASKS_due", "task_view" },
        { "calendar_today", "calendar_view" },
        { "events_week", "calendar_view" },
        { "content_queue", "content_management" },
        { "notes_recent", "notes_management" },
        { "note", "notes_management" },
        { "analytics_engagement", "analytics_access" },
        { "stats", "analytics_access" },
        { "team_activity", "team_view" },
        { "associates_online", "team_view" },
        { "social_mentions", "social_media_view" },
        { "broadcast_next", "social_media_view" },
        { "files_recent", "files_management" },
        { "documents", "files_management" },
        // Only the text before the first "_" counts.
        { "inbox_queue_tasks", std::nullopt },
        { "taskforce", std::nullopt },
        { "calendar-queue", std::nullopt },
        { "", std::nullopt },
        { "_tasks", std::nullopt },
        { "conversations", std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(WidgetPermissionFilter::getRequiredPermission(QString::fromLatin1(c.id)), c.permission) << c.id;
}

TEST(WidgetPermissionFilter, KeepsInOrderTheCardsTheUserMaySee)
{
    // Tasks, analytics and calendar each need a permission. Inbox and goals need none, so they are
    // kept in every case below.
    const QList<HomeWidget> cards { permissionCard("tasks_overdue"), permissionCard("inbox_queue"),
        permissionCard("analytics_week"), permissionCard("calendar_today"), permissionCard("goals") };
    const QStringList all = permissionIds(cards);
    auto granting = [](QSet<QString> granted) {
        WidgetPermissionContext context;
        // The set is captured by value, since the function lives on in the returned context after
        // this call has ended.
        context.hasPermission = [granted](const QString &name) { return granted.contains(name); };
        return context;
    };
    // Nothing is granted here, so all cards being kept can only be due to hasOwnWorkspace.
    WidgetPermissionContext own = granting({});
    own.hasOwnWorkspace = true;
    // Has no permission function set. Cards that need a permission are then held back, not shown,
    // and the missing function must not be called.
    WidgetPermissionContext blind;

    struct Case
    {
        const char *name;
        std::optional<WidgetPermissionContext> context;
        QStringList kept;
    };
    // No context at all leaves the list unfiltered, unlike a context without a permission
    // function. The expected lists also fix the order, as they are compared element by element.
    const Case cases[] = {
        { "no context", std::nullopt, all },
        { "own workspace, nothing granted", own, all },
        { "team member granted nothing", granting({}), { "inbox_queue", "goals" } },
        { "team member granted some", granting({ "calendar_view", "task_view" }),
            { "tasks_overdue", "inbox_queue", "calendar_today", "goals" } },
        { "team member granted all", granting({ "calendar_view", "task_view", "analytics_access" }), all },
        { "no permission check given", blind, { "inbox_queue", "goals" } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(permissionIds(WidgetPermissionFilter::filter(cards, c.context)), c.kept) << c.name;
}

} // namespace
