/*
 * Builds Qt box layouts with margins and spacing already set, on a given owner or inside a new
 * container widget. The public functions only choose between QVBoxLayout and QHBoxLayout; the
 * templates above them do the work.
 */
#include "theme/ui/laid_box.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace kit {

namespace {

// The layout installs itself on the owner, which then owns it. A widget holds one layout, so the
// owner must not have one yet.
template<typename Layout> Layout *laidOut(QWidget *owner, QMargins margins)
{
    auto *layout = new Layout(owner);
    layout->setContentsMargins(margins);
    return layout;
}

template<typename Layout> Layout *laidOut(QWidget *owner, QMargins margins, int spacing)
{
    auto *layout = laidOut<Layout>(owner, margins);
    layout->setSpacing(spacing);
    return layout;
}

// The widget has no parent: the caller must place it in a layout or delete it. Its layout goes
// with it.
template<typename Layout> LaidBox<Layout> laidBox(const QString &objectName, QMargins margins, int spacing)
{
    auto *box = new QWidget;
    if (!objectName.isEmpty())
        box->setObjectName(objectName);
    return { box, laidOut<Layout>(box, margins, spacing) };
}

} // namespace

LaidBox<QVBoxLayout> columnBox(const QString &objectName, QMargins margins, int spacing)
{
    return laidBox<QVBoxLayout>(objectName, margins, spacing);
}

LaidBox<QHBoxLayout> rowBox(const QString &objectName, QMargins margins, int spacing)
{
    return laidBox<QHBoxLayout>(objectName, margins, spacing);
}

QVBoxLayout *columnLayout(QWidget *owner, QMargins margins, int spacing)
{
    return laidOut<QVBoxLayout>(owner, margins, spacing);
}

QHBoxLayout *rowLayout(QWidget *owner, QMargins margins, int spacing)
{
    return laidOut<QHBoxLayout>(owner, margins, spacing);
}

QVBoxLayout *columnLayout(QWidget *owner, QMargins margins)
{
    return laidOut<QVBoxLayout>(owner, margins);
}

QHBoxLayout *rowLayout(QWidget *owner, QMargins margins)
{
    return laidOut<QHBoxLayout>(owner, margins);
}

} // namespace kit
