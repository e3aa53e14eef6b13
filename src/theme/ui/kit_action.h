#pragma once

#include <QAction>
#include <QString>
#include <functional>

namespace kit {

// An action of `owner` (a page's top-bar button or menu entry) showing
// `text`, named `name`, that runs onTriggered; it goes with its owner.
inline QAction *action(QObject *owner, const QString &text, const QString &name, std::function<void()> onTriggered)
{
    auto *made = new QAction(text, owner);
    made->setObjectName(name);
    QObject::connect(made, &QAction::triggered, owner, std::move(onTriggered));
    return made;
}

} // namespace kit
