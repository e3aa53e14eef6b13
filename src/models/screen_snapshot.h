#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// One described part of a screen (a dashboard tile, a list), sent with the
// first turn of a conversation so the assistant knows what the user sees.
struct ScreenSnapshotModule
{
    QString moduleId;
    QString title;
    int itemCount = 0;
    std::optional<QString> summary;
    QVariantMap envelope;

    static ScreenSnapshotModule fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

enum class ScreenIntent { AddGoal, EditGoalRestructure };

// What was on screen when a chat turn started.
struct ScreenSnapshot
{
    QString source = QStringLiteral("dashboard");
    QString capturedAt;
    QList<ScreenSnapshotModule> modules;
    std::optional<ScreenIntent> intent;
    std::optional<QString> targetEntityId;

    static ScreenSnapshot fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};
