#pragma once

#include "theme/ui/elegant_popup_menu.h"

#include <QObject>
#include <QPointer>
#include <functional>

// showElegantPopup for a menu whose pick acts on `owner` (the page or dialog
// that opened it): the pick reaches onSelected only while the owner stands,
// so onSelected may use it without a guard of its own.
template<typename T>
ElegantPopupHandle showOwnedPopup(QObject *owner, QWidget *anchor, const QList<ElegantPopupItem<T>> &items,
    std::function<void(const T &)> onSelected, ElegantPopupOptions options = {})
{
    return showElegantPopup<T>(
        anchor, items,
        [alive = QPointer<QObject>(owner), onSelected = std::move(onSelected)](const T &value) {
            if (alive)
                onSelected(value);
        },
        options);
}
