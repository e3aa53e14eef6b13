/*
 * Lets the user set the sort order and filters of the task list in a sheet and hands the choice
 * back only on "Apply". Taps change a working copy, m_working, and rebuild then redraws the chips
 * from it, so the copy is the single source of what looks selected. show opens the sheet and waits
 * for it to close, while apply writes the copy into a result both of them hold. The member search
 * field is the one widget carried over from one rebuild to the next.
 */
#include "pages/office/task_filter_sheet.h"

#include "pages/office/task_card_painter.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/letter_avatar.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_search_field.h"
#include "theme/ui/select_chip.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

// Caps the assignee chips, not the search: with 12 matching members, 10 chips appear, followed by
// "2 more members...".
constexpr int kMembersShown = 10;

// The status chips' colours: done green, working on it blue, stuck red,
// every other word in the secondary text colour.
QColor statusColour(const QString &word)
{
    if (word == taskrules::kCompleted || word == QLatin1String("DONE"))
        return QColor::fromRgba(0xFF0F7B0F);
    if (word == taskrules::kInProgress)
        return QColor::fromRgba(0xFF0078D4);
    if (word == taskrules::kBlocked)
        return QColor::fromRgba(0xFFE53E3E);
    return AppTheme::txtSecondary();
}

// Turns a stored word into a readable label: "IN_PROGRESS" is split at the underscore into two
// pieces, each gets a capital and a lower-case rest, and the result is "In Progress".
QString wordLabel(const QString &word)
{
    QStringList pieces = QString(word).replace(u'_', u' ').split(u' ');
    for (QString &piece : pieces)
        piece = piece.left(1).toUpper() + piece.mid(1).toLower();
    return pieces.join(u' ');
}

// Keeps the list free of duplicates: removeOne reports whether the value was there, and only a
// missing value is appended. Tapping the same chip twice therefore restores the selection, though
// the value may move to the end of the list.
void toggle(QStringList &set, const QString &value)
{
    if (!set.removeOne(value))
        set.append(value);
}

} // namespace

// Orders the tags by how often the tasks carry them, most used first. If "b" occurs three times
// and "a" and "c" once each, the result is b, a, c.
QStringList availableTaskTags(const QList<Task> &tasks)
{
    QHash<QString, int> counts;
    for (const Task &task : tasks) {
        for (const QString &tag : task.effectiveTags)
            ++counts[tag];
    }
    QStringList tags = counts.keys();
    std::sort(tags.begin(), tags.end(), [&counts](const QString &a, const QString &b) {
        if (counts.value(a) != counts.value(b))
            return counts.value(a) > counts.value(b);
        // Equal counts are ordered by name. The keys come out of the hash in no fixed order, so
        // without this step tied tags could change places between calls.
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    return tags;
}

TaskFilterSheet::TaskFilterSheet(TaskFilterChoice current, QList<User> members, QStringList tags, QWidget *parent)
    : QWidget(parent)
    , m_working(std::move(current))
    , m_members(std::move(members))
    , m_tags(std::move(tags))
{
    setObjectName(QStringLiteral("taskFilterSheet"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    // Needs m_column and the three moved-in members to be in place, as it draws the first set of
    // chips from them.
    rebuild();
}

// Answers with the choice after "Apply", and with nothing when the sheet is closed in another way,
// since the shared result then stays empty.
QCoro::Task<std::optional<TaskFilterChoice>> TaskFilterSheet::show(
    QWidget *context, TaskFilterChoice current, QList<User> members, QStringList tags)
{
    auto *sheet = new TaskFilterSheet(std::move(current), std::move(members), std::move(tags));
    // The sheet is gone once it closes: "Apply" leaves its choice here.
    auto result = std::make_shared<std::optional<TaskFilterChoice>>();
    sheet->m_result = result;
    ElegantSheetOptions options;
    options.scrollable = true;
    // Suspends until the sheet has closed. From here on the sheet must not be touched, so the
    // answer is read from result, which this coroutine keeps alive itself.
    co_await showElegantSheet(context, sheet, options);
    co_return *result;
}

// A tap on the current sort flips its direction, and a tap on another one starts it ascending.
// From due date ascending, tapping "Due Date" gives descending, and tapping "Priority" after that
// gives priority ascending.
void TaskFilterSheet::chooseSort(taskrules::TaskSortOption option)
{
    if (m_working.sort == option)
        m_working.ascending = !m_working.ascending;
    else {
        m_working.sort = option;
        m_working.ascending = true;
    }
    rebuild();
}

// Statuses, like priorities and tags, can be combined, so a tap adds or removes one word and
// leaves the others. The due date and the assignee hold a single value that a tap replaces.
void TaskFilterSheet::toggleStatus(const QString &word)
{
    toggle(m_working.filters.statuses, word);
    rebuild();
}

void TaskFilterSheet::togglePriority(const QString &word)
{
    toggle(m_working.filters.priorities, word);
    rebuild();
}

void TaskFilterSheet::chooseDue(taskrules::TaskDueDateFilter filter)
{
    m_working.filters.dueDateFilter = filter;
    rebuild();
}

void TaskFilterSheet::toggleTag(const QString &tag)
{
    toggle(m_working.filters.tags, tag);
    rebuild();
}

// No id means that tasks are not narrowed by assignee, which is what "All Team Members" passes.
void TaskFilterSheet::chooseAssignee(std::optional<QString> id)
{
    m_working.filters.assigneeId = std::move(id);
    rebuild();
}

// Resets only the working copy and leaves the sheet open; the caller learns of it when "Apply" is
// tapped.
void TaskFilterSheet::clearAll()
{
    m_working = TaskFilterChoice {};
    rebuild();
}

void TaskFilterSheet::apply()
{
    // The result has to be written before the sheet closes, because closing is what lets show go
    // on and read it. Only show sets m_result, so a sheet built directly just closes.
    if (m_result)
        *m_result = m_working;
    closeModal(this, QVariant(true));
}

// Finds the query anywhere in the name, whatever the letter case: "AN" matches both "Anna" and
// "Joanna". The order of the members is kept.
QList<User> TaskFilterSheet::membersMatching(const QList<User> &members, const QString &query)
{
    // Names only: a member without a name matches only the empty query.
    const QString needle = query.toLower();
    QList<User> matching;
    for (const User &member : members) {
        if (needle.isEmpty() || member.name.value_or(QString()).toLower().contains(needle))
            matching.append(member);
    }
    return matching;
}

// Draws the whole sheet anew from m_working, m_members and m_tags. The search field is first moved
// from the old body to the sheet itself, as it would otherwise be deleted along with that body.
void TaskFilterSheet::rebuild()
{
    // Rebuilt after every tap: a handful of chips, drawn from the working copy.
    // The member search outlives the rebuild, so it keeps its text and focus.
    if (m_memberSearch)
        m_memberSearch->setParent(this);
    if (m_body)
        m_body->deleteLater();
    m_body = new QWidget;
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *head = new QHBoxLayout;
    head->addWidget(kit::text(TextRole::HeadlineSmall, QStringLiteral("Filter & Sort"), {}, 700), 1);
    if (m_working.filters.hasActiveFilters() || m_working.sort != taskrules::TaskSortOption::dueDate) {
        auto *clear = new CleanButton(QStringLiteral("Clear All"), CleanButtonVariant::Ghost, [this] { clearAll(); });
        clear->setObjectName(QStringLiteral("taskFilterClearAll"));
        clear->setLabelColor([] { return QColor::fromRgba(0xFFE53E3E); });
        head->addWidget(clear);
    }
    auto *apply = new CleanButton(QStringLiteral("Apply"), CleanButtonVariant::Primary, [this] { this->apply(); });
    apply->setObjectName(QStringLiteral("taskFilterApply"));
    head->addWidget(apply);
    column->addLayout(head);

    // Adds a caption with an empty flow of chips below it and returns the flow, which the loops
    // that follow fill. It works on the column of the current rebuild.
    const auto section = [&](const QString &caption) {
        column->addWidget(kit::text(
            TextRole::LabelSmall, caption, [] { return AppTheme::txtTertiary(); }, 600));
        auto *chips = new QWidget;
        auto *flow = new FlowLayout(chips, 8, 8);
        column->addWidget(chips);
        return flow;
    };
    // The plain chip of the sort and due date sections: filled when on, outlined when off.
    const auto chip
        = [](FlowLayout *flow, const QString &name, const QString &label, bool on, std::function<void()> onTap) {
              auto *b = new CleanButton(
                  label, on ? CleanButtonVariant::Primary : CleanButtonVariant::Outline, std::move(onTap));
              b->setObjectName(name);
              flow->addWidget(b);
          };
    // The coloured chip of the other sections. The lead chooses what stands before the label:
    // nothing, a dot, or the member's initial.
    const auto pick = [](FlowLayout *flow, const QString &name, const QString &label, bool on, QColor colour,
                          SelectChip::Lead lead, qreal tint, std::function<void()> onTap, const QString &initial = {}) {
        auto *b = new SelectChip(label, on, std::move(onTap));
        b->setColour(colour);
        b->setLook({ lead, initial, true, tint, true });
        b->setObjectName(name);
        flow->addWidget(b);
    };
    const QColor brand = QColor::fromRgba(0xFF3D4A94);

    using taskrules::TaskSortOption;
    FlowLayout *sort = section(QStringLiteral("SORT BY"));
    for (const auto &[option, label] :
        { std::pair { TaskSortOption::dueDate, "Due Date" }, std::pair { TaskSortOption::priority, "Priority" },
            std::pair { TaskSortOption::createdAt, "Created" }, std::pair { TaskSortOption::alphabetical, "A-Z" } }) {
        const bool on = m_working.sort == option;
        // Only the active sort carries an arrow, up for ascending. The object name below is made
        // from the bare label, so it stays "sort:Due Date" whichever way the arrow points.
        const QString text = QString::fromLatin1(label)
            + (on ? (m_working.ascending ? QStringLiteral(" ↑") : QStringLiteral(" ↓")) : QString());
        chip(sort, QStringLiteral("sort:") + QString::fromLatin1(label), text, on,
            [this, o = option] { chooseSort(o); });
    }
    FlowLayout *status = section(QStringLiteral("STATUS"));
    // The filter stores the raw word and only the chip's text goes through wordLabel. Each
    // callback copies its word, since it runs long after this loop has ended.
    for (const QString &word : { taskrules::kPending, taskrules::kInProgress, taskrules::kBlocked,
             taskrules::kCompleted, taskrules::kCancelled })
        pick(status, QStringLiteral("status:") + word, wordLabel(word), m_working.filters.statuses.contains(word),
            statusColour(word), SelectChip::Lead::none, 0.10, [this, word] { toggleStatus(word); });
    FlowLayout *priority = section(QStringLiteral("PRIORITY"));
    for (const QString &word : { QStringLiteral("HIGH"), QStringLiteral("MEDIUM"), QStringLiteral("LOW") })
        pick(priority, QStringLiteral("priority:") + word, word, m_working.filters.priorities.contains(word),
            taskcard::priorityColor(word), SelectChip::Lead::dot, 0.08, [this, word] { togglePriority(word); });
    using taskrules::TaskDueDateFilter;
    FlowLayout *due = section(QStringLiteral("DUE DATE"));
    for (const auto &[filter, label] :
        { std::pair { TaskDueDateFilter::all, "All" }, std::pair { TaskDueDateFilter::overdue, "Overdue" },
            std::pair { TaskDueDateFilter::today, "Today" }, std::pair { TaskDueDateFilter::thisWeek, "This Week" },
            std::pair { TaskDueDateFilter::upcoming, "Upcoming" } })
        chip(due, QStringLiteral("due:") + QString::fromLatin1(label), QString::fromLatin1(label),
            m_working.filters.dueDateFilter == filter, [this, f = filter] { chooseDue(f); });
    // Without tags the section is left out, caption included.
    if (!m_tags.isEmpty()) {
        FlowLayout *tags = section(QStringLiteral("TAGS"));
        for (const QString &tag : m_tags)
            pick(tags, QStringLiteral("tag:") + tag, tag, m_working.filters.tags.contains(tag), brand,
                SelectChip::Lead::none, 0.10, [this, tag] { toggleTag(tag); });
    }
    if (!m_members.isEmpty()) {
        column->addWidget(kit::text(
            TextRole::LabelSmall, QStringLiteral("ASSIGNEE"), [] { return AppTheme::txtTertiary(); }, 600));
        // Created once, on the first rebuild that has members, and reused afterwards. That keeps
        // the typed text and makes sure textChanged is connected a single time, so one keystroke
        // causes one rebuild.
        if (!m_memberSearch) {
            m_memberSearch = new PageSearchField(QStringLiteral("Search team members..."));
            m_memberSearch->setObjectName(QStringLiteral("taskFilterMemberSearch"));
            connect(m_memberSearch, &PageSearchField::textChanged, this, [this] { rebuild(); });
        }
        column->addWidget(m_memberSearch);
        // Changing a widget's parent hides it, so after the move at the top of this method the
        // field has to be shown again.
        m_memberSearch->show();
        auto *chips = new QWidget;
        auto *who = new FlowLayout(chips, 8, 8);
        column->addWidget(chips);
        // Lit while no assignee is set, so exactly this chip stands for the unfiltered state. It
        // ignores the search text and is offered even when no member matches.
        pick(who, QStringLiteral("assignee:all"), QStringLiteral("All Team Members"), !m_working.filters.assigneeId,
            brand, SelectChip::Lead::none, 0.10, [this] { chooseAssignee(std::nullopt); });
        const QList<User> matching = membersMatching(m_members, m_memberSearch->text());
        for (const User &member : matching.mid(0, kMembersShown)) {
            // A missing or empty name is replaced by the email, and if that is empty too the chip
            // reads "?". The initial is still taken from the name alone.
            const QString name = member.name && !member.name->isEmpty() ? *member.name : member.email;
            pick(
                who, QStringLiteral("assignee:") + member.id, name.isEmpty() ? QStringLiteral("?") : name,
                m_working.filters.assigneeId == member.id, brand, SelectChip::Lead::initial, 0.10,
                [this, id = member.id] { chooseAssignee(id); },
                LetterAvatar::letterOf(member.name.value_or(QString())));
        }
        if (matching.size() > kMembersShown)
            column->addWidget(kit::text(TextRole::LabelSmall,
                QString::number(matching.size() - kMembersShown) + QStringLiteral(" more members..."),
                [] { return AppTheme::txtTertiary(); }));
    }
    // The body is put in only when complete. Adding it to the layout also makes the sheet its
    // parent, which it had none of until now.
    m_column->addWidget(m_body);
}
