#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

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

    // Pushes the location and answers with what the pushed page hands to
    // popWith(); empty when it went any other way (a plain pop, a go).
    virtual QCoro::Task<QVariant> pushForResult(QString location, QVariant extra = {});
    // Pops the current page, handing it the result; a plain pop by default.
    virtual void popWith(const QVariant &result);
    // Pushes a page the caller builds (a wizard's next step), shown under
    // location until it is popped; answers like pushForResult. The router
    // calls build once and owns the page.
    virtual QCoro::Task<QVariant> pushPage(std::function<QWidget *()> build, QString location);
    // Pops while the current location matches and something is beneath it
    // (the steps of a wizard), asking each page's leave guard once.
    virtual void popWhile(const std::function<bool(const QString &location)> &matches);

    // The installed navigator, or nullptr while no window is mounted.
    static Navigator *current();
    static void install(Navigator *navigator);
};
