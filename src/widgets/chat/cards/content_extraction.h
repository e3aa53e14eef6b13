#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// What a found-content message says about the item: read from its metadata,
// or, for older messages, from the bold marker lines of its text.
struct ExtractedContentData
{
    QString body;
    std::optional<QString> sourceName;
    std::optional<QString> sourceUrl;
    std::optional<QString> relevanceReason;
};

// Pure; every text gives a result.
ExtractedContentData extractContentFromText(const QString &text);

// Whether extractContentFromText finds a source or a reason in the text's
// marker lines ("**Source**: ...", "**Why This Matters**: ...").
bool hasContentMarkers(const QString &text);

// hasContentMarkers as a growing text asks it: a streamed reply is asked again on
// every revision. The rule reads each line on its own, so the answer for the
// finished lines of the text last asked about is kept, and a text that starts
// with them is read only from the first line they did not finish (which may
// have been a marker cut off at the end of the last revision). Any other text
// is read from its start.
class ContentMarkerScan
{
public:
    bool hasMarkers(const QString &text);
    // Characters the line rule read in the last call; checking that the text
    // grew is a compare of the finished lines, at memory speed.
    qsizetype lastScanned() const { return m_lastScanned; }

private:
    QString m_text; // the text last asked about (shared, not copied)
    qsizetype m_finished = 0; // its finished lines: up to and including the last line break
    bool m_found = false; // a marker among them
    qsizetype m_lastScanned = 0;
};

namespace content_card {

struct MandateRow
{
    QString title;
    std::optional<QString> reasoning;
    bool operator==(const MandateRow &) const = default;
};

enum class ScoreTone { High, Medium, Low };

// The values the card derives from its inputs; recomputed on each build.
struct Derived
{
    std::optional<QString> platform; // as given
    std::optional<QString> effectivePlatform; // given or inferred
    bool isStoryUpdate = false;
    std::optional<QString> platformIcon;
    std::optional<QString> source;
    std::optional<QString> sourceUrl;
    std::optional<double> score;
    std::optional<QString> principalSummary;
    std::optional<QString> smartBrevitySummary;
    std::optional<QString> personalSynthesis;
    std::optional<QString> tweetText;
    std::optional<QString> tweetAuthorHandle;
    QList<QString> tweetImageUrls;
    std::optional<QString> replyHandle;
    std::optional<QString> replyText;
    std::optional<QString> articleHeadline;
    std::optional<QString> videoTitle;
    std::optional<QString> videoThumbnailUrl;
    QList<MandateRow> mandateRows;
    QString dateText;

    std::optional<QString> leadText() const;
    bool hasExtendedSummary() const { return principalSummary && smartBrevitySummary; }
    bool hasWhyThisMatters() const { return personalSynthesis && (principalSummary || smartBrevitySummary); }
};

Derived derive(const QString &content, const QJsonObject &metadata, const QDateTime &createdAt);

std::optional<QString> firstMeaningfulLine(const std::optional<QString> &text);
QString scoreLabel(double score);
ScoreTone scoreTone(double score);
// "Mar 4, 2025, 3:07 PM" in the text's own offset; "" when it does not parse.
QString formatDate(const QString &isoText);

} // namespace content_card
