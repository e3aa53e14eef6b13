/*
 * Maps a rule's scope tokens, enums, score and response prose to short English labels, keeping
 * nothing between calls but constant tables and a compiled pattern. The action and importance
 * labels look at token endings first: a .layer2 token overrides the responses, and a .layer3 token
 * makes the score count instead of the priority. The scope label walks the tokens once, gathers
 * distinct labels in token order, adds tags and counts behind them, and shortens the result to two
 * entries.
 */
#include "utils/decision_display_utils.h"

#include "utils/string_extension.h"

#include <QRegularExpression>

namespace {

bool anyEndsWith(const QStringList &tokens, QLatin1String ending)
{
    for (const QString &token : tokens)
        if (token.endsWith(ending))
            return true;
    return false;
}

// Hyphens and underscores count as blanks and a run of them makes no empty word: "meta__ads-NEW"
// gives "Meta Ads New". The tail of a word is lower-cased, so capitals inside it are lost.
QString toTitleCase(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString spaced = text;
    spaced.replace(u'-', u' ').replace(u'_', u' ');
    QStringList words;
    for (const QString &piece : spaced.split(u' ', Qt::SkipEmptyParts))
        words.append(piece.left(1).toUpper() + piece.mid(1).toLower());
    return words.join(u' ');
}

// Lists the words tagLabel has a phrase of its own for, in lower case. Keep the two in step: a
// word known only to tagLabel would be title-cased when it comes from a "pipeline:" token.
bool isModuleTag(const QString &word)
{
    static const QStringList kTags { QStringLiteral("messaging"), QStringLiteral("vip"), QStringLiteral("mentions"),
        QStringLiteral("engagement"), QStringLiteral("competitor") };
    return kTags.contains(word);
}

QString tagLabel(const QString &word)
{
    if (word == QLatin1String("messaging"))
        return QStringLiteral("Your inbox");
    if (word == QLatin1String("vip"))
        return QStringLiteral("important people");
    if (word == QLatin1String("mentions"))
        return QStringLiteral("Mentions of you");
    if (word == QLatin1String("engagement"))
        return QStringLiteral("Activity on your posts");
    if (word == QLatin1String("competitor"))
        return QStringLiteral("Competitor coverage");
    // Other tags keep their letters as they are; just hyphens become blanks, so "big-launch" reads
    // "big launch".
    QString out = word;
    return out.replace(u'-', u' ');
}

// Expects a lower-case name. The table holds labels that title case would not produce, such as
// "YouTube" or "Meta ads"; a name outside it goes through toTitleCase.
QString pipelineDisplayName(const QString &name)
{
    static const QList<QPair<QString, QString>> kNames { { QStringLiteral("twitter"), QStringLiteral("Twitter") },
        { QStringLiteral("news"), QStringLiteral("News") }, { QStringLiteral("youtube"), QStringLiteral("YouTube") },
        { QStringLiteral("facebook"), QStringLiteral("Facebook") },
        { QStringLiteral("instagram"), QStringLiteral("Instagram") },
        { QStringLiteral("linkedin"), QStringLiteral("LinkedIn") },
        { QStringLiteral("reddit"), QStringLiteral("Reddit") },
        { QStringLiteral("meta_ads"), QStringLiteral("Meta ads") },
        { QStringLiteral("metaads"), QStringLiteral("Meta ads") },
        { QStringLiteral("meta-ads"), QStringLiteral("Meta ads") },
        { QStringLiteral("trends"), QStringLiteral("Trends") } };
    for (const auto &[key, label] : kNames)
        if (key == name)
            return label;
    return toTitleCase(name);
}

QString humanizeSchemaName(const QString &name)
{
    QString out = name;
    // Word borders marked by a capital must become blanks before toTitleCase lower-cases the
    // tails: "userProfile_v2" turns into "user Profile v2", then "User Profile V2". A run of
    // capitals has no such border and stays one word.
    out.replace(QRegularExpression(QStringLiteral("([a-z])([A-Z])")), QStringLiteral("\\1 \\2"));
    out.replace(QRegularExpression(QStringLiteral("[-_]")), QStringLiteral(" "));
    return toTitleCase(out);
}

// The pipeline name and its layer: "twitter.layer2". ASCII only: `\d`
// would also take digits of other scripts.
const QRegularExpression &pipelineLayerPattern()
{
    static const QRegularExpression kPattern(QStringLiteral("^([A-Za-z_]+)\\.layer[0-9]+$"));
    return kPattern;
}

// The first occurrence keeps its place, so the order of the tokens decides which two labels stay
// visible.
void addOnce(QStringList &labels, const QString &label)
{
    if (!labels.contains(label))
        labels.append(label);
}

QString counted(int n, const char *one, const char *many)
{
    return QString::number(n) + u' ' + QString::fromLatin1(n == 1 ? one : many);
}

} // namespace

QString decisionActionLabel(const QList<DecisionAction> &actions, const QStringList &tokens)
{
    // Tested before the responses, so a filter-out rule reads the same whatever actions it
    // carries.
    if (anyEndsWith(tokens, QLatin1String(".layer2")))
        return QStringLiteral("Filter these out quietly");
    if (actions.isEmpty())
        return QStringLiteral("Watch quietly");
    // Only the first action is shown; later ones do not affect the label.
    const QString prose = actions.first().prose.trimmed();
    if (prose.isEmpty())
        return QStringLiteral("Watch quietly");
    // The lower-cased copy serves the comparisons alone, so prose that matches neither phrase is
    // passed on with its own capitals.
    const QString lower = prose.toLower();
    if (lower == QLatin1String("surface immediately"))
        return QStringLiteral("Alert you right away");
    if (lower == QLatin1String("surface for intel review"))
        return QStringLiteral("Flag it for your review");
    return StringExtension::capitalize(prose);
}

std::optional<QString> decisionImportanceLabel(
    const QStringList &tokens, DecisionPriority priority, qint64 relevanceScore)
{
    if (anyEndsWith(tokens, QLatin1String(".layer2")))
        return std::nullopt;
    // Here the score decides and the priority is ignored: 9 and above is "Critical", 7 and 8 are
    // "Important", and lower scores are "Routine", even for a rule of CRITICAL priority.
    if (anyEndsWith(tokens, QLatin1String(".layer3"))) {
        if (relevanceScore >= 9)
            return QStringLiteral("Critical");
        if (relevanceScore >= 7)
            return QStringLiteral("Important");
        return QStringLiteral("Routine");
    }
    switch (priority) {
    case DecisionPriority::LOW:
    case DecisionPriority::MEDIUM:
        return QStringLiteral("Routine");
    case DecisionPriority::HIGH:
        return QStringLiteral("Important");
    case DecisionPriority::CRITICAL:
        return QStringLiteral("Critical");
    }
    return QStringLiteral("Routine");
}

QString decisionStatusLabel(DecisionStatus status)
{
    switch (status) {
    case DecisionStatus::ACTIVE:
        return QStringLiteral("Active");
    case DecisionStatus::PAUSED:
        return QStringLiteral("Paused");
    case DecisionStatus::COMPLETED:
        return QStringLiteral("Completed");
    case DecisionStatus::ARCHIVED:
        return QStringLiteral("Archived");
    }
    return QStringLiteral("Active");
}

QString decisionPriorityLabel(DecisionPriority priority)
{
    switch (priority) {
    case DecisionPriority::LOW:
        return QStringLiteral("Low");
    case DecisionPriority::MEDIUM:
        return QStringLiteral("Medium");
    case DecisionPriority::HIGH:
        return QStringLiteral("High");
    // Shares the return below the switch, so the function has a value on every path.
    case DecisionPriority::CRITICAL:
        break;
    }
    return QStringLiteral("Critical");
}

QString decisionScopeLabel(const QStringList &tokens)
{
    if (tokens.isEmpty())
        return QStringLiteral("All activity");
    // One of these tokens covers all content, so it hides whatever narrower tokens stand beside
    // it.
    if (tokens.contains(QStringLiteral("content.layer2")) || tokens.contains(QStringLiteral("content.layer3")))
        return QStringLiteral("All content");
    QStringList labels;
    QStringList tags;
    int subjects = 0;
    int connections = 0;
    // An empty remainder still counts as a match: "subject:" gives an engaged optional holding "",
    // while another prefix gives nullopt.
    const auto valueAfter = [](const QString &token, QLatin1String prefix) -> std::optional<QString> {
        if (!token.startsWith(prefix))
            return std::nullopt;
        return token.mid(prefix.size());
    };
    // The first branch that fits takes the token. A token that fits none is skipped, and a list
    // made up of such tokens ends as "All activity".
    for (const QString &token : tokens) {
        // The name is lower-cased to meet the table's keys. The layer number is not used, so
        // "twitter.layer1" and "twitter.layer3" together make one "Twitter" label.
        if (const QRegularExpressionMatch layer = pipelineLayerPattern().match(token); layer.hasMatch()) {
            addOnce(labels, pipelineDisplayName(layer.captured(1).toLower()));
        } else if (token == QLatin1String("kind:CLOCK")) {
            addOnce(labels, QStringLiteral("On a schedule"));
        } else if (const auto provider = valueAfter(token, QLatin1String("provider:"))) {
            addOnce(labels, toTitleCase(*provider));
        } else if (const auto keyword = valueAfter(token, QLatin1String("keyword:"))) {
            addOnce(labels, u'"' + *keyword + QStringLiteral("\" mentions"));
        } else if (valueAfter(token, QLatin1String("subject:"))) {
            // Subjects and vendors are counted rather than named, and a repeated token counts
            // again.
            ++subjects;
        } else if (valueAfter(token, QLatin1String("goal:"))) {
            addOnce(labels, QStringLiteral("Goal-linked"));
        } else if (valueAfter(token, QLatin1String("vendor:"))) {
            ++connections;
        } else if (const auto tag = valueAfter(token, QLatin1String("tag:"))) {
            // Tags wait until the loop is over, because "messaging" and "vip" merge into one label
            // wherever they stand in the list.
            if (!tags.contains(tag->toLower()))
                tags.append(tag->toLower());
        } else if (const auto schema = valueAfter(token, QLatin1String("schema:"))) {
            addOnce(labels, humanizeSchemaName(*schema));
        } else if (const auto pipeline = valueAfter(token, QLatin1String("pipeline:"))) {
            // A pipeline word is labelled at once and never enters the tags, so it takes no part
            // in the merge below.
            const QString word = pipeline->toLower();
            addOnce(labels, isModuleTag(word) ? tagLabel(word) : toTitleCase(word));
        }
    }
    if (tags.contains(QStringLiteral("messaging")) && tags.contains(QStringLiteral("vip"))) {
        addOnce(labels, QStringLiteral("Inbox messages from important people"));
        // Both tags are removed so that the loop below does not name them a second time.
        tags.removeAll(QStringLiteral("messaging"));
        tags.removeAll(QStringLiteral("vip"));
    }
    for (const QString &tag : tags)
        addOnce(labels, tagLabel(tag));
    if (subjects > 0)
        addOnce(labels, counted(subjects, "subject", "subjects"));
    if (connections > 0)
        addOnce(labels, counted(connections, "connection", "connections"));
    if (labels.isEmpty())
        return QStringLiteral("All activity");
    if (labels.size() == 1)
        return labels.first();
    if (labels.size() == 2)
        return labels.at(0) + QStringLiteral(" + ") + labels.at(1);
    // With Twitter, News, "Goal-linked" and "2 subjects" gathered, four labels give "Twitter +
    // News +2 more".
    return labels.at(0) + QStringLiteral(" + ") + labels.at(1) + QStringLiteral(" +")
        + QString::number(labels.size() - 2) + QStringLiteral(" more");
}
