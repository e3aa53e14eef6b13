/*
 * Declares the value records that carry the setup walker's state, its suggestions and its final
 * result. WalkerState holds the current substep, the progress and the research statuses; the other
 * records describe what single steps show or produce. Words from the server stay text, apart from
 * the substep kind, and small predicates interpret them by exact comparison. The member
 * initialisers are part of the reading rules, since they stand for keys that were not sent.
 */
#pragma once

#include "models/operates_candidates.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <optional>

// The records of the server-driven setup walker. Each is made only by its
// fromJson, which raises JsonShapeError when a present key holds the wrong
// JSON type (see onboarding_json.h for the rules).

enum class WalkerSubstepKind { module, research, meta };

struct WalkerProgress
{
    int completed = 0;
    int total = 0;
    static WalkerProgress fromJson(const QJsonObject &json);
};

struct WalkerCurrentSubstep
{
    QString moduleId;
    QString substepId;
    // An unknown kind also ends as meta, so this value does not prove that the server named it.
    WalkerSubstepKind kind = WalkerSubstepKind::meta;
    // The raw word; convert it with SubstepAnswerTypeX::fromWire, which throws on a word it does
    // not know.
    QString answerType = QStringLiteral("text");
    std::optional<QString> title;
    std::optional<QString> description;
    QJsonObject config;
    static WalkerCurrentSubstep fromJson(const QJsonObject &json);
};

struct ResearchPieceStatus
{
    QString status;
    std::optional<QString> source;
    std::optional<QString> content;
    // True for "COMPLETED" and "SKIPPED": no further progress is expected for the piece.
    bool isTerminal() const;
    // Answered in the question-and-answer interview.
    bool isAnsweredViaInterview() const { return source == QLatin1String("qa_interview"); }
    // Reads one value of the map in WalkerState; the piece's key stays in the map and is not
    // stored here.
    static ResearchPieceStatus fromJson(const QJsonObject &json);
};

struct WalkerState
{
    // Unset when the state names no current substep; test it before use.
    std::optional<WalkerCurrentSubstep> currentSubstep;
    WalkerProgress progress;
    // A QMap iterates in key order, not in the order the server sent.
    QMap<QString, ResearchPieceStatus> researchStatuses;
    // Starts as true, so a state that says nothing about the persona is treated as having one.
    bool personaSet = true;
    static WalkerState fromJson(const QJsonObject &json);
};

struct ConditionalConnectionGap
{
    QString provider;
    QStringList achievementTypes;
    QString rationale;
    QString mode = QStringLiteral("native");
    std::optional<QString> category;
    std::optional<QString> satisfyGroup;
    bool requested = false;
    std::optional<QString> displayName;
    // Any mode other than the exact word "assisted", the default "native" included, answers false.
    bool isAssisted() const { return mode == QLatin1String("assisted"); }
    static ConditionalConnectionGap fromJson(const QJsonObject &json);
};

struct AchievementProposalEntry
{
    QString title;
    QString type;
    double confidence = 0.0;
    QString rationale;
    static AchievementProposalEntry fromJson(const QJsonObject &json);
};

struct SubstepCandidate
{
    QString id;
    QString label;
    double confidence = 0.0;
    static SubstepCandidate fromJson(const QJsonObject &json);
};

struct SubstepGenerateResult
{
    QList<SubstepCandidate> candidates;
    QList<QJsonValue> pamperingHooks; // handed on unparsed
    std::optional<QString> summary;
    // Stays unset when no such object was read, which differs from a set of candidates that is
    // empty.
    std::optional<OperatesCandidates> operatesCandidates;
    // A result that names no source is reported under this word.
    QString source = QStringLiteral("catalog-defaults");
    bool autoSkipped = false;
    static SubstepGenerateResult fromJson(const QJsonObject &json);
};

struct WalkerCompletion
{
    // Holds only texts, one for each element of the array received.
    QStringList modulesActivated;
    int mandatesCount = 0;
    int subjectsCount = 0;
    int streamsCount = 0;
    int connectionsCount = 0;
    std::optional<QString> firstBriefingAt;
    static WalkerCompletion fromJson(const QJsonObject &json);
};

struct IdentityHintHandle
{
    QString platform;
    QString handle;
    static IdentityHintHandle fromJson(const QJsonObject &json);
};

struct IdentityHint
{
    std::optional<QString> name;
    QList<IdentityHintHandle> handles;
    std::optional<QString> website;
    std::optional<QString> roleLabel;
    // Looks at presence, not content: a name that was sent as an empty text makes the hint
    // non-empty. Each new field needs a term here.
    bool isEmpty() const { return !name && handles.isEmpty() && !website && !roleLabel; }
    // Reads the fields of the reply's "data" object.
    static IdentityHint fromJson(const QJsonObject &data);
};

struct ResearchSubstepEntry
{
    QString id;
    QString title;
    std::optional<QString> description;
    static ResearchSubstepEntry fromJson(const QJsonObject &json);
};

// The requirement has two forms: the text "required", or an object that names a group of which at
// least one must be connected. The two accessors each answer for one form, so at most one of them
// applies to an entry.
struct PersonaConnectionEntry
{
    QString provider;
    bool recommended = false;
    std::optional<QString> rationale;
    // A text or an object, as the server sent it; none for anything else.
    std::optional<QJsonValue> requirement;
    bool isRequired() const;
    // Unset for an entry outside a group; entries that return the same text belong together.
    std::optional<QString> atLeastOneOfGroup() const;
    static PersonaConnectionEntry fromJson(const QJsonObject &json);
};

struct LinkedInCompanyOption
{
    QString slug;
    QString displayName;
    bool isCompany = false;
    std::optional<QString> logoUrl;
    static LinkedInCompanyOption fromJson(const QJsonObject &json);
};

// Carries either a choice still to be made, with its options, or a target; nothing here enforces
// that the flag and the list agree.
struct LinkedInCompanyAnchor
{
    bool needsSelection = false;
    QList<LinkedInCompanyOption> options;
    std::optional<QString> target;
    static LinkedInCompanyAnchor fromJson(const QJsonObject &json);
};

struct IngestionConnectorStatus
{
    QString connector;
    QString state = QStringLiteral("not_started");
    QString label;
    // Covers both waiting and running work. A state outside "queued", "learning" and "done" is
    // neither active nor done, so !isActive() does not mean finished.
    bool isActive() const { return state == QLatin1String("queued") || state == QLatin1String("learning"); }
    bool isDone() const { return state == QLatin1String("done"); }
    static IngestionConnectorStatus fromJson(const QJsonObject &json);
};

struct ModulePickerCatalogEntry
{
    QString id;
    QString displayName;
    QString userFacingDescription;
    QString status = QStringLiteral("shipped");
    bool defaultChecked = false;
    // Starts as true, the opposite of defaultChecked: an entry that says nothing can be picked but
    // is not ticked beforehand.
    bool isUserPickable = true;
    QStringList professionFit;
    // Unset means that no list was sent, which is not the same as an empty list.
    std::optional<QStringList> cadenceOptions;
    std::optional<QString> outcomeGroup;
    bool requiresAssistedSetup = false;
    std::optional<QString> assistedCategory;
    static ModulePickerCatalogEntry fromJson(const QJsonObject &json);
};

struct ModulePickerCatalog
{
    // Owns its entries by value, so the catalog stays usable after the JSON it was read from is
    // gone.
    QList<ModulePickerCatalogEntry> entries;
    static ModulePickerCatalog fromJson(const QJsonObject &json);
};

// The completion page receives the record as its route's extra.
Q_DECLARE_METATYPE(WalkerCompletion)
