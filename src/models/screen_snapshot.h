#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>

// Why the assistant was summoned from a screen.
enum class ScreenIntent {
    addGoal, // "add_goal"
    editGoalRestructure, // "edit_goal_restructure"
};

QString toWire(ScreenIntent intent);
// Exact words only: "ADD_GOAL" is no intent.
std::optional<ScreenIntent> screenIntentFromWire(const QString &text);

// One visible block of a screen: a dashboard module, a page's list, an entity.
struct ScreenSnapshotModule
{
    QString moduleId; // dotted, such as "goals.list"
    QString title;
    qint64 itemCount = 0;
    std::optional<QString> summary;
    QJsonObject envelope; // the data shown, passed to the assistant as is
    // The envelope's keys in the order the reply held them: QJsonObject
    // sorts its keys. Empty for an envelope built here (it is sent sorted).
    QStringList envelopeOrder;

    // itemCount is cut toward zero; a non-object envelope reads as {}. A text
    // key holding another type, or a non-number itemCount, throws.
    static ScreenSnapshotModule fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const ScreenSnapshotModule &) const = default;
};

// What the user was looking at when a conversation began; sent with the first
// turn only.
struct ScreenSnapshot
{
    QString source = QStringLiteral("dashboard"); // the screen's own name
    QString capturedAt; // ISO-8601 UTC text set by the screen
    QList<ScreenSnapshotModule> modules;
    std::optional<ScreenIntent> intent;
    std::optional<QString> targetEntityId;

    // Non-object module items are skipped; a non-list "modules" reads as [].
    static ScreenSnapshot fromJson(const QJsonObject &json);
    // "intent" and "targetEntityId" only when set.
    QJsonObject toJson() const;

    bool operator==(const ScreenSnapshot &) const = default;
};

// The key order of each module's envelope in a snapshot parsed keeping key
// order, one list per module that ScreenSnapshot::fromJson keeps (a module
// without an object envelope gives an empty list).
QList<QStringList> screenSnapshotEnvelopeOrders(const nlohmann::ordered_json &snapshot);
