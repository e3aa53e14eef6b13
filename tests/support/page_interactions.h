#pragma once

#include "async_wait.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/modal_host.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

namespace testsupport {

// A pull past the top as a wheel makes it: two notches up near the top of
// the view (a scroll area's viewport), where the kit's pull listens.
inline void wheelPastTheTop(QWidget *view)
{
    auto *area = qobject_cast<QAbstractScrollArea *>(view);
    QWidget *target = area ? area->viewport() : view;
    const QPointF at(target->width() / 2.0, 20);
    for (int turn = 0; turn < 2; ++turn) {
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(0, 0), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(target, &wheel);
    }
}

// Clicks the kit button of that name in the top modal once it shows; false
// when none came.
inline bool clickInTopModal(const QString &name)
{
    const auto button = [&name]() -> KitButtonBase * {
        QWidget *top = ModalHost::instance().topModal();
        return top ? top->findChild<KitButtonBase *>(name) : nullptr;
    };
    if (!waitUntil([&] { return button() != nullptr; }))
        return false;
    QTest::mouseClick(button(), Qt::LeftButton);
    return true;
}

// The row labels of the popup menu open under root, then a pick of the one
// labelled `pick` by the keys (the row may lie past the window's edge); the
// menu closes unpicked when no row has that label.
inline QStringList pickFromOpenMenu(QWidget *root, const QString &pick)
{
    ElegantPopupMenu *menu = nullptr;
    waitUntil([&] {
        for (auto *found : root->findChildren<ElegantPopupMenu *>())
            if (found->isVisible())
                menu = found;
        return menu != nullptr;
    });
    QStringList labels;
    if (!menu)
        return labels;
    for (int i = 0; i < menu->rowCount(); ++i)
        labels.append(menu->rowLabel(i));
    const qsizetype at = labels.indexOf(pick);
    if (at >= 0) {
        for (qsizetype i = 0; i <= at; ++i) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            menu->handleKey(&down);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        menu->handleKey(&enter);
    } else
        menu->close();
    QCoreApplication::processEvents();
    return labels;
}

} // namespace testsupport
