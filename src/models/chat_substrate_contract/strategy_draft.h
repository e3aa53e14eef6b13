#pragma once

#include "models/wire_enum.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The assistant's plan for reaching a goal: proposed (v1, each part a
// manifest) or already created (v2, each part a committed reference). Both
// fromJson give none when a required key is missing and throw JsonShapeError
// when a present key has the wrong type (a strict object given as a list or a
// text included).

enum class SufficiencyRating { sufficient, marginal, insufficient, unknown };
template<> struct WireEnum<SufficiencyRating>
{
    static constexpr const char *name = "SufficiencyRating";
    static constexpr std::array words { WireWord { SufficiencyRating::sufficient, "sufficient" },
        WireWord { SufficiencyRating::marginal, "marginal" },
        WireWord { SufficiencyRating::insufficient, "insufficient" },
        WireWord { SufficiencyRating::unknown, "unknown" } };
};
// Exact; no match, none included, is unknown.
SufficiencyRating sufficiencyRatingFromWire(const std::optional<QString> &word);

// How often a rule runs: as asked for, and the minutes that will apply.
struct ManifestCadence
{
    QString requested;
    qint64 clampedMinutes = 0;

    static ManifestCadence fromJson(const std::optional<QJsonObject> &json);
    bool operator==(const ManifestCadence &) const = default;
};

// Whether the watched data will be enough.
struct SufficiencyAssessment
{
    SufficiencyRating rating = SufficiencyRating::unknown;
    QString note;

    static SufficiencyAssessment fromJson(const std::optional<QJsonObject> &json);
    bool operator==(const SufficiencyAssessment &) const = default;
};

struct SufficiencyHistogram
{
    qint64 sufficient = 0;
    qint64 marginal = 0;
    qint64 insufficient = 0;
    qint64 unknown = 0;

    static SufficiencyHistogram fromJson(const std::optional<QJsonObject> &json);
    bool operator==(const SufficiencyHistogram &) const = default;
};

struct ManifestSummary
{
    qint64 totalStreams = 0;
    SufficiencyHistogram sufficiencyHistogram;

    static ManifestSummary fromJson(const std::optional<QJsonObject> &json);
    bool operator==(const ManifestSummary &) const = default;
};

// One thing a rule will do when it fires.
struct ProposedActionManifest
{
    QString prose; // trimmed; never empty
    std::optional<int> relevanceScore; // 1 to 10

    static std::optional<ProposedActionManifest> fromJson(const QJsonObject &json);
    bool operator==(const ProposedActionManifest &) const = default;
};

// A standing rule the plan proposes.
struct ProposedDecisionManifest
{
    QList<ProposedActionManifest> actions;
    // Binding texts such as "keyword:…" or "subject:<proposal id>"; none when
    // the rule names nothing to watch.
    std::optional<QStringList> boundTo;
    ManifestCadence cadence;
    std::optional<QString> reasoning;

    static std::optional<ProposedDecisionManifest> fromJson(const QJsonObject &json);
    bool operator==(const ProposedDecisionManifest &) const = default;
};

// A subject the plan will watch.
struct ProposedSubjectManifest
{
    QString proposalId;
    QString proposedName;
    QString category; // e.g. "COHORT"
    std::optional<QJsonObject> identifiers; // e.g. handles per platform
    std::optional<QString> relationship;
    std::optional<QString> reasoning;

    static std::optional<ProposedSubjectManifest> fromJson(const QJsonObject &json);
    bool operator==(const ProposedSubjectManifest &) const = default;
};

// A routine the plan will start.
struct SpawnedRoutineManifest
{
    QString routineType;
    QString description;
    QString cadence;

    static std::optional<SpawnedRoutineManifest> fromJson(const QJsonObject &json);
    bool operator==(const SpawnedRoutineManifest &) const = default;
};

struct ProposedPlaybookAttachmentManifest
{
    QString proposalId;
    QString tag;
    std::optional<QString> title;

    static std::optional<ProposedPlaybookAttachmentManifest> fromJson(const QJsonObject &json);
    bool operator==(const ProposedPlaybookAttachmentManifest &) const = default;
};

// A data stream the plan will set up; read and checked, nothing kept.
struct AutoProvisionedInputStreamManifest
{
    static std::optional<AutoProvisionedInputStreamManifest> fromJson(const QJsonObject &json);
    bool operator==(const AutoProvisionedInputStreamManifest &) const = default;
};

struct StrategyDraftPayloadV1
{
    QString narrative;
    QList<ProposedDecisionManifest> decisions; // "mandates" on older servers
    std::optional<QString> goalSummary;
    QList<ProposedSubjectManifest> subjects;
    QList<SpawnedRoutineManifest> routines;

    static std::optional<StrategyDraftPayloadV1> fromJson(const QJsonObject &json);
    bool operator==(const StrategyDraftPayloadV1 &) const = default;
};

struct CommittedRoutineRef
{
    QString name;
    QString cadenceLabel;

    static std::optional<CommittedRoutineRef> fromJson(const QJsonObject &json);
    bool operator==(const CommittedRoutineRef &) const = default;
};

// An input stream the plan created.
struct CommittedStreamRef
{
    QString id;
    QString label;
    QString provider;
    std::optional<qint64> cadenceMinutes;

    static std::optional<CommittedStreamRef> fromJson(const QJsonObject &json);
    // Case-sensitive: "google_calendar" is, "Calendar" is not.
    bool isCalendar() const { return provider.contains(QLatin1String("calendar")); }
    bool operator==(const CommittedStreamRef &) const = default;
};

struct StrategyDraftPayloadV2
{
    QString proposedName;
    QString proposedNarrative;
    QList<CommittedRoutineRef> routines;
    QList<CommittedStreamRef> streams;

    static std::optional<StrategyDraftPayloadV2> fromJson(const QJsonObject &json);
    bool operator==(const StrategyDraftPayloadV2 &) const = default;
};

// The resolution payload of a draft being reworked.
struct StrategyDraftResolutionPayload
{
    std::optional<QString> refinementNote;

    static StrategyDraftResolutionPayload fromJson(const QJsonObject &json);
    bool operator==(const StrategyDraftResolutionPayload &) const = default;
};
