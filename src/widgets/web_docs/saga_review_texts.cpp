/*
 * Turns review data into the wording the grid shows, and decides how a script is cut and when a
 * small first batch is offered. The functions keep nothing between calls and build each result
 * from their arguments alone. Their values fit together: unitNoun yields the word and
 * firstWaveCount the number that firstWaveButton and firstWaveSent take. An empty optional means
 * there is nothing to show, be it a first wave or a status chip.
 */
#include "utils/json_reader.h"
#include "widgets/web_docs/saga_review_grid_view.h"

#include <QJsonValue>
#include <QRegularExpression>

namespace SagaReviewTexts {

QString channelLabel(const QString &channel)
{
    const QString key = channel.toLower();
    if (key == QLatin1String("voice"))
        return QStringLiteral("Calls");
    if (key == QLatin1String("twitter") || key == QLatin1String("x"))
        return QStringLiteral("Posts on X");
    if (key == QLatin1String("whatsapp"))
        return QStringLiteral("WhatsApp messages");
    if (key == QLatin1String("email"))
        return QStringLiteral("Emails");
    if (key == QLatin1String("linkedin"))
        return QStringLiteral("LinkedIn posts");
    if (key == QLatin1String("instagram"))
        return QStringLiteral("Instagram posts");
    if (key == QLatin1String("facebook"))
        return QStringLiteral("Facebook posts");
    if (key == QLatin1String("youtube"))
        return QStringLiteral("YouTube posts");
    // The lower-cased key serves the comparisons only. An unlisted channel keeps its own spelling
    // apart from the first letter, so "tikTok" becomes "TikTok".
    if (channel.isEmpty())
        return QStringLiteral("Items");
    return channel.left(1).toUpper() + channel.mid(1);
}

QString summaryLine(qint64 totalPosts, qint64 flagged)
{
    // Each count governs its own grammar: 12 and 1 give "12 items — 1 needs a fix before it can go
    // out".
    const QString noun = totalPosts == 1 ? QStringLiteral("item") : QStringLiteral("items");
    if (flagged < 1)
        return QString::number(totalPosts) + QLatin1Char(' ') + noun + QStringLiteral(" ready to send");
    const bool one = flagged == 1;
    return QString::number(totalPosts) + QLatin1Char(' ') + noun + QStringLiteral(" — ") + QString::number(flagged)
        + QLatin1Char(' ') + (one ? QStringLiteral("needs") : QStringLiteral("need")) + QStringLiteral(" a fix before ")
        + (one ? QStringLiteral("it") : QStringLiteral("they")) + QStringLiteral(" can go out");
}

QString progressLine(qint64 releasedCount, qint64 totalPosts)
{
    if (releasedCount < 1)
        return QStringLiteral("Nothing sent yet");
    return QString::number(releasedCount) + QStringLiteral(" of ") + QString::number(totalPosts)
        + QStringLiteral(" sent");
}

QList<ScriptPiece> scriptPieces(const QString &script)
{
    // Static, so the pattern is compiled once. The Unicode option lets \w take letters outside
    // ASCII; braces around nothing, or around a name with a space inside it, stay plain text.
    static const QRegularExpression placeholder(
        QStringLiteral("\\{\\{\\s*[\\w.]+\\s*\\}\\}"), QRegularExpression::UseUnicodePropertiesOption);
    QList<ScriptPiece> pieces;
    qsizetype at = 0;
    QRegularExpressionMatchIterator matches = placeholder.globalMatch(script);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Text is added only when some lies between matches, so adjacent placeholders leave no
        // empty piece. "Hi {{name}}!" matches from 3 to 11 and gives "Hi ", "{{name}}" and "!".
        if (match.capturedStart() > at)
            pieces.append({ script.mid(at, match.capturedStart() - at), false });
        pieces.append({ match.captured(), true });
        at = match.capturedEnd();
    }
    if (at < script.size())
        pieces.append({ script.mid(at), false });
    return pieces;
}

std::optional<int> firstWaveCount(int readyRows)
{
    // The limit itself is excluded: 20 ready rows offer nothing, 21 offer a wave of 5.
    if (readyRows <= 20)
        return std::nullopt;
    return std::min(readyRows, 5);
}

QString unitNoun(const QString &channel)
{
    return channel.compare(QLatin1String("voice"), Qt::CaseInsensitive) == 0 ? QStringLiteral("call")
                                                                             : QStringLiteral("item");
}

QString firstWaveButton(int count, const QString &unit)
{
    return QStringLiteral("Send ") + QString::number(count) + QLatin1Char(' ') + unit
        + (count == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" first");
}

QString firstWaveSent(int count, const QString &unit)
{
    // Only the exact word unitNoun returns for voice is spelled out; with another unit the text
    // ends at the number, as in "Sent the first 5".
    return QStringLiteral("Sent the first ") + QString::number(count)
        + (unit == QLatin1String("call") ? QStringLiteral(" calls") : QString());
}

QString rowRecipient(const SagaReviewRow &row)
{
    // A handle that is present but empty counts as missing, so the name stands in for it.
    return row.target.handle && !row.target.handle->isEmpty() ? *row.target.handle : row.target.name;
}

QString rowSubtitle(const SagaReviewRow &row)
{
    if (!row.variables.isEmpty()) {
        QStringList parts;
        // At most three variables, in the container's own order, keep the subtitle short; the
        // message text is used only when there are none.
        for (auto it = row.variables.constBegin(); it != row.variables.constEnd() && parts.size() < 3; ++it)
            parts.append(it.key() + QStringLiteral(": ") + json::textForm(it.value()));
        return parts.join(QStringLiteral(" · "));
    }
    return json::textForm(row.content.value(QStringLiteral("text")));
}

QString resultSummary(const QJsonObject &result)
{
    // The keys are tested for presence, not for content, and in this order: an outcome wins over a
    // transcript, and a result with neither reads as delivered.
    if (result.contains(QStringLiteral("callOutcome")))
        return json::textForm(result.value(QStringLiteral("callOutcome")));
    if (result.contains(QStringLiteral("transcript")))
        return QStringLiteral("Call completed");
    return QStringLiteral("Delivered");
}

std::optional<StatusChip> statusChip(const QString &status)
{
    if (status == QLatin1String("EXECUTING"))
        return StatusChip { QStringLiteral("Sending"), ElegantTone::Info };
    if (status == QLatin1String("COMPLETED"))
        return StatusChip { QStringLiteral("Done"), ElegantTone::Success };
    if (status == QLatin1String("FAILED"))
        return StatusChip { QStringLiteral("Didn't go through"), ElegantTone::Critical };
    if (status == QLatin1String("EXPIRED"))
        return StatusChip { QStringLiteral("Held back"), ElegantTone::Neutral };
    // The match is exact and case-sensitive; any other status gets no chip.
    return std::nullopt;
}

} // namespace SagaReviewTexts
