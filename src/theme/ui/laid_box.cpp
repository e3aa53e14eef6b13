#include "theme/ui/laid_box.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace kit {

namespace {

template<typename Layout> LaidBox<Layout> laidBox(const QString &objectName, QMargins margins, int spacing)
{
    auto *box = new QWidget;
    if (!objectName.isEmpty())
        box->setObjectName(objectName);
    auto *layout = new Layout(box);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return { box, layout };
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

} // namespace kit
