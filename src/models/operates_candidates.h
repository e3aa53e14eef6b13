#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The places or constituencies the assistant believes the user operates in,
// offered for tracking after a generation step. snake_case keys; a key of
// the wrong JSON type throws JsonShapeError, also for the checked ones.

struct OperatesCandidate
{
    QString name;
    std::optional<QString> canonicalId;

    static OperatesCandidate fromJson(const QJsonObject &json);
    bool operator==(const OperatesCandidate &) const = default;
};

struct OperatesCandidates
{
    QString categoryHint = QStringLiteral("OTHER");
    QString discoveryMode = QStringLiteral("DISCOVERED");
    std::optional<QString> state;
    QList<OperatesCandidate> candidates;

    static OperatesCandidates fromJson(const QJsonObject &json);
    // The user picks from a fixed list rather than from discovered names.
    bool isCanonical() const { return discoveryMode == QLatin1String("CANONICAL_PICKER"); }
    bool operator==(const OperatesCandidates &) const = default;
};
