/*
 * Shows a column of rows that can be reordered by dragging a grip or with Alt and the arrow keys.
 * The widget does not change its own order: it emits moved(from, to), and the rows stay as they
 * were until setRows is called with a new list. In that signal "to" is a gap counted before the
 * row is taken out, the convention movedShapeIds applies to a list of ids. A drag runs from
 * beginDrag through dragTo to endDrag, driven by the event filter, with m_dragIndex set for just
 * that time.
 */
#include "widgets/dashboard/config/layout_rows.h"

#include "theme/app_theme.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"

#include <QBoxLayout>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

// Here "to" names the gap to insert into, from 0 up to the list's size for the end. Taking the
// item out shifts later gaps down by one: moving 0 to 2 in a, b, c leaves b, c and inserts at 1,
// giving b, a, c. The values from and from + 1 both leave the order as it was, and so does an
// index out of range.
QStringList movedShapeIds(QStringList ids, int from, int to)
{
    if (from < 0 || from >= ids.size() || to < 0 || to > ids.size())
        return ids;
    const QString moving = ids.takeAt(from);
    ids.insert(to > from ? to - 1 : to, moving);
    return ids;
}

namespace {

// The six-dot grip; the grab cursor tells it apart from the row.
class LayoutGrip : public QWidget
{
public:
    explicit LayoutGrip(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(20, 28);
        setCursor(Qt::OpenHandCursor);
        setToolTip(QStringLiteral("Drag to reorder"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::txtTertiary());
        for (int column = 0; column < 2; ++column)
            for (int line = 0; line < 3; ++line)
                painter.drawEllipse(QPointF(6.5 + column * 6, 8 + line * 6), 1.6, 1.6);
    }
};

} // namespace

ReorderableRows::ReorderableRows(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
}

void ReorderableRows::setRows(const QList<QWidget *> &contents)
{
    // A running drag is dropped first, as its index refers to the rows about to go.
    m_dragIndex.reset();
    for (QWidget *row : std::as_const(m_rows))
        row->deleteLater();
    m_rows.clear();
    for (QWidget *content : contents) {
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("layoutRow"));
        row->setAttribute(Qt::WA_StyledBackground);
        row->setFocusPolicy(Qt::StrongFocus);
        row->setAccessibleDescription(QStringLiteral("Alt+Up or Alt+Down moves it"));
        // The id selector keeps the border off the row's children. The colours are written into
        // the text as they are now, so a later change of theme does not reach rows already built.
        row->setStyleSheet(
            QStringLiteral("#layoutRow { background: %1; border: 1px solid %2; border-radius: 8px; }"
                           "#layoutRow:focus { border: 1px solid %3; }")
                .arg(AppTheme::bgCard().name(), AppTheme::bdrLight().name(), AppTheme::infoClr().name()));
        auto *line = kit::rowLayout(row, { 8, 6, 10, 6 }, 8);
        auto *grip = new LayoutGrip(row);
        grip->setObjectName(QStringLiteral("layoutGrip"));
        grip->installEventFilter(this);
        line->addWidget(grip);
        // The row becomes the content's owner and takes it along when deleted. Content passed in
        // again moves to its new row before the old one's deferred deletion runs.
        content->setParent(row);
        line->addWidget(content, 1, Qt::AlignVCenter);
        row->installEventFilter(this);
        m_layout->addWidget(row);
        m_rows.append(row);
    }
}

QWidget *ReorderableRows::grip(int index) const
{
    QWidget *row = m_rows.value(index);
    return row ? row->findChild<QWidget *>(QStringLiteral("layoutGrip")) : nullptr;
}

void ReorderableRows::beginDrag(int index, int y)
{
    if (index < 0 || index >= m_rows.size())
        return;
    m_dragIndex = index;
    QWidget *row = m_rows.at(index);
    // Remembers where within the row it was gripped, with y in this widget's coordinates. A row at
    // 40 pressed at 52 gives 12, so moving the pointer to 80 puts the row's top at 68 and the row
    // does not jump.
    m_grabOffset = y - row->y();
    auto *shadow = new QGraphicsDropShadowEffect(row);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 70));
    row->setGraphicsEffect(shadow);
    row->raise();
    if (QWidget *handle = grip(index))
        handle->setCursor(Qt::ClosedHandCursor);
}

void ReorderableRows::dragTo(int y)
{
    if (!m_dragIndex)
        return;
    QWidget *row = m_rows.at(*m_dragIndex);
    // Lets the row hang over either end by half its height, so that its centre can pass that of
    // the first or last row.
    const int top = std::clamp(y - m_grabOffset, -row->height() / 2, height() - row->height() / 2);
    row->move(row->x(), top);
}

// Finds the gap before the first other row whose centre lies below the dragged one's, and needs a
// drag in progress. With centres at 20, 66 and 112, row 0 dragged to 70 passes row 1 and gives 2;
// left in place it gives 1, its own lower gap.
int ReorderableRows::dropSlot() const
{
    const QWidget *dragged = m_rows.at(*m_dragIndex);
    const int centre = dragged->geometry().center().y();
    // Where the others sit in the layout, the dragged one left out.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (i == *m_dragIndex)
            continue;
        const QRect slot = m_layout->itemAt(i)->geometry();
        if (centre < slot.center().y())
            return i;
    }
    return int(m_rows.size());
}

void ReorderableRows::endDrag()
{
    if (!m_dragIndex)
        return;
    const int from = *m_dragIndex;
    // Must come before the reset, since dropSlot reads m_dragIndex, and before the layout runs,
    // which would move the row back.
    const int to = dropSlot();
    m_dragIndex.reset();
    QWidget *row = m_rows.at(from);
    row->setGraphicsEffect(nullptr);
    if (QWidget *handle = grip(from))
        handle->setCursor(Qt::OpenHandCursor);
    // The row was moved by hand without the layout knowing, so the layout is forced to put it back
    // in its slot.
    m_layout->invalidate();
    m_layout->activate();
    if (to != from && to != from + 1)
        emit moved(from, to);
}

bool ReorderableRows::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget && widget->objectName() == QLatin1String("layoutGrip")) {
        const int index = int(m_rows.indexOf(widget->parentWidget()));
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                // Positions go through global coordinates because the grip moves along with the
                // row, which would make its local ones shift during the drag.
                beginDrag(index, mapFromGlobal(mouse->globalPosition().toPoint()).y());
                return true;
            }
        } else if (event->type() == QEvent::MouseMove && isDragging()) {
            dragTo(mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPosition().toPoint()).y());
            return true;
        } else if (event->type() == QEvent::MouseButtonRelease && isDragging()) {
            endDrag();
            return true;
        }
    } else if (widget && event->type() == QEvent::KeyPress && m_rows.contains(widget)) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int index = int(m_rows.indexOf(widget));
        if (key->modifiers() & Qt::AltModifier) {
            if (key->key() == Qt::Key_Up && index > 0) {
                emit moved(index, index - 1);
                return true;
            }
            if (key->key() == Qt::Key_Down && index + 1 < m_rows.size()) {
                // Moving down by one means the gap below the next row: row 1 goes to gap 3, which
                // becomes index 2 once it is taken out. Moving up needs no such correction.
                emit moved(index, index + 2);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
