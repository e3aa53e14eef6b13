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
