#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// What the two mentions screens show: the live view of current mentions and
// a stored press-mentions dossier. No wire form of its own: the screens fill
// it from the mentions service's maps with the readers below.

struct MentionsCounters
{
    // Mentions per kind: "casual", "quoted", "featured", "developmental".
    QMap<QString, qint64> byType;
    // Mentions per sentiment: "positive", "negative".
    QMap<QString, qint64> bySentiment;
    qint64 urgent = 0;

    static MentionsCounters fromJson(const QJsonObject &json);
    bool operator==(const MentionsCounters &) const = default;
};

struct MentionsSynthesis
{
    std::optional<QString> executiveSummary;
    std::optional<MentionsCounters> counters;
    std::optional<QDateTime> composedAt;

    // The live reply's "synthesis"; not an object gives the empty synthesis.
    static MentionsSynthesis fromLiveSynthesis(const QJsonValue &value);
    // A stored dossier's "aiAnalysis".
    static MentionsSynthesis fromReportAiAnalysis(const QJsonValue &value);
    // Neither a summary nor counters.
    bool isEmpty() const { return !executiveSummary && !counters; }
    bool operator==(const MentionsSynthesis &) const = default;
};

struct MentionRowItem
{
    QString platform;
    std::optional<QString> id;
    std::optional<QString> title;
    std::optional<QString> snippet;
    std::optional<QDateTime> createdAt;
    std::optional<QString> author;
    std::optional<QString> content;
    std::optional<QString> type;
    std::optional<qint64> relevanceScore;
    std::optional<QString> rationale;
    std::optional<QString> sentiment; // lower-cased
    std::optional<QString> sourceUrl;

    // Never throws.
    static MentionRowItem fromLiveJson(const QJsonObject &json);
    // Throws JsonShapeError for a non-text under a text key.
    static MentionRowItem fromReportJson(const QJsonObject &json);
    bool operator==(const MentionRowItem &) const = default;
};

struct MentionsReportViewModel
{
    qint64 totalMentions = 0;
    QMap<QString, qint64> platformCounts; // only counts above 0
    QList<MentionRowItem> rows;
    QString dateLabel; // empty when there is none
    std::optional<MentionsSynthesis> synthesis;
    // Set when mentions exist but no summary is written yet.
    std::optional<QString> pendingNote;

    bool operator==(const MentionsReportViewModel &) const = default;
};
