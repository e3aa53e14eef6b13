/*
 * Derives a keyboard focus order from the widget tree and its layouts. collect() walks the tree
 * depth first, and readingOrder() exposes its list. apply() turns that list into Qt's tab chain,
 * while move() and first() compute it afresh on each call and skip widgets that are hidden or
 * disabled at that moment.
 */
#include "theme/ui/focus_order.h"

#include <QApplication>
#include <QLayout>
#include <QSet>
#include <QWidget>

namespace {
// Descends into nested layouts in place, so their widgets keep their position among the
// neighbours; spacers are neither widget nor layout and drop out.
void layoutWidgets(const QLayout *layout, QList<QWidget *> &out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget())
            out.append(widget);
        else if (const QLayout *inner = item->layout())
            layoutWidgets(inner, out);
    }
}

void collect(QWidget *parent, QList<QWidget *> &out)
{
    QList<QWidget *> children;
    if (const QLayout *layout = parent->layout())
        layoutWidgets(layout, children);
    // Only direct children: a layout may also list widgets of other parents.
    children.removeIf([parent](QWidget *w) { return w->parentWidget() != parent; });
    // Children already listed by the layout are not added twice; the remaining ones follow in
    // child order.
    const QSet<QWidget *> placed(children.cbegin(), children.cend());
    for (QObject *object : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(object);
        if (widget && !placed.contains(widget))
            children.append(widget);
    }
    for (QWidget *child : children) {
        // Dialogs and popups are children too, but have a focus chain of their own.
        if (child->isWindow())
            continue;
        // A widget with a focus proxy passes focus on, so it is no stop itself. Its children are
        // still visited, and a parent comes before its descendants.
        if ((child->focusPolicy() & Qt::TabFocus) && !child->focusProxy())
            out.append(child);
        collect(child, out);
    }
}

bool reachable(QWidget *widget, QWidget *root)
{
    // Visibility is judged relative to root, so this also works before root itself is shown.
    return widget->isVisibleTo(root) && widget->isEnabled();
}
} // namespace

namespace FocusOrder {

QList<QWidget *> readingOrder(QWidget *root)
{
    QList<QWidget *> order;
    if (root)
        collect(root, order);
    return order;
}

void apply(QWidget *root)
{
    const QList<QWidget *> order = readingOrder(root);
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

bool move(QWidget *root, bool next)
{
    QList<QWidget *> order = readingOrder(root);
    order.removeIf([root](QWidget *w) { return !reachable(w, root); });
    if (order.isEmpty())
        return false;
    QWidget *current = QApplication::focusWidget();
    // A focused child of a reachable widget (a spin box's editor) counts as it.
    qsizetype at = -1;
    for (QWidget *w = current; w && at < 0 && w != root; w = w->parentWidget())
        at = order.indexOf(w);
    qsizetype target;
    // With no known position, next starts at the first widget and previous at the last. Otherwise
    // adding size - 1 steps back without going negative: from 0 of 4, (0 + 3) % 4 gives 3.
    if (at < 0)
        target = next ? 0 : order.size() - 1;
    else
        target = (at + (next ? 1 : order.size() - 1)) % order.size();
    order[target]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

QWidget *first(QWidget *root)
{
    for (QWidget *w : readingOrder(root)) {
        if (reachable(w, root))
            return w;
    }
    return nullptr;
}

} // namespace FocusOrder
