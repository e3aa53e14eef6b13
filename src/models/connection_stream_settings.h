#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A standing rule bound to a connection's input stream.
struct BoundDecisionSummary
{
    QString id;
    QString summary;
    QString scope;

    static BoundDecisionSummary fromJson(const QJsonObject &json);
    bool operator==(const BoundDecisionSummary &) const = default;
};

// What a connected account's input stream watches and how it delivers.
// kind, webhookMode and status stay the server's words: the settings page
// compares them and sends them back as written. Texts are type-checked,
// the minute counts take any number truncated toward zero, and a value of
// another kind throws JsonShapeError.
struct ConnectionStreamSettings
{
    QString id;
    QString kind = QStringLiteral("WEBHOOK");
    QString provider;
    QString source;
    QString schemaTag;
    QString webhookMode = QStringLiteral("AGGREGATED");
    qint64 aggregationWindowMinutes = 10;
    qint64 cadenceMinutes = 60;
    QString status = QStringLiteral("ACTIVE");
    QStringList watchedSurfaces;
    bool messagingBehavior = false; // a messaging inbox handled by fixed rules
    QList<BoundDecisionSummary> boundDecisions;

    static ConnectionStreamSettings fromJson(const QJsonObject &json);

    // The fields the settings page edits; the others always carry over.
    struct Changes
    {
        std::optional<qint64> aggregationWindowMinutes;
        std::optional<qint64> cadenceMinutes;
        std::optional<QStringList> watchedSurfaces;
        std::optional<QString> webhookMode;
    };
    ConnectionStreamSettings copyWith(const Changes &changes) const;

    // Exact, case-sensitive comparisons.
    bool isWebhookKind() const;
    bool isPollKind() const;
    bool isAggregated() const;

    bool operator==(const ConnectionStreamSettings &) const = default;
};

// The outcome of attaching a dashboard widget to a stream. The reply's
// subject and widget ids are type-checked but not kept.
struct AttachedWidget
{
    QString outcome = QStringLiteral("created");

    static AttachedWidget fromJson(const QJsonObject &json);
    // "created", "attached" or "cloned": a widget the user did not have yet.
    bool isNew() const;
};
