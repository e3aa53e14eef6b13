/*
 * Keeps the service's status and category words as raw text and judges them by exact comparison,
 * so an unknown word is preserved and answers false.
 */
#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// One committed goal of the strategize step and its planning session.
struct StrategizeGoalEntry
{
    QString goalId;
    QString goalName;
    QString category;
    QString sessionStatus = QStringLiteral("not_started");
    std::optional<QString> conversationId;
    bool isRatified() const { return sessionStatus == QLatin1String("ratified"); }
    bool isSkipped() const { return sessionStatus == QLatin1String("skipped"); }
    bool isVigilance() const { return category == QLatin1String("VIGILANCE"); }
    // Either outcome settles the goal; "not_started", the default, is neither, so a fresh entry is
    // unresolved.
    bool isResolved() const { return isRatified() || isSkipped(); }
    static StrategizeGoalEntry fromJson(const QJsonObject &json);
};

struct StartSessionResult
{
    QString conversationId;
    static StartSessionResult fromJson(const QJsonObject &json);
};
