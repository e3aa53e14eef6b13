#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>

// Whatever keeps data of the signed-in account outside the preference cache
// (the widget cache boxes, the dismissed widgets ...) registers a clearer
// here; sign-out runs them all so the next account sees nothing of this one.
class AccountDataClearers
{
public:
    using Clearer = std::function<QCoro::Task<void>()>;

    // A clearer registered again under the same name replaces the first.
    static void add(const QString &name, Clearer clearer);
    static void remove(const QString &name);
    // Runs every clearer in registration order; a failing one is logged and
    // the others still run.
    static QCoro::Task<void> runAll();

    static void resetForTesting();
};
