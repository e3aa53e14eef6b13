// The task page's field strip: status, assignee, due date, priority and tags,
// each changed at once and shown as the server answers.
#include "pages/office/task_card_painter.h"
#include "pages/office/task_detail_page.h"
#include "pages/office/task_detail_support.h"
#include "pages/office/task_pickers.h"
#include "services/auth/auth_service.h"
#include "services/navigator.h"
#include "services/team_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_pickers.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/holder_box.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/page_frame.h"
#include "utils/detached_task.h"
#include "utils/format_utils.h"
#include "utils/path_segment.h"
#include "utils/task_visuals.h"
#include "widgets/composer/screen_context.h"

#include <QAction>
#include <QCursor>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <stdexcept>

using namespace taskdetail;

// Builds the strip from one loaded record and keeps no widget for later. A tap starts one of the
// pick or tag coroutines below through detachTask, and the new value arrives with the reload that
// follows a successful change, when the strip is built again from the new record.
QWidget *TaskDetailPage::stripSection(const TaskDetailLoad &load)
{
    const Task &task = load.task;
    auto *strip = new QWidget;
    auto *flow = new FlowLayout(strip, 16, 12);
    // Captures flow by reference, which holds because the lambda is called only before
    // stripSection returns. The name goes into the object name, so "due" gives "taskField:due".
    const auto field = [&](const QString &name, const QString &caption, QWidget *value) {
        auto *holder = column(4);
        holder->setObjectName(QStringLiteral("taskField:") + name);
        holder->layout()->addWidget(kit::text(TextRole::LabelSmall, caption, [] { return AppTheme::txtTertiary(); }));
        holder->layout()->addWidget(value);
        flow->addWidget(holder);
    };
    // A value read as text: muted in the tertiary colour at normal weight,
    // otherwise in the primary colour at medium weight.
    const auto inlineValue = [](const QString &name, const QString &text, bool muted, std::function<void()> onTap) {
        // The tap handlers outlive this function, so muted is copied into the colour callback
        // instead of being referenced.
        auto *label = kit::text(
            TextRole::BodyMedium, text, [muted] { return muted ? AppTheme::txtTertiary() : AppTheme::txtPrimary(); },
            muted ? 400 : 500);
        label->setObjectName(QStringLiteral("taskFieldText:") + name);
        auto *tap = new Tappable(label, std::move(onTap));
        tap->setObjectName(QStringLiteral("taskFieldValue:") + name);
        return tap;
    };
    // A tone chip whose tap opens its menu under it.
    const auto chip
        = [](const QString &name, const QString &text, ElegantTone tone, std::function<void(QWidget *)> onTap) {
              auto *toneChip = new ElegantToneChip(text, tone, false);
              toneChip->setObjectName(QStringLiteral("taskFieldChip:") + name);
              QWidget *holder = kit::leadingRow(toneChip, { 0, 0, 0, 0 });
              // The menu is placed against the chip itself, not the wider row that holds it. The
              // weak pointer turns a tap into nothing if the chip has been destroyed by then.
              const QPointer<QWidget> anchor(toneChip);
              auto *tap = new Tappable(holder, [anchor, onTap] {
                  if (anchor)
                      onTap(anchor);
              });
              tap->setObjectName(QStringLiteral("taskFieldValue:") + name);
              return tap;
          };
    // Gives a screen point 4 pixels under the anchor's bottom left corner: for a chip 28 high,
    // local (0, 32) mapped to global coordinates.
    const auto below = [](QWidget *anchor) { return anchor->mapToGlobal(QPoint(0, anchor->height() + 4)); };

    field(QStringLiteral("status"), QStringLiteral("Status"),
        chip(QStringLiteral("status"), taskrules::formatTaskStatus(task.status), statusChipTone(task.status),
            [this, below](QWidget *b) { detachTask(pickStatus(below(b)), this, "change a task's status"); }));
    // Stays empty when nobody is signed in. assigneeLabel then shows "Yourself" for an unassigned
    // task alone, as there is no id to compare with.
    const std::optional<QString> self
        = m_context.session.user() ? std::optional<QString>(m_context.session.user()->id) : std::nullopt;
    field(QStringLiteral("assignee"), QStringLiteral("Assigned to"),
        inlineValue(QStringLiteral("assignee"), assigneeLabel(task, self, load.members), false,
            [this] { detachTask(pickAssignee(), this, "assign a task"); }));
    // Today is taken as a local calendar date from the page's clock, so the wording follows the
    // user's own day. No text back means no date to show, which gives the muted "Not set".
    const std::optional<QString> due = taskrules::formatTaskDueDate(task.dueDate, m_context.now().toLocalTime().date());
    field(QStringLiteral("due"), QStringLiteral("Due date"),
        inlineValue(QStringLiteral("due"), due.value_or(QStringLiteral("Not set")), !due.has_value(),
            [this] { detachTask(pickDueDate(), this, "set a due date"); }));
    field(QStringLiteral("priority"), QStringLiteral("Priority"),
        chip(QStringLiteral("priority"), priorityLabel(task.priority), priorityChipTone(task.priority),
            [this, below](QWidget *b) { detachTask(pickPriority(below(b)), this, "change a task's priority"); }));

    auto *tags = new QWidget;
    auto *tagFlow = new FlowLayout(tags, 6, 6);
    // At most eight chips are built: with ten tags the last two are not drawn, and a shorter list
    // is taken whole.
    for (const QString &tag : task.effectiveTags.mid(0, 8)) {
        auto *chip = new ElegantToneChip(QStringLiteral("#") + tag, ElegantTone::Neutral, false);
        chip->setObjectName(QStringLiteral("taskTag:") + tag);
        // A tag found in effectiveTags but not in the task's own tags gets a plain chip without a
        // tap, because removeTag can take out only what task.tags holds.
        if (task.tags.contains(tag))
            tagFlow->addWidget(new Tappable(chip, [this, tag] { detachTask(removeTag(tag), this, "remove a tag"); }));
        else
            tagFlow->addWidget(chip);
    }
    // The one button serves as empty state and as add action; either caption starts addTag.
    auto *more = new CleanButton(task.effectiveTags.isEmpty() ? QStringLiteral("Not tagged") : QStringLiteral("+ tag"),
        CleanButtonVariant::Ghost, [this] { detachTask(addTag(), this, "add a tag"); });
    more->setObjectName(QStringLiteral("taskAddTag"));
    tagFlow->addWidget(more);
    field(QStringLiteral("tags"), QStringLiteral("Tags"), tags);
    return strip;
}

// Common last step for the priority, assignee, tag, title and description changes. The caller
// fills in only the fields it wants changed. Both parameters are taken by value because a
// coroutine outlives the call that started it, and a reference to a caller's temporary would
// dangle after the first suspension.
QCoro::Task<void> TaskDetailPage::saveField(TaskUpdate update, QString failure)
{
    const Task *shown = task();
    if (!shown)
        co_return;
    // The user may leave while the request runs. The guard is tested before m_context or reload()
    // is touched again, since both belong to the page.
    QPointer<TaskDetailPage> guard(this);
    TaskService service(m_context.http);
    const std::optional<Task> updated = co_await service.updateTask(shown->id, std::move(update));
    if (!guard)
        co_return;
    // The returned task serves only as the sign of success. The page then reads the record afresh,
    // so members and related tasks are renewed too, while a failure leaves the shown record as it
    // was.
    if (!updated)
        m_context.toast(ToastVariant::Error, failure);
    else
        reload();
}

// The picker works on the shown task and hands back a task only when there is a change to show;
// reloadWhenChanged waits for it and guards against the page closing meanwhile.
QCoro::Task<void> TaskDetailPage::pickStatus(QPoint globalPos)
{
    const Task *shown = task();
    if (!shown)
        co_return;
    QCoro::Task<std::optional<Task>> picking = taskpickers::pickTaskStatus(this, globalPos, *shown, m_context);
    co_await reloadWhenChanged(std::move(picking));
}

// Same path as pickStatus, but without a position, as this picker is not anchored to a chip.
QCoro::Task<void> TaskDetailPage::pickDueDate()
{
    const Task *shown = task();
    if (!shown)
        co_return;
    QCoro::Task<std::optional<Task>> picking = taskpickers::pickTaskDueDate(this, *shown, m_context);
    co_await reloadWhenChanged(std::move(picking));
}

// Unlike status and due date, the menu is built here and the change goes through saveField.
QCoro::Task<void> TaskDetailPage::pickPriority(QPoint globalPos)
{
    const Task *shown = task();
    if (!shown)
        co_return;
    // Upper-cased to match the item values: a stored "high" becomes "HIGH", marks the first item
    // as selected, and choosing that item again sends nothing.
    const QString current = shown->priority.toUpper();
    QList<ElegantPopupItem<QString>> items;
    for (const auto &[word, label] : { std::pair { "HIGH", "High priority" }, std::pair { "MEDIUM", "Medium priority" },
             std::pair { "LOW", "Low priority" } }) {
        ElegantPopupItem<QString> item { QString::fromLatin1(word), QString::fromLatin1(label) };
        item.icon = U'⚑';
        item.selected = current == item.value;
        items.append(item);
    }
    ElegantPopupOptions options;
    options.menuWidth = 200;
    QPointer<TaskDetailPage> guard(this);
    const std::optional<QString> picked = co_await chooseElegantPopupAt(this, globalPos, items, options);
    // Three ways to end without a request: the page is gone, the menu was dismissed, or the choice
    // equals the present value. The guard has to come first.
    if (!guard || !picked || *picked == current)
        co_return;
    TaskUpdate update;
    update.priority = *picked;
    const QString failureText = QStringLiteral("Could not change priority");
    co_await saveField(update, failureText);
}

// Offers "Yourself" first and then the other members, and sends the chosen id through saveField.
// An empty id stands for the user's own task, matching how assigneeLabel reads it.
QCoro::Task<void> TaskDetailPage::pickAssignee()
{
    const TaskDetailLoad *load = m_view->record();
    if (!load)
        co_return;
    const Task task = load->task;
    const std::optional<QString> self
        = m_context.session.user() ? std::optional<QString>(m_context.session.user()->id) : std::nullopt;
    const QString current = task.assignedTo.value_or(QString()).trimmed();
    // Stands in for the empty id while the sheet is open, so that the "Yourself" row carries a
    // value distinct from any blank one. It is turned back into an empty string before comparing
    // and saving.
    const QString selfMarker = QStringLiteral("__self__");
    auto *rows = column(0);
    rows->setObjectName(QStringLiteral("assigneeRows"));
    // Ticked both for a task with no assignee and for one assigned to the signed-in user's id.
    rows->layout()->addWidget(
        new AssigneeRow(QStringLiteral("Yourself"), {}, current.isEmpty() || (self && *self == current), selfMarker));
    QStringList offered;
    for (const User &member : load->members) {
        // The signed-in user is "Yourself"; a member listed twice shows once.
        if ((self && member.id == *self) || offered.contains(member.id) || member.id.isEmpty())
            continue;
        offered.append(member.id);
        // A member without a name is labelled by email. The second line is then left blank, so the
        // same address is not shown twice.
        const QString label = member.name && !member.name->isEmpty() ? *member.name : member.email;
        const QString mail = member.email.trimmed();
        rows->layout()->addWidget(
            new AssigneeRow(label, mail == label ? QString() : mail, member.id == current, member.id));
    }
    ElegantSheetOptions options;
    options.title = QStringLiteral("Assign to");
    options.scrollable = true;
    QPointer<TaskDetailPage> guard(this);
    const std::optional<QVariant> picked = co_await showElegantSheet(this, rows, options);
    if (!guard || !picked)
        co_return;
    // With current "u7", picking "Yourself" gives an empty string, which differs and is sent;
    // picking "u7" again ends at the check below.
    const QString chosen = picked->toString() == selfMarker ? QString() : picked->toString();
    if (chosen == current)
        co_return;
    TaskUpdate update;
    update.assignedTo = chosen;
    const QString failure = QStringLiteral("Could not assign");
    co_await saveField(update, failure);
}

// Takes a copy of the task's own tags before the dialog opens, because the record may be replaced
// while the user types.
QCoro::Task<void> TaskDetailPage::addTag()
{
    const Task *shown = task();
    if (!shown)
        co_return;
    const QStringList own = shown->tags;
    QPointer<TaskDetailPage> guard(this);
    const QString titleText = QStringLiteral("Add tag");
    const QString field = QStringLiteral("e.g. q3, design");
    const std::optional<QString> text = co_await askLine(titleText, field);
    if (!guard || !text)
        co_return;
    // Tags are stored trimmed and in lower case, so " Q3 " becomes "q3". Blank input and a tag
    // already present end here without a request.
    const QString tag = text->trimmed().toLower();
    if (tag.isEmpty() || own.contains(tag))
        co_return;
    TaskUpdate update;
    // The update carries the complete list, not just the addition: ["q3"] plus "design" is sent as
    // ["q3", "design"].
    update.tags = own + QStringList { tag };
    const QString failure = QStringLiteral("Could not add tag");
    co_await saveField(update, failure);
}

// Takes the tag by value, since the chip that held it may be destroyed by a reload while the
// request runs.
QCoro::Task<void> TaskDetailPage::removeTag(QString tag)
{
    const Task *shown = task();
    // The tag is looked up again in the present record, because the chip was built from an earlier
    // one and the tag may have gone since.
    if (!shown || !shown->tags.contains(tag))
        co_return;
    TaskUpdate update;
    QStringList kept = shown->tags;
    kept.removeAll(tag);
    update.tags = kept;
    const QString failure = QStringLiteral("Could not remove tag");
    co_await saveField(update, failure);
}
