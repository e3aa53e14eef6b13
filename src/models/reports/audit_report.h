#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// One social-media audit. Every key is type-checked: a value of another JSON
// type, or a date text that does not parse, throws JsonShapeError, which the
// audit service absorbs.
struct AuditReport
{
    QString id;
    // "PENDING", "PROCESSING", "COMPLETED" or "FAILED", kept as sent.
    QString status = QStringLiteral("PENDING");
    // The dates default to the time of parsing.
    QDateTime startDate = QDateTime::currentDateTime();
    QDateTime endDate = QDateTime::currentDateTime();
    QStringList platforms;
    bool includeCompetitors = false;
    QStringList auditedUserIds; // the user's own account first
    qint64 userCount = 1;
    std::optional<QString> dashboardTeaser;
    std::optional<QString> executiveBriefing;
    std::optional<QJsonObject> aiAnalysis; // kept as sent
    std::optional<QString> errorMessage;
    QDateTime createdAt = QDateTime::currentDateTime();
    // Account id to display name, each value in its text form.
    QMap<QString, QString> auditedUsers;

    static AuditReport fromJson(const QJsonObject &json);

    bool isCompleted() const;
    // Pending counts too: the audit screens poll while either holds.
    bool isProcessing() const;
    bool isFailed() const;
    // The teaser, else the briefing, when not empty.
    std::optional<QString> displaySummary() const;
    // "3/5/2025 - 4/4/2025": month/day/year in the stored zone.
    QString dateRangeLabel() const;

    bool operator==(const AuditReport &) const = default;
};
