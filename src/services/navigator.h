#pragma once

#include <QString>
#include <QVariant>

// What core code may ask of the router: go to a location (replacing the
// current one) or push one on top. The shell installs the real router; tests
// install a recording one. Nothing is installed before the window exists.
class Navigator
{
public:
    virtual ~Navigator() = default;

    virtual void go(const QString &location, const QVariant &extra = {}) = 0;
    virtual void push(const QString &location, const QVariant &extra = {}) = 0;
    virtual QString currentLocation() const = 0;
    // Whether the current page sits on another one that back returns to.
    virtual bool canPop() const { return false; }
    virtual void pop() { }

    // The installed navigator, or nullptr while no window is mounted.
    static Navigator *current();
    static void install(Navigator *navigator);
};
