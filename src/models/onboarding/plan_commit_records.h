#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the plan-review pages send when they lock a plan in, and what the
// service answers. Requests leave unset optional members out; results are
// read from the reply's "data" object (missing or null takes the default,
// another JSON type raises JsonShapeError).

struct WatchPlanCommitRow
{
    std::optional<QString> candidateId;
    QString kind;
    QString identifier;
    std::optional<QString> label;
    std::optional<int> cadenceMinutes;
    QJsonObject toJson() const;
};

struct ConnectionPlanAck
{
    QStringList skippedProviders;
    QJsonObject choices;
    QJsonObject toJson() const;
};

struct RowPatchRequest
{
    QString surface;
    QString instruction;
    std::optional<QString> sheetId;
    std::optional<QString> rowKey;
    std::optional<QJsonObject> row;
    std::optional<QString> rulesRowType;
    QJsonObject toJson() const;
};

struct WatchPlanCommitResult
{
    QString committedAt;
    std::optional<QString> activatedAt;
    static WatchPlanCommitResult fromJson(const QJsonObject &data);
};

struct PlanSheetApproveResult
{
    QString approvedAt;
    static PlanSheetApproveResult fromJson(const QJsonObject &data);
};

struct CommitRulesPlanResult
{
    QString committedAt;
    static CommitRulesPlanResult fromJson(const QJsonObject &data);
};

struct ActivateFailure
{
    QString kind;
    QString id;
    QString reason;
    static ActivateFailure fromJson(const QJsonObject &json);
    bool operator==(const ActivateFailure &) const = default;
};

struct ActivateResult
{
    bool activated = false;
    QString activatedAt;
    QList<ActivateFailure> failed;
    static ActivateResult fromJson(const QJsonObject &data);
};

struct RowPatchResult
{
    QJsonObject patched;
    QJsonObject previous;
    QString summary;
    static RowPatchResult fromJson(const QJsonObject &data);
};

struct ConnectionPlanAckResult
{
    QString ackedAt;
    static ConnectionPlanAckResult fromJson(const QJsonObject &data);
};

// The brand kit acknowledgement keeps nothing of its reply.
struct BrandKitAckResult
{
};
