#pragma once

#include "utils/process_wide.h"

#include <QObject>
#include <QPointer>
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

// What a kind of object a window may own shares, for T a QObject that names
// its window mark (kWindowMark) and its resets (kResetName, and kResetName
// followed by ".main" for the installed one), befriends this class for its
// default constructor and has resetForTesting(): one made for a window marks
// it until it goes; the process-wide one serves every window without one,
// unless the main window's is installed in its place.
template<typename T> class Shared
{
public:
    // The main window's while it is installed, else the process-wide one.
    static T &instance();
    // The one serving the context's window: the window's own (or that of
    // the window it sits in), else instance().
    static T &of(const QWidget *context)
    {
        if (T *own = find<T>(context, T::kWindowMark))
            return *own;
        return instance();
    }
    // nullptr, or the installed one going, hands back the process-wide one.
    static void install(T *own) { installed() = own; }

    Shared(const Shared &) = delete;
    Shared &operator=(const Shared &) = delete;

protected:
    // self is the owner itself, whose QObject is already made.
    Shared(QWidget *window, QObject *self)
        : m_marked(window)
        , m_self(self)
    {
        attach(window, T::kWindowMark, self);
    }
    Shared() = default;
    ~Shared() { detach(m_marked, T::kWindowMark, m_self); }

private:
    static QPointer<T> &installed();

    QPointer<QWidget> m_marked;
    const QObject *m_self = nullptr;
};

template<typename T> T &Shared<T>::instance()
{
    const QPointer<T> &main = installed();
    static T shared;
    static const ProcessWide::Registrar reset(T::kResetName, [] { shared.resetForTesting(); });
    return main ? *main : shared;
}

template<typename T> QPointer<T> &Shared<T>::installed()
{
    static QPointer<T> main;
    static const ProcessWide::Registrar reset(std::string(T::kResetName) + ".main", [] { main = nullptr; });
    return main;
}

} // namespace WindowOwned
