// The tasks card: the most pressing group of tasks, overdue first, then
// blocked, drifting and upcoming.
#include "models/dashboard/home_widget.h"
#include "providers/dashboard/module_reading.h"
#include "providers/dashboard/typed_widget_providers.h"

#include <QJsonArray>
#include <QStringList>

namespace {

// Up to three sample tasks, each with its priority dot.
QString sampleTaskLines(const QJsonObject &data, const QString &key)
{
    QStringList lines;
    const QJsonArray samples = modulereading::list(data, key);
    // A shorter list ends the loop early and an empty one gives an empty string. With five samples
    // only indices 0, 1 and 2 are turned into lines, whatever the module's count says.
    for (qsizetype i = 0; i < samples.size() && i < 3; ++i) {
        const QJsonObject task = modulereading::entry(samples.at(i), "sample tasks");
        const std::optional<QString> priority = json::optString(task, QStringLiteral("priority"));
        // The match is exact and case-sensitive. An absent priority, or any word other than these
        // two, gets no dot, so the line is the bare title.
        const QString dot = priority == QStringLiteral("HIGH") ? QStringLiteral("🔴 ")
            : priority == QStringLiteral("MEDIUM")             ? QStringLiteral("🟡 ")
                                                               : QString();
        lines.append(dot + json::optString(task, QStringLiteral("title")).value_or(QStringLiteral("Untitled task")));
    }
    // The break goes between lines only, so a single sample carries no trailing newline.
    return lines.join(QLatin1Char('\n'));
}

} // namespace

std::optional<HomeWidget> typedcards::taskCard(const TypedWidgetProvider &self, const std::optional<QJsonObject> &data)
{
    if (!data)
        return std::nullopt;
    // All four counts are read before a group is chosen. An exception from any of these reads
    // therefore loses the card, even when an earlier group would have decided it.
    const qint64 overdue = jsonrules::whole(*data, QStringLiteral("overdueCount"));
    const qint64 blocked = jsonrules::whole(*data, QStringLiteral("blockedCount"));
    const qint64 stale = jsonrules::whole(*data, QStringLiteral("staleCount"));
    const qint64 upcoming = jsonrules::whole(*data, QStringLiteral("upcomingCount"));
    constexpr quint32 kRed = 0xFFC0392B;
    constexpr quint32 kBlue = 0xFF2C6ECB;

    HomeWidget card = self.baseCard(data);
    // Replaces the info type that baseCard sets, in every branch below, including the one with
    // nothing to report.
    card.type = WidgetType::alert;
    card.icon = 57808;
    card.iconAsset = QStringLiteral("assets/icons/tasks.svg");
    card.actionLabel = QStringLiteral("View Tasks");
    card.actionRoute = QStringLiteral("/tasks");
    // The first group with at least one task takes the whole card. With 2 overdue and 5 blocked
    // the subtitle is "2 tasks need attention" and the blocked ones are not mentioned. A zero or
    // negative count falls through to the next test.
    if (overdue >= 1) {
        card.title = QStringLiteral("Overdue Tasks");
        card.subtitle = QString::number(overdue) + (overdue >= 2 ? QStringLiteral(" tasks") : QStringLiteral(" task"))
            + QStringLiteral(" need attention");
        // The subtitle takes its number from the count while these lines come from a separate
        // sample list, so 12 overdue tasks show as 12 above at most three titles.
        card.description = sampleTaskLines(*data, QStringLiteral("overdueTasks"));
        card.color = kRed;
        card.priority = WidgetPriority::high;
    } else if (blocked >= 1) {
        card.title = QStringLiteral("Blocked Tasks");
        card.subtitle = QString::number(blocked) + QStringLiteral(" waiting on something");
        card.description = sampleTaskLines(*data, QStringLiteral("blockedTasks"));
        card.color = kRed;
        card.priority = WidgetPriority::high;
    } else if (stale >= 1) {
        card.title = QStringLiteral("Tasks Drifting");
        card.subtitle = QString::number(stale) + QStringLiteral(" in progress with no update in days");
        card.description = sampleTaskLines(*data, QStringLiteral("staleTasks"));
        card.color = kBlue;
        card.priority = WidgetPriority::medium;
    } else {
        card.title = QStringLiteral("Tasks");
        card.subtitle = upcoming >= 1 ? QString::number(upcoming) + QStringLiteral(" upcoming")
                                      : QStringLiteral("Nothing on your plate right now");
        card.description = QString();
        card.color = kBlue;
        // Upcoming tasks have no sample lines, so only the subtitle and the priority tell 3
        // upcoming (medium) from none (low).
        card.priority = upcoming >= 1 ? WidgetPriority::medium : WidgetPriority::low;
    }
    return card;
}
