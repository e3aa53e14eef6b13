#include "services/navigator.h"

QCoro::Task<QVariant> Navigator::pushForResult(QString location, QVariant extra)
{
    push(location, extra);
    co_return QVariant();
}

void Navigator::popWith(const QVariant &result)
{
    Q_UNUSED(result);
    pop();
}

QCoro::Task<QVariant> Navigator::pushPage(std::function<QWidget *()> build, QString location)
{
    Q_UNUSED(build);
    push(location);
    co_return QVariant();
}

void Navigator::popWhile(const std::function<bool(const QString &location)> &matches)
{
    while (canPop() && matches(currentLocation())) {
        const QString before = currentLocation();
        pop();
        // A page that asks before it leaves pops later, or not at all.
        if (currentLocation() == before)
            return;
    }
}
