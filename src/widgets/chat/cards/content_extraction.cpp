/*
 * Turns a message's text and metadata into the values a found-item card shows. One path reads the
 * text line by line, takes marker lines out of the body and collects source, link and reason; the
 * marker tests run the same rule for a yes or no, and the incremental scanner remembers which
 * lines it has finished. The other path, derive, works on metadata that may already hold those
 * extracted values and falls back to the text for a tweet or a video title.
 */
#include "widgets/chat/cards/content_extraction.h"

#include "utils/json_reader.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace {

using RE = QRegularExpression;

constexpr QLatin1String kMarker("**");

// The cache key is the address of the pattern, not its characters, so callers pass string
// literals. The options count only when an address is first seen; a later call with other options
// gets the expression compiled before.
const RE &re(const char *pattern, RE::PatternOptions options = RE::NoPatternOption)
{
    // Compiled once per pattern: the extraction runs on every assistant message.
    static QHash<const char *, RE> cache;
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.insert(pattern, RE(QString::fromUtf8(pattern), options));
    return *it;
}

// Missing keys, values of another type and whitespace-only strings all come back unset, so a set
// result has visible text. "  Hi " gives "Hi".
std::optional<QString> nonBlank(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!value.isString())
        return std::nullopt;
    const QString trimmed = value.toString().trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

std::optional<QString> textOf(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// Null counts as absent, but an empty string or a value of the wrong type counts as present. Where
// a caller chooses between two keys, a present first key therefore keeps the second from being
// read.
bool present(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    return !value.isUndefined() && !value.isNull();
}

QString asText(const QJsonValue &value)
{
    if (value.isString() || value.isDouble() || value.isBool())
        return json::textForm(value);
    return {};
}

// The heading has to open the text and be followed by a line break. "**Tweet from @sample** (2h)",
// a blank line and "Hello" give "Hello"; a heading with nothing after it gives no value.
std::optional<QString> legacyTweetText(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QRegularExpressionMatch m = re(R"(^\*\*Tweet from @[\w_.-]+\*\*(?:\s*\([^)]*\))?\s*\n+(.+)$)",
        RE::CaseInsensitiveOption | RE::DotMatchesEverythingOption)
                                          .match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString capture = m.captured(1).trimmed();
    if (capture.isEmpty())
        return std::nullopt;
    return capture;
}

// "**" anywhere in the text: every marker line has one. It looks for single
// stars, a search that runs at memory speed, where a two-character search
// stepped through the whole text.
bool containsDoubleStar(QStringView text)
{
    // The at + 1 check keeps a star in last place from reading past the end. In "a*b**" the star
    // at 1 fails and the one at 3 succeeds.
    for (qsizetype at = text.indexOf(u'*'); at >= 0 && at + 1 < text.size(); at = text.indexOf(u'*', at + 1)) {
        if (text[at + 1] == u'*')
            return true;
    }
    return false;
}

// The marker rule over a run of whole lines of a text (the last one may be
// unfinished). A run that does not start the text is read after a line
// break: the added-item heading is cut from the very start of a text only,
// never from a later line.
bool markersIn(QStringView lines, bool startsText)
{
    if (!containsDoubleStar(lines))
        return false;
    QString text;
    text.reserve(lines.size() + 1);
    if (!startsText)
        text.append(u'\n');
    text.append(lines);
    const ExtractedContentData extracted = extractContentFromText(text);
    // A link is left out of the answer, as a bare one can end an ordinary reply.
    return extracted.sourceName.has_value() || extracted.relevanceReason.has_value();
}

} // namespace

bool hasContentMarkers(const QString &text)
{
    return markersIn(text, true);
}

// After "Hi", a line break and "**Sou", three characters are finished and the tail gives false.
// When the second line has grown to "**Source**: X", those three still match, so only the 13
// characters after them are read and the answer is true.
bool ContentMarkerScan::hasMarkers(const QString &text)
{
    // The size is compared first because first(n) needs n characters to exist. The unfinished tail
    // is not compared, so it may have changed in between.
    const bool grew
        = text.size() >= m_finished && QStringView(text).first(m_finished) == QStringView(m_text).first(m_finished);
    if (!grew) {
        m_finished = 0;
        m_found = false;
    }
    m_text = text;
    m_lastScanned = 0;
    if (m_found)
        return true;
    const QStringView rest = QStringView(text).sliced(m_finished);
    m_lastScanned = rest.size();
    const bool startsText = m_finished == 0;
    const qsizetype finished = rest.lastIndexOf(u'\n') + 1;
    if (finished > 0) {
        m_found = markersIn(rest.first(finished), startsText);
        m_finished += finished;
        if (m_found)
            return true;
    }
    // The tail's answer is returned but not stored, since its line can still grow into something
    // else. m_finished is tested again because the block above may have moved it.
    return markersIn(rest.sliced(finished), m_finished == 0);
}

// A small state machine: whyMode is on while the lines of a reason paragraph are gathered.
// "Intro", "**Source**: Daily", "**Why This Matters**: It is", "near you", a blank line and "More"
// give the source "Daily", the reason "It is near you" and a body of "Intro" and "More".
ExtractedContentData extractContentFromText(const QString &input)
{
    QString text = input;
    // Only at the very start; the pattern is anchored.
    if (text.startsWith(kMarker))
        text.replace(re(R"(\A\*\*(News Article Added|Tweet Added|YouTube Video Added)\*\*\s*\n*)"), QString());
    const QStringList lines = text.split(QLatin1Char('\n'));
    QStringList body;
    QStringList why;
    std::optional<QString> sourceName;
    std::optional<QString> sourceUrl;
    bool whyMode = false;
    const RE &source = re(R"(^\*\*Source\*\*:?\s*(.+)$)", RE::CaseInsensitiveOption);
    const RE &tweetFrom = re(R"(^\*\*Tweet from @([\w_.-]+)\*\*)", RE::CaseInsensitiveOption);
    const RE &whyLine = re(R"(^\*\*Why This Matters\*\*:?\s*(.+)$)", RE::CaseInsensitiveOption);
    const RE &context = re(R"(^\*\*Context\*\*:?\s*(.+)$)", RE::CaseInsensitiveOption);
    // The score is matched but not captured: "**Relevance**: 8/10 - Fits the plan" yields just
    // "Fits the plan".
    const RE &relevance = re(R"(^\*\*Relevance\*\*:?\s*\d+\s*/\s*10(?:\s*[-–—]\s*(.+))?$)", RE::CaseInsensitiveOption);
    const RE &urlLine = re(R"(^\*\*URL\*\*:?\s*(https?:\/\/\S+)$)", RE::CaseInsensitiveOption);
    const RE &bare = re(R"(^https?:\/\/\S+$)");

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const QString t = line.trimmed();
        // Every marker pattern starts with "**" and the bare link with
        // "http": most lines of an answer are neither and skip the matching.
        const bool marked = t.startsWith(kMarker);
        const bool web = t.startsWith(QLatin1String("http"));
        if (!marked && !web) {
            // Follows the same paragraph rule as the whyMode block further down, so the two have
            // to change together. The blank line that ends a reason is dropped from the body.
            if (whyMode) {
                if (t.isEmpty()) {
                    whyMode = false;
                    continue;
                }
                why.append(t);
                continue;
            }
            // The raw line is kept rather than the trimmed one, which preserves the indentation of
            // lists and code.
            body.append(line);
            continue;
        }
        if (QRegularExpressionMatch m = source.match(t); m.hasMatch()) {
            // A later source line replaces an earlier one, and also a handle taken from a tweet
            // heading.
            sourceName = m.captured(1).trimmed();
            whyMode = false;
            continue;
        }
        if (QRegularExpressionMatch m = tweetFrom.match(t); m.hasMatch()) {
            if (!sourceName)
                sourceName = QLatin1Char('@') + m.captured(1);
            whyMode = false;
            continue;
        }
        if (QRegularExpressionMatch m = whyLine.match(t); m.hasMatch()) {
            // Reason and context lines add to one list, so a text with both gets them joined in
            // order.
            why.append(m.captured(1).trimmed());
            whyMode = true;
            continue;
        }
        if (QRegularExpressionMatch m = context.match(t); m.hasMatch()) {
            why.append(m.captured(1).trimmed());
            whyMode = true;
            continue;
        }
        if (QRegularExpressionMatch m = relevance.match(t); m.hasMatch()) {
            const QString reason = m.captured(1).trimmed();
            // This reason is used only when nothing has been collected before it; the line leaves
            // the body either way.
            if (!reason.isEmpty() && why.isEmpty())
                why.append(reason);
            whyMode = false;
            continue;
        }
        if (whyMode) {
            if (t.isEmpty()) {
                whyMode = false;
                continue;
            }
            // A link ends the reason and falls through to the link rules below, while other bold
            // lines are read as part of the paragraph.
            if (!urlLine.match(t).hasMatch() && !bare.match(t).hasMatch()) {
                why.append(t);
                continue;
            }
            whyMode = false;
        }
        if (QRegularExpressionMatch m = urlLine.match(t); m.hasMatch()) {
            sourceUrl = m.captured(1);
            continue;
        }
        // A bare link is taken as the source only in the last two lines, which leaves room for a
        // final line break; earlier ones stay in the body. With five lines that means index 3 or
        // 4.
        if (bare.match(t).hasMatch() && i >= lines.size() - 2) {
            if (!sourceUrl)
                sourceUrl = t;
            continue;
        }
        body.append(line);
    }
    while (!body.isEmpty() && body.last().trimmed().isEmpty())
        body.removeLast();
    ExtractedContentData result;
    result.body = body.join(QLatin1Char('\n')).trimmed();
    result.sourceName = sourceName;
    result.sourceUrl = sourceUrl;
    if (!why.isEmpty())
        result.relevanceReason = why.join(QLatin1Char(' '));
    return result;
}

namespace content_card {

// The order matters to the card: personalSynthesis leads only when both summaries are missing, and
// hasWhyThisMatters is then false, so the same text is not shown twice.
std::optional<QString> Derived::leadText() const
{
    if (principalSummary)
        return principalSummary;
    if (smartBrevitySummary)
        return smartBrevitySummary;
    return personalSynthesis;
}

std::optional<QString> firstMeaningfulLine(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    for (const QString &raw : text->split(QLatin1Char('\n'))) {
        QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        // The patterns are anchored, so the order counts: "## **Video: Launch day**" loses the
        // hashes, then the stars, and only then does "Video:" stand at the start to be removed,
        // leaving "Launch day". A line that ends up empty passes the search on to the next.
        line.remove(re(R"(^#+\s*)"));
        line.remove(re(R"(^\*\*)"));
        line.remove(re(R"(\*\*$)"));
        line.remove(re(R"(^(Article|Video|News)\s*:\s*)", RE::CaseInsensitiveOption));
        if (!line.isEmpty())
            return line;
    }
    return std::nullopt;
}

// A whole score drops its decimal: 8 gives "8 / 10", while 7.46 gives "7.5 / 10".
QString scoreLabel(double score)
{
    if (score == std::floor(score))
        return QString::number(qint64(score)) + QStringLiteral(" / 10");
    return QString::number(score, 'f', 1) + QStringLiteral(" / 10");
}

// Both limits are inclusive and the unrounded score decides, so 7.96 is Medium even though its
// label reads "8.0 / 10".
ScoreTone scoreTone(double score)
{
    if (score >= 8)
        return ScoreTone::High;
    if (score >= 5)
        return ScoreTone::Medium;
    return ScoreTone::Low;
}

QString formatDate(const QString &isoText)
{
    static const char *kMonths[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    QDateTime parsed = QDateTime::fromString(isoText.trimmed(), Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(isoText.trimmed(), Qt::ISODate);
    if (!parsed.isValid())
        return {};
    // Shown in the offset the text carries: no conversion to local time.
    const QDate date = parsed.date();
    const QTime time = parsed.time();
    // Hours 0 and 12 both show as 12: 00:05 becomes "12:05 AM" and 15:07 becomes "3:07 PM".
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1 %2, %3, %4:%5 %6")
        .arg(QLatin1String(kMonths[date.month() - 1]))
        .arg(date.day())
        .arg(date.year())
        .arg(hour12)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

Derived derive(const QString &content, const QJsonObject &m, const QDateTime &createdAt)
{
    Derived d;
    if (present(m, QStringLiteral("platform")))
        d.platform = textOf(m, QStringLiteral("platform"));
    else
        d.platform = textOf(m, QStringLiteral("consolidatedFrom"));
    if (d.platform) {
        d.effectivePlatform = d.platform;
    } else if (present(m, QStringLiteral("tweet")) || present(m, QStringLiteral("tweetText"))
        || present(m, QStringLiteral("tweetAuthorHandle")) || present(m, QStringLiteral("tweet_author_username"))) {
        d.effectivePlatform = QStringLiteral("tweet");
    } else if (present(m, QStringLiteral("videoTitle")) || present(m, QStringLiteral("videoThumbnailUrl"))) {
        d.effectivePlatform = QStringLiteral("youtube");
    }
    static const QStringList kStory { QStringLiteral("tweet"), QStringLiteral("news"), QStringLiteral("youtube"),
        QStringLiteral("linkedin") };
    // Decides what the card body is: a source zone for these four platforms, the message text for
    // all others.
    d.isStoryUpdate = d.effectivePlatform && kStory.contains(*d.effectivePlatform);
    // Tests the given platform, not the inferred one, so an inferred tweet gets its source zone
    // but no icon.
    if (d.platform && kStory.contains(*d.platform)) {
        static const QHash<QString, QString> kIcons { { QStringLiteral("news"),
                                                          QStringLiteral("assets/icons/news.svg") },
            { QStringLiteral("tweet"), QStringLiteral("assets/icons/x.svg") },
            { QStringLiteral("youtube"), QStringLiteral("assets/icons/youtube.svg") },
            { QStringLiteral("linkedin"), QStringLiteral("assets/icons/linkedin.svg") } };
        d.platformIcon = kIcons.value(*d.platform);
    }
    d.source = textOf(m, QStringLiteral("sourceName"));
    d.sourceUrl = textOf(m, QStringLiteral("sourceUrl"));
    const QJsonValue score = m.value(QStringLiteral("relevanceScore"));
    if (score.isDouble()) {
        d.score = score.toDouble();
    } else if (score.isString()) {
        bool ok = false;
        const double parsed = score.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(parsed))
            d.score = parsed;
    }
    d.principalSummary = nonBlank(m, QStringLiteral("principalSummary"));
    d.smartBrevitySummary = nonBlank(m, QStringLiteral("smartBrevitySummary"));
    d.personalSynthesis = nonBlank(m, QStringLiteral("personalSynthesis"));
    // relevanceReason is the key under which cardMetadata passes on a reason found in the text.
    if (!d.personalSynthesis)
        d.personalSynthesis = nonBlank(m, QStringLiteral("relevanceReason"));

    d.tweetText = nonBlank(m, QStringLiteral("tweetText"));
    // Sources in falling order: the flat key, the nested text, the nested story, then the heading
    // form in the content.
    if (!d.tweetText && m.value(QStringLiteral("tweet")).isObject()) {
        const QJsonObject tweet = m.value(QStringLiteral("tweet")).toObject();
        d.tweetText = nonBlank(tweet, QStringLiteral("text"));
        if (!d.tweetText)
            d.tweetText = nonBlank(tweet, QStringLiteral("story"));
    }
    if (!d.tweetText)
        d.tweetText = legacyTweetText(content);
    const QString handleKey = present(m, QStringLiteral("tweetAuthorHandle")) ? QStringLiteral("tweetAuthorHandle")
                                                                              : QStringLiteral("tweet_author_username");
    if (std::optional<QString> handle = nonBlank(m, handleKey))
        d.tweetAuthorHandle = handle->startsWith(QLatin1Char('@')) ? *handle : QLatin1Char('@') + *handle;
    for (const QJsonValue &item : m.value(QStringLiteral("mediaItems")).toArray()) {
        if (!item.isObject())
            continue;
        const QJsonObject media = item.toObject();
        if (asText(media.value(QStringLiteral("type"))).toUpper() != QLatin1String("IMAGE"))
            continue;
        const QString url = asText(media.value(QStringLiteral("url")));
        if (!url.isEmpty())
            d.tweetImageUrls.append(url);
    }
    if (m.value(QStringLiteral("replyContext")).isObject()) {
        const QJsonObject reply = m.value(QStringLiteral("replyContext")).toObject();
        QString handle;
        for (const char *key : { "authorHandle", "author_handle", "author" }) {
            if (present(reply, QString::fromLatin1(key))) {
                handle = asText(reply.value(QString::fromLatin1(key)));
                break;
            }
        }
        const QString text = present(reply, QStringLiteral("text")) ? asText(reply.value(QStringLiteral("text")))
                                                                    : asText(reply.value(QStringLiteral("body")));
        // A handle is kept only together with a text, because the card draws its reply box for the
        // text.
        if (!text.trimmed().isEmpty()) {
            d.replyText = text.trimmed();
            if (!handle.isEmpty())
                d.replyHandle = handle.startsWith(QLatin1Char('@')) ? handle : QLatin1Char('@') + handle;
        }
    }
    d.articleHeadline = nonBlank(m, QStringLiteral("articleHeadline"));
    if (!d.articleHeadline)
        d.articleHeadline = firstMeaningfulLine(d.smartBrevitySummary);
    d.videoTitle = nonBlank(m, QStringLiteral("videoTitle"));
    if (!d.videoTitle)
        d.videoTitle = firstMeaningfulLine(content);
    d.videoThumbnailUrl = nonBlank(m, QStringLiteral("videoThumbnailUrl"));

    QStringList ids;
    for (const QJsonValue &id : m.value(QStringLiteral("matchedMandateIds")).toArray())
        if (id.isString())
            ids.append(id.toString());
    if (!ids.isEmpty()) {
        QHash<QString, QString> conditions;
        for (const QJsonValue &item : m.value(QStringLiteral("matchedMandateConditions")).toArray()) {
            const QJsonObject o = item.toObject();
            if (o.value(QStringLiteral("id")).isString() && o.value(QStringLiteral("condition")).isString())
                conditions.insert(
                    o.value(QStringLiteral("id")).toString(), o.value(QStringLiteral("condition")).toString());
        }
        QHash<QString, QString> reasonings;
        for (const QJsonValue &item : m.value(QStringLiteral("mandateReasonings")).toArray()) {
            const QJsonObject o = item.toObject();
            if (!o.value(QStringLiteral("id")).isString())
                continue;
            if (std::optional<QString> reasoning = nonBlank(o, QStringLiteral("reasoning")))
                reasonings.insert(o.value(QStringLiteral("id")).toString(), *reasoning);
        }
        // Rows follow the order of the ids, repeats included. For ids "a" and "b" with a condition
        // "Rates" known only for "a", the titles are "Rates" and "b".
        for (const QString &id : ids) {
            MandateRow row { conditions.value(id, id), std::nullopt };
            if (reasonings.contains(id))
                row.reasoning = reasonings.value(id);
            d.mandateRows.append(row);
        }
    } else if (const std::optional<QString> id = textOf(m, QStringLiteral("mandateId")); id && !id->isEmpty()) {
        // The single-rule form applies only when the list holds no string ids, and its title falls
        // back to the id in the same way.
        const std::optional<QString> description = textOf(m, QStringLiteral("mandateDescription"));
        d.mandateRows.append({ description && !description->isEmpty() ? *description : *id,
            nonBlank(m, QStringLiteral("mandateReasoning")) });
    }

    // createdAt steps in when publishedAt is missing or null. A present value that does not parse
    // leaves the date empty.
    if (present(m, QStringLiteral("publishedAt")))
        d.dateText = formatDate(textOf(m, QStringLiteral("publishedAt")).value_or(QString()));
    else if (createdAt.isValid())
        d.dateText = formatDate(createdAt.toString(Qt::ISODate));
    return d;
}

} // namespace content_card
