#include "widgets/proposals/restrategize.h"

#include "config/routing/location.h"
#include "services/navigator.h"
#include "services/setup_session_service.h"
#include "utils/context_utils.h"
#include "utils/scope_exit.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QWidget>

namespace {
QSet<QString> &opening()
{
    static QSet<QString> goals;
    return goals;
}
} // namespace

QString buildRestrategizeInitialPrompt(const std::optional<QString> &goalLabel)
{
    const QString label = goalLabel.value_or(QString()).trimmed();
    return label.isEmpty() ? QStringLiteral("I want to restrategize this strategy.")
                           : QStringLiteral("I want to restrategize my plan for: ") + label + QLatin1Char('.');
}

QCoro::Task<std::optional<QString>> showRestrategizeDialog(
    QWidget *context, QString goalId, std::optional<QString> existingStrategyId, std::optional<QString> goalLabel)
{
    if (opening().contains(goalId))
        co_return std::nullopt;
    opening().insert(goalId);
    const ScopeExit done([goalId] { opening().remove(goalId); });

    const QPointer<QWidget> screen(context);
    QJsonObject sessionContext { { "goalId", goalId } };
    if (existingStrategyId)
        sessionContext.insert(QStringLiteral("existingStrategyId"), *existingStrategyId);
    QString conversationId;
    try {
        SetupSessionService sessions;
        conversationId
            = co_await sessions.openSession(QStringLiteral("strategy"), QStringLiteral("restrategize"), sessionContext);
    } catch (const std::exception &error) {
        qWarning().noquote() << "[Restrategize] opening the session failed:" << error.what();
        ContextUtils::safeShowSnackBar(
            screen.data(), QStringLiteral("Couldn't start a Restrategize session — try again in a moment."));
        co_return std::nullopt;
    }
    if (!screen)
        co_return std::nullopt;
    // The id comes from the service: encoded, it stays one path segment.
    const QString route = QStringLiteral("/conversation/")
        + QString::fromLatin1(QUrl::toPercentEncoding(conversationId)) + QStringLiteral("?query=")
        + encodeQueryComponent(buildRestrategizeInitialPrompt(goalLabel));
    if (Navigator *navigator = Navigator::current())
        navigator->push(route);
    co_return conversationId;
}
