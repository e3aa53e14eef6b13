/*
 * Turns a list of tasks into a board of columns and keeps one list widget per column in step with
 * it. New tasks or a new dimension go through rebuild(), which has taskboard::columns() group
 * places in the task list, then reuses, makes or deletes Column widgets by key and ends in
 * applyLayout(). The column data, the column widgets and the row layout's items run in the same
 * order, so the current index is valid for all three. Tab taps come in through slideToColumn() and
 * sideways swipes through eventFilter(), and both change the page by way of showColumn().
 */
#include "pages/office/task_grid.h"

#include "pages/office/task_list_view.h"
#include "services/storage/preference_store.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_segmented_control.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/kit_tween.h"
#include "utils/task_visuals.h"

#include <QHBoxLayout>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace {

constexpr QRgb kTabAccent = 0xFFD97548;
constexpr int kTabSlideMs = 220;

// Groups the tasks under every key that `keys` returns for them, so a task with two tags stands in
// two columns. With places 0, 1, 2 tagged {a, b}, {b} and {}, the result is b with [0, 1], a with
// [0], then the rest column with [2]. Inside a column the places keep the order in which they
// came.
QList<BoardColumn> bucketColumns(const QList<Task> &tasks, const QList<qsizetype> &places,
    const std::function<QStringList(const Task &)> &keys, const QString &rest, const QString &prefix)
{
    QHash<QString, BoardTasks> buckets;
    QStringList order;
    BoardTasks left(tasks);
    for (const qsizetype at : places) {
        const QStringList of = keys(tasks.at(at));
        if (of.isEmpty())
            left.append(at);
        for (const QString &key : of) {
            auto bucket = buckets.find(key);
            if (bucket == buckets.end()) {
                order.append(key);
                // The lookup gave the end iterator here, so it is replaced by the one insert()
                // returns before the append below uses it. The new bucket shares the task list
                // implicitly, without copying its tasks.
                bucket = buckets.insert(key, BoardTasks(tasks));
            }
            bucket->append(at);
        }
    }
    // Fullest column first, equal counts by code unit. Keys are unique, so the order is fully
    // decided: counts a=2, c=5, b=2 give c, a, b whatever the order of the tasks.
    std::stable_sort(order.begin(), order.end(), [&buckets](const QString &a, const QString &b) {
        const qsizetype na = buckets.constFind(a)->size();
        const qsizetype nb = buckets.constFind(b)->size();
        if (na != nb)
            return na > nb;
        return QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    QList<BoardColumn> columns;
    // The prefix keeps real keys apart from the rest column: a tag spelled "Untagged" gets the key
    // "tag:Untagged", while the tasks without tags sit under "rest:Untagged". No colour is given,
    // so the count falls back to the secondary text colour.
    for (const QString &key : order)
        columns.append({ prefix + key, key, {}, buckets.value(key) });
    // Added after the sort, so the rest column stands last even when it is the fullest, and it is
    // left out when every task had a key.
    if (!left.isEmpty())
        columns.append({ QStringLiteral("rest:") + rest, rest, {}, left });
    return columns;
}

} // namespace

// The narrow board's tabs: each column's title and count, the current one
// in the accent.
class TaskTabStrip : public QWidget
{
public:
    explicit TaskTabStrip(std::function<void(int)> onSelect, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_onSelect(std::move(onSelect))
    {
        // A tab starts 6 px down and is 32 px high, which leaves 6 px below it as well.
        setFixedHeight(44);
    }
    // The places are worked out again even when only the current index changes, because the
    // current title is drawn heavier and so moves the tabs after it.
    void setTabs(const QList<BoardColumn> &columns, int current)
    {
        m_tabs.clear();
        for (const BoardColumn &column : columns)
            m_tabs.append({ column.title, int(column.tasks.size()) });
        m_current = current;
        placeTabs();
        update();
    }
    // In the strip's own coordinates; an index outside the tabs gives a null rectangle.
    QRect tabRect(int index) const { return m_rects.value(index); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QFont title = AppTheme::textStyle(TextRole::LabelMedium).font();
        const QFont count = AppTheme::textStyle(TextRole::LabelSmall).font();
        for (int i = 0; i < m_tabs.size() && i < m_rects.size(); ++i) {
            const bool on = i == m_current;
            // The font is shared by all turns of the loop, so its weight is set both ways each
            // time. It has to match the weight placeTabs() measured with, or the text no longer
            // fits its tab.
            title.setWeight(on ? QFont::DemiBold : QFont::Normal);
            const QString number = QString::number(m_tabs.at(i).second);
            const QRect r = m_rects.at(i);
            QColor accent = QColor::fromRgba(kTabAccent);
            QColor ground = on ? accent : AppTheme::bgSecondary();
            if (on)
                ground.setAlphaF(0.14);
            QColor edge = on ? accent : AppTheme::bdrLight();
            if (on)
                edge.setAlphaF(0.4);
            paintOutlinedRoundedRect(p, QRectF(r), ground, edge, 16);
            p.setFont(title);
            p.setPen(on ? accent : AppTheme::txtSecondary());
            const int tw = QFontMetrics(title).horizontalAdvance(m_tabs.at(i).first);
            p.drawText(QRect(r.left() + 12, r.top(), tw, r.height()), Qt::AlignVCenter, m_tabs.at(i).first);
            p.setFont(count);
            p.setPen(AppTheme::txtTertiary());
            p.drawText(QRect(r.left() + 18 + tw, r.top(), r.width(), r.height()), Qt::AlignVCenter, number);
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        for (int i = 0; i < m_rects.size(); ++i) {
            if (m_rects.at(i).contains(event->position().toPoint()) && m_onSelect)
                m_onSelect(i);
        }
    }

private:
    // Each tab as wide as its title and count, the current one's title in
    // the weight it is drawn in.
    void placeTabs()
    {
        QFont title = AppTheme::textStyle(TextRole::LabelMedium).font();
        const QFont count = AppTheme::textStyle(TextRole::LabelSmall).font();
        m_rects.clear();
        int x = 0;
        for (int i = 0; i < m_tabs.size(); ++i) {
            title.setWeight(i == m_current ? QFont::DemiBold : QFont::Normal);
            // The 30 px are 12 before the title, 6 between title and count, and 12 after the
            // count, the same offsets paintEvent() draws with. A title of 50 px and a count of 8
            // px make a tab 88 px wide, with the count at 68.
            const int w = QFontMetrics(title).horizontalAdvance(m_tabs.at(i).first)
                + QFontMetrics(count).horizontalAdvance(QString::number(m_tabs.at(i).second)) + 30;
            const QRect r(x, 6, w, 32);
            m_rects.append(r);
            // QRect::right() is the last pixel inside the rectangle, so 7 px stay free between
            // tabs: one 88 px wide at 0 has its right at 87 and the next starts at 95.
            x = r.right() + 8;
        }
    }

    std::function<void(int)> m_onSelect;
    QList<QPair<QString, int>> m_tabs;
    // One rectangle per entry of m_tabs, at the same index; only placeTabs() fills it.
    QList<QRect> m_rects;
    int m_current = 0;
};

// The narrow board's page turn after a tab tap: the column shown before
// slides out to one side as the chosen one slides in from the other, eased
// out, laid over the board while the chosen column already stands beneath.
class BoardSlide : public QWidget
{
public:
    // Starts at once and deletes itself when the tween ends, so whoever keeps a pointer to it
    // needs one that clears itself, as the board's QPointer does. Mouse events pass through to the
    // live column beneath during the slide.
    BoardSlide(QPixmap before, QPixmap after, bool forward, QWidget *over)
        : QWidget(over)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_forward(forward)
    {
        setObjectName(QStringLiteral("boardSlide"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(over->rect());
        setProperty("progress", 0.0);
        show();
        raise();
        m_tween.start(
            { 0.0, 1.0, KitMotion::duration(kTabSlideMs), KitMotion::easeOut() },
            [this](double progress) {
                m_progress = progress;
                setProperty("progress", progress);
                update();
            },
            [this] {
                hide();
                deleteLater();
            });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppTheme::bg());
        // Both pictures move by the same shift, so their edges stay joined. At a width of 400 and
        // progress 0.25 the shift is 100: going forward the old picture is at -100 and the new one
        // at 300, going back they are at 100 and -300.
        const int shift = int(std::lround(m_progress * width()));
        const int side = m_forward ? 1 : -1;
        painter.drawPixmap(-side * shift, 0, m_before);
        painter.drawPixmap(side * (width() - shift), 0, m_after);
    }

private:
    QPixmap m_before;
    QPixmap m_after;
    bool m_forward;
    KitTween m_tween;
    double m_progress = 0;
};

// One column: its header (title and count) over the painted cards, or
// "Nothing here yet." when it holds none.
struct TaskGridView::Column : QWidget
{
    // parent: the board's row, from the start. A list handed a new parent
    // (a layout adopting it) is polished anew and lays all its rows out at
    // once, so a column takes its place before it takes its tasks.
    Column(TaskGridView *board, QWidget *parent)
        : QWidget(parent)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        header = new QWidget;
        header->setObjectName(QStringLiteral("boardColumnHeader"));
        auto *line = new QHBoxLayout(header);
        line->setContentsMargins(12, 8, 12, 8);
        title = kit::text(TextRole::LabelLarge, QString(), {}, 600);
        title->setMaxLines(1);
        // The lambda holds the column and not a tone, since `tone` is still empty here and set()
        // may replace it later.
        count = kit::text(
            TextRole::LabelSmall, QString(), [this] { return tone ? tone() : AppTheme::txtSecondary(); }, 600);
        line->addWidget(title, 1);
        line->addWidget(count);
        column->addWidget(header);
        body = new QStackedLayout;
        empty = kit::text(
            TextRole::BodyMedium, QStringLiteral("Nothing here yet."), [] { return AppTheme::txtTertiary(); });
        empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        view = new TaskListView(true);
        // The order matters: set() picks the notice as index 0 and the list as index 1.
        body->addWidget(empty);
        body->addWidget(view);
        column->addLayout(body, 1);
        QObject::connect(view, &TaskListView::taskTapped, board, &TaskGridView::taskTapped);
        // A sideways swipe anywhere on the column turns the narrow board's page.
        view->viewport()->installEventFilter(board);
        empty->installEventFilter(board);
        header->installEventFilter(board);
    }
    // Fills a new column or refreshes a kept one; rebuild() calls it for both, so nothing here may
    // count on the column being empty. `members` is handed on as a pointer and stays the caller's.
    void set(const BoardColumn &data, const QList<User> *members, const std::function<QDateTime()> &clock)
    {
        key = data.key;
        setObjectName(QStringLiteral("boardColumn:") + key);
        tone = data.color;
        title->setText(data.title);
        count->setText(QString::number(data.tasks.size()));
        view->setMembers(members);
        view->setClock(clock);
        QList<TaskRow> rows;
        rows.reserve(data.tasks.size());
        for (qsizetype i = 0; i < data.tasks.size(); ++i) {
            const Task &task = data.tasks.at(i);
            TaskRow row;
            // The id names the row, not its position. A task with two tags has the same row key in
            // two columns, which is no clash because each column has its own model.
            row.key = QStringLiteral("task:") + task.id;
            row.held = data.tasks.held(i);
            row.print = TaskListModel::fingerprint(task);
            rows.append(std::move(row));
        }
        view->taskModel()->setRows(std::move(rows));
        body->setCurrentIndex(data.tasks.isEmpty() ? 0 : 1);
    }
    // The header's box is painted here, on the column behind the header widget, so it follows the
    // place the layout gave the header.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintOutlinedRoundedRect(p, QRectF(header->geometry()), AppTheme::bgSecondary(), AppTheme::bdrLight(), 10);
    }

    QString key;
    // Empty for tag, assignee and rest columns; the count's colour lambda tests for that before
    // calling it.
    std::function<QColor()> tone;
    QWidget *header = nullptr;
    ElegantLabel *title = nullptr;
    ElegantLabel *count = nullptr;
    QStackedLayout *body = nullptr;
    ElegantLabel *empty = nullptr;
    TaskListView *view = nullptr;
};

namespace taskboard {

// Uses the identity order: three tasks give the places 0, 1, 2.
QList<BoardColumn> columns(const QList<Task> &tasks, KanbanDimension dimension)
{
    QList<qsizetype> order(tasks.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    return columns(tasks, order, dimension);
}

// Every entry of `order` must be a valid index into `tasks`, as the places are used without a
// check. By status there are five columns in a fixed order, empty ones included; by tag or
// assignee a column exists only if some task falls in it.
QList<BoardColumn> columns(const QList<Task> &tasks, const QList<qsizetype> &order, KanbanDimension dimension)
{
    switch (dimension) {
    case KanbanDimension::byStatus: {
        QList<BoardColumn> columns;
        for (const QString &word : { taskrules::kPending, taskrules::kInProgress, taskrules::kBlocked,
                 taskrules::kCompleted, taskrules::kCancelled }) {
            // The tone lambda outlives this loop, so it takes its own copy of the word, not a
            // reference to the loop variable.
            BoardColumn column { word, taskrules::formatTaskStatus(word), [word] { return taskcard::statusTone(word); },
                BoardTasks(tasks) };
            for (const qsizetype at : order) {
                // Case is ignored, and a task whose status is none of the five words lands in no
                // column.
                if (tasks.at(at).status.compare(word, Qt::CaseInsensitive) == 0)
                    column.tasks.append(at);
            }
            columns.append(std::move(column));
        }
        return columns;
    }
    case KanbanDimension::byTag:
        return bucketColumns(
            tasks, order, [](const Task &task) { return task.effectiveTags; }, QStringLiteral("Untagged"),
            QStringLiteral("tag:"));
    case KanbanDimension::byAssignee:
        return bucketColumns(
            tasks, order,
            [](const Task &task) -> QStringList {
                // The name is preferred and the id is the fallback, so tasks whose assignees share
                // a name share a column. Trimming only tests for blank text; the key keeps its
                // spaces, so two names that differ by a trailing space make two columns.
                if (task.assignedToName && !task.assignedToName->trimmed().isEmpty())
                    return { *task.assignedToName };
                if (task.assignedTo && !task.assignedTo->trimmed().isEmpty())
                    return { *task.assignedTo };
                return {};
            },
            QStringLiteral("Unassigned"), QStringLiteral("who:"));
    }
    return {};
}

// These words are what setDimension() stores, so changing one makes choices saved under the old
// word unreadable, and the board then opens by status.
QString dimensionWord(KanbanDimension dimension)
{
    switch (dimension) {
    case KanbanDimension::byStatus:
        return QStringLiteral("status");
    case KanbanDimension::byTag:
        return QStringLiteral("tag");
    case KanbanDimension::byAssignee:
        return QStringLiteral("assignee");
    }
    return {};
}

// The inverse of dimensionWord(), found by trying each dimension, so the two can't drift apart.
// The match is exact; an unknown word gives nothing.
std::optional<KanbanDimension> dimensionOf(const QString &word)
{
    for (const KanbanDimension d : { KanbanDimension::byStatus, KanbanDimension::byTag, KanbanDimension::byAssignee }) {
        if (dimensionWord(d) == word)
            return d;
    }
    return std::nullopt;
}

} // namespace taskboard

TaskGridView::TaskGridView(PreferenceStore *preferences, std::function<QDateTime()> clock, QWidget *parent)
    : QWidget(parent)
    , m_preferences(preferences)
    , m_clock(std::move(clock))
{
    setObjectName(QStringLiteral("taskBoard"));
    // Read before the switcher is built, so that it starts on the stored segment. Without a store,
    // or with no usable word in it, the default stays.
    if (m_preferences) {
        if (const auto stored
            = taskboard::dimensionOf(m_preferences->getString(QString::fromLatin1(kDimensionKey)).value_or(QString())))
            m_dimension = *stored;
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 0);
    column->setSpacing(8);
    auto *switcher = new ElegantSegmentedControl<KanbanDimension>(
        { { KanbanDimension::byStatus, QStringLiteral("By status") },
            { KanbanDimension::byTag, QStringLiteral("By tag") },
            { KanbanDimension::byAssignee, QStringLiteral("By assignee") } },
        m_dimension, [this](const KanbanDimension &d) { setDimension(d); });
    switcher->setObjectName(QStringLiteral("boardDimension"));
    m_switcher = switcher;
    column->addWidget(m_switcher, 0, Qt::AlignLeft);
    m_tabs = new TaskTabStrip([this](int index) { slideToColumn(index); });
    m_tabs->setObjectName(QStringLiteral("boardTabs"));
    column->addWidget(m_tabs);
    m_area = new QStackedWidget;
    auto *empty
        = kit::text(TextRole::BodyMedium, QStringLiteral("No tasks to show."), [] { return AppTheme::txtTertiary(); });
    empty->setAlignment(Qt::AlignCenter);
    // Index 0 of the area is this notice and index 1 the scrolled row; applyLayout() chooses by
    // these numbers.
    m_area->addWidget(empty);
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_row = new QWidget;
    m_row->setAutoFillBackground(false);
    m_rowLayout = new QHBoxLayout(m_row);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(12);
    // applyLayout() takes the row's last item to be the stretch. It is there from the start
    // because a resize can come before the first tasks do.
    m_rowLayout->addStretch(1);
    m_scroll->setWidget(m_row);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_area->addWidget(m_scroll);
    column->addWidget(m_area, 1);
}

TaskGridView::~TaskGridView() = default;

void TaskGridView::setTasks(const QList<Task> &tasks, const QList<User> *members)
{
    QList<qsizetype> order(tasks.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    setTasks(tasks, std::move(order), members);
}

// The places must index this very list, so both are replaced together. The member list is kept by
// pointer and read again at each rebuild, a change of dimension included, so it must live until
// another call replaces it.
void TaskGridView::setTasks(const QList<Task> &tasks, QList<qsizetype> order, const QList<User> *members)
{
    m_tasks = tasks;
    m_order = std::move(order);
    m_members = members;
    rebuild();
}

void TaskGridView::setDimension(KanbanDimension dimension)
{
    if (dimension == m_dimension)
        return;
    // Set before the switcher is told, so a call coming back from it would meet the early return
    // above instead of rebuilding again.
    m_dimension = dimension;
    static_cast<ElegantSegmentedControl<KanbanDimension> *>(m_switcher)->setSelected(dimension);
    rebuild();
    if (m_preferences)
        m_preferences->setString(QString::fromLatin1(kDimensionKey), taskboard::dimensionWord(dimension));
}

bool TaskGridView::isWide() const
{
    // The 32 px are the layout's side margins of 16 each, so the board itself turns wide at 932
    // px, and at 931 it is still narrow.
    return width() - 32 >= kWideFrom;
}

// Changes the page without a slide; an index outside the columns is ignored, which covers an empty
// board too.
void TaskGridView::showColumn(int index)
{
    if (index < 0 || index >= m_columns.size())
        return;
    m_current = index;
    applyLayout();
}

QWidget *TaskGridView::tabStrip() const
{
    return m_tabs;
}

QRect TaskGridView::tabRect(int index) const
{
    return m_tabs->tabRect(index);
}

void TaskGridView::slideToColumn(int index)
{
    if (index < 0 || index >= m_columns.size() || index == m_current)
        return;
    QWidget *page = m_scroll->viewport();
    // No pictures are taken when there is nothing to animate: a wide board shows all columns at
    // once, motion may be cut to zero, or the page may be hidden. The column is still chosen
    // below.
    const bool animated = !isWide() && KitMotion::duration(kTabSlideMs) > 0 && page->isVisible();
    // Taken before anything changes. If an earlier slide is still running, it is part of this
    // picture, so the new slide sets out from what is on screen.
    const QPixmap before = animated ? page->grab() : QPixmap();
    // Has to be worked out before showColumn() overwrites m_current.
    const bool forward = index > m_current;
    // deleteLater() leaves the old slide alive until the event loop runs, so it is hidden now;
    // otherwise it would cover the chosen column in the second picture.
    if (m_slide) {
        m_slide->hide();
        m_slide->deleteLater();
    }
    showColumn(index);
    if (!animated)
        return;
    // The chosen column's picture as it stands once laid out.
    m_rowLayout->activate();
    m_slide = new BoardSlide(before, page->grab(), forward, page);
}

TaskListView *TaskGridView::columnView(const QString &key) const
{
    for (Column *column : m_views) {
        if (column->key == key)
            return column->view;
    }
    return nullptr;
}

void TaskGridView::rebuild()
{
    m_columns = taskboard::columns(m_tasks, m_order, m_dimension);
    // Columns are kept by key, so a moved card is one row out of one
    // column's list and one row into another's.
    QHash<QString, Column *> kept;
    for (Column *column : std::as_const(m_views))
        kept.insert(column->key, column);
    QList<Column *> views;
    for (const BoardColumn &data : std::as_const(m_columns)) {
        // take() also removes the entry, so what is left in `kept` after the loop are the columns
        // whose key is gone.
        Column *column = kept.take(data.key);
        if (!column)
            column = new Column(this, m_row);
        column->set(data, m_members, m_clock);
        views.append(column);
    }
    for (Column *gone : std::as_const(kept))
        delete gone;
    m_views = views;
    // The items taken are ours to delete (a column's item leaves its
    // widget alone); the stretch is made again below.
    while (m_rowLayout->count() > 0)
        delete m_rowLayout->takeAt(0);
    // Added in the order of m_views, so that layout item i is column i, as applyLayout() expects
    // when it sets the stretches.
    for (Column *column : std::as_const(m_views))
        m_rowLayout->addWidget(column);
    m_rowLayout->addStretch(1);
    // With the fifth column current (4) and only three left, the current one becomes 2. When no
    // columns are left the index stays as it was, and is checked again at the next rebuild.
    if (m_current >= m_columns.size() && !m_columns.isEmpty())
        m_current = int(m_columns.size()) - 1;
    applyLayout();
}

// Brings pages, tabs, widths and visibility in line with the present width and index. It keeps no
// state of its own, so rebuild(), showColumn() and resizeEvent() can call it as often as they
// like.
void TaskGridView::applyLayout()
{
    // Asks the order and not the columns, because by status there are five columns even without a
    // single task.
    m_area->setCurrentIndex(m_order.isEmpty() ? 0 : 1);
    const bool wide = isWide();
    m_tabs->setVisible(!wide && !m_order.isEmpty());
    m_tabs->setTabs(m_columns, m_current);
    m_scroll->setHorizontalScrollBarPolicy(wide ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Wide: fixed columns and the spare room after them; narrow: the one
    // column takes the width.
    m_rowLayout->setStretch(m_rowLayout->count() - 1, wide ? 1 : 0);
    for (int i = 0; i < m_views.size(); ++i) {
        Column *column = m_views.at(i);
        m_rowLayout->setStretch(i, wide ? 0 : 1);
        if (wide) {
            column->setFixedWidth(kColumnWidth);
            column->setVisible(true);
        } else {
            // setFixedWidth() set both the minimum and the maximum, so both are released here;
            // otherwise a board that was wide once would keep its column at 320 px.
            column->setMinimumWidth(0);
            column->setMaximumWidth(QWIDGETSIZE_MAX);
            column->setVisible(i == m_current);
        }
    }
}

bool TaskGridView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && !isWide() && !m_columns.isEmpty()) {
        const QPoint delta = static_cast<QWheelEvent *>(event)->angleDelta();
        // Mostly vertical strokes, and exact diagonals, fall through to the list's own scrolling.
        if (std::abs(delta.x()) > std::abs(delta.y())) {
            // A touchpad sends a swipe as many small steps: a page turns
            // once a notch's worth has gathered, one page per swipe.
            m_swipe += delta.x();
            if (std::abs(m_swipe) >= QWheelEvent::DefaultDeltasPerStep) {
                // A negative sum means the next column. Steps of -50, -50 and -30 gather to -130,
                // past the 120 of a notch, so the page goes one on and the sum restarts at 0,
                // dropping the surplus 10. The clamp below holds the first and last column in
                // place.
                const int step = m_swipe < 0 ? 1 : -1;
                m_swipe = 0;
                showColumn(std::clamp(m_current + step, 0, int(m_columns.size()) - 1));
            }
            // Taken even when no page turned yet, so the small steps of a swipe don't scroll the
            // list sideways meanwhile.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TaskGridView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The new width may cross the limit between narrow and wide, which changes the tabs, the
    // column widths and which columns are visible.
    applyLayout();
}
