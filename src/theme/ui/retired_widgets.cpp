#include "theme/ui/retired_widgets.h"

#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

namespace {
bool removeFrom(QLayout *layout, QWidget *widget)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget) {
            delete layout->takeAt(i);
            return true;
        }
        if (item->layout() && removeFrom(item->layout(), widget))
            return true;
    }
    return false;
}

// Hidden at once and out of its parent, so neither the page's paint nor a
// search of its children meets it, and disabled, so no click or key that
// still reaches it acts; deleted once the event loop is back.
void hideAndDeleteLater(QWidget *widget)
{
    widget->setEnabled(false);
    widget->hide();
    if (widget->parentWidget())
        widget->setParent(nullptr);
    widget->deleteLater();
}
} // namespace

namespace RetiredWidgets {

void retire(QWidget *widget)
{
    if (!widget)
        return;
    if (QWidget *parent = widget->parentWidget(); parent && parent->layout())
        removeFrom(parent->layout(), widget);
    hideAndDeleteLater(widget);
}

void clearLayout(QLayout *layout, int keepLast)
{
    if (!layout)
        return;
    while (layout->count() > keepLast) {
        QLayoutItem *item = layout->takeAt(0);
        if (!item)
            break;
        if (QWidget *widget = item->widget())
            hideAndDeleteLater(widget);
        else if (QLayout *nested = item->layout())
            clearLayout(nested);
        delete item;
    }
}

void retireChildren(QWidget *parent)
{
    if (!parent)
        return;
    for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        retire(child);
}

void replaceScrollBody(QScrollArea *scroll, QWidget *body)
{
    QScrollBar *bar = scroll->verticalScrollBar();
    const int scrolled = bar ? bar->value() : 0;
    if (QWidget *old = scroll->takeWidget())
        hideAndDeleteLater(old);
    if (body && body->layout())
        body->layout()->activate();
    scroll->setWidget(body);
    if (bar)
        bar->setValue(scrolled);
}

} // namespace RetiredWidgets
