#pragma once

#include <QObject>
#include <QVariant>
#include <QWidget>

// Objects a window has of its own (its modal host, its toast queue), found
// from any widget inside it. The owner marks the window when it is made and
// unmarks it when it goes, so a mark never outlives its owner.
namespace WindowOwned {

inline constexpr char kModalHost[] = "kitModalHost";
inline constexpr char kToastQueue[] = "kitToastQueue";

inline void attach(QWidget *window, const char *key, QObject *owner)
{
    if (window)
        window->setProperty(key, QVariant::fromValue(owner));
}

inline void detach(QWidget *window, const char *key, const QObject *owner)
{
    if (window && window->property(key).value<QObject *>() == owner)
        window->setProperty(key, QVariant());
}

// The one of the context's window, or of the window that window sits in
// (a popup's); nullptr when none has one.
template<typename T> T *find(const QWidget *context, const char *key)
{
    for (const QWidget *w = context; w; w = w->parentWidget()) {
        if (!w->isWindow())
            continue;
        if (auto *owned = qobject_cast<T *>(w->property(key).value<QObject *>()))
            return owned;
    }
    return nullptr;
}

} // namespace WindowOwned
