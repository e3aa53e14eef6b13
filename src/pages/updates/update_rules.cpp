/*
 * Turns one update, a tab word or an optional day into the wording and keys that the pages show,
 * with no widgets and no state beyond two constant tables. The tab table drives the label lookup,
 * which falls back to its first entry. The day is written in two ways, one for people and one for
 * the feed's query, and the first of these also goes into the empty-state text. The display name,
 * icon key and icon path of an update all start from platformWord(), so a change to how that word
 * is chosen reaches all three.
 */
#include "pages/updates/update_rules.h"

#include "theme/app_theme.h"

#include <QJsonValue>

namespace updaterules {

const QList<Tab> &tabs()
{
    // Built on the first call and kept for the life of the program, so the reference handed out
    // stays good. "All" has to stay first, because tabLabel() answers with the first entry when
    // nothing matches.
    static const QList<Tab> kTabs {
        { QStringLiteral("All"), QStringLiteral("all"), QStringLiteral("updates") },
        { QStringLiteral("News"), QStringLiteral("news"), QStringLiteral("newspaper") },
        { QStringLiteral("Twitter"), QStringLiteral("twitter"), QStringLiteral("x") },
        { QStringLiteral("YouTube"), QStringLiteral("youtube"), QStringLiteral("youtube") },
        { QStringLiteral("Instagram"), QStringLiteral("instagram"), QStringLiteral("instagram") },
        { QStringLiteral("Reddit"), QStringLiteral("reddit"), QStringLiteral("reddit") },
        { QStringLiteral("Facebook"), QStringLiteral("facebook"), QStringLiteral("facebook") },
    };
    return kTabs;
}

QString tabLabel(const QString &word)
{
    // The match is exact and case-sensitive: "reddit" gives "Reddit", while "REDDIT" falls through
    // to "All".
    for (const Tab &tab : tabs())
        if (tab.word == word)
            return tab.label;
    return tabs().first().label;
}

QString dateFilterText(const std::optional<QDate> &date)
{
    if (!date)
        return QStringLiteral("All Dates");
    return date->toString(QStringLiteral("dd/MM/yyyy"));
}

std::optional<QString> dateQuery(const std::optional<QDate> &date)
{
    if (!date || !date->isValid())
        return std::nullopt;
    // 5 March 2024 goes out as "2024-03-05", where dateFilterText() shows the same day as
    // "05/03/2024".
    return date->toString(Qt::ISODate);
}

EmptyTexts emptyTexts(const QString &tabLabel, const std::optional<QDate> &date)
{
    // A chosen day outranks the tab: on the Reddit tab with 5 March 2024 set, the title is "No
    // updates for 05/03/2024" and the tab is not named.
    if (date)
        return { QStringLiteral("No updates for ") + dateFilterText(date),
            QStringLiteral("Try selecting a different date or clear the date filter") };
    // Compares the label and not the word, so this text has to stay equal to the first label in
    // tabs().
    if (tabLabel == QLatin1String("All"))
        return { QStringLiteral("No updates available"),
            QStringLiteral("Your latest updates will appear here when available") };
    return { QStringLiteral("No ") + tabLabel + QStringLiteral(" updates available"),
        tabLabel + QStringLiteral(" updates will appear here when available") };
}

QString platformWord(const SocialUpdate &update)
{
    // A missing or empty stamp falls through to the update's own platform().
    if (update.extras) {
        QString stamped = update.extras->value(QStringLiteral("platform")).toString();
        if (!stamped.isEmpty())
            return stamped;
    }
    return update.platform();
}

QString platformDisplayName(const SocialUpdate &update)
{
    const QString word = platformWord(update);
    const QString lower = word.toLower();
    if (lower == QLatin1String("twitter") || lower == QLatin1String("x"))
        return QStringLiteral("X (Twitter)");
    static const QList<std::pair<QString, QString>> kNames { { QStringLiteral("facebook"), QStringLiteral("Facebook") },
        { QStringLiteral("instagram"), QStringLiteral("Instagram") },
        { QStringLiteral("youtube"), QStringLiteral("YouTube") },
        { QStringLiteral("reddit"), QStringLiteral("Reddit") }, { QStringLiteral("news"), QStringLiteral("News") },
        { QStringLiteral("newspaper"), QStringLiteral("News") } };
    // Known platforms are settled before the source is looked at, so a source name stands in only
    // for words outside this table. The word "newspaper" gives "News" whatever the source says.
    for (const auto &[key, name] : kNames)
        if (lower == key)
            return name;
    if (update.source && !update.source->isEmpty())
        return *update.source;
    // Reached only without a source: "text" becomes "Article", and an unknown word is shown with
    // its own capitals, not the lowered copy.
    return lower == QLatin1String("text") ? QStringLiteral("Article") : word;
}

QString platformIconKey(const SocialUpdate &update)
{
    const QString word = platformWord(update);
    return word.toLower() == QLatin1String("news") ? QStringLiteral("newspaper") : word;
}

QString platformIconPath(const SocialUpdate &update)
{
    return AppTheme::providerIconAsset(platformIconKey(update), QStringLiteral("assets/icons/article.svg")).value();
}

QString markdownContent(const SocialUpdate &update)
{
    // Each part ends in a blank line, which markdown needs to start a new paragraph.
    QString text = update.story + QStringLiteral("\n\n");
    // Tests whether a rating is present, not its size, so a score of 0 still prints as "0.0/10"
    // and 7 prints as "7.0/10".
    if (update.relevanceScore)
        text += QStringLiteral("**Relevance Rating**: ") + QString::number(*update.relevanceScore, 'f', 1)
            + QStringLiteral("/10\n\n");
    if (update.relevanceReason && !update.relevanceReason->isEmpty())
        text += QStringLiteral("**Why This Matters**: ") + *update.relevanceReason + QStringLiteral("\n\n");
    return text;
}

QStringList engagementChips(const SocialUpdate &update)
{
    QStringList chips;
    if (!update.engagement)
        return chips;
    for (auto it = update.engagement->begin(); it != update.engagement->end(); ++it) {
        const QJsonValue value = it.value();
        // JSON whole numbers also answer to isDouble(), so a count of 12 takes the first branch
        // and reads "12".
        const QString shown = value.isDouble() ? QString::number(value.toDouble())
            : value.isString()                 ? value.toString()
            : value.isBool()                   ? QString(value.toBool() ? "true" : "false")
                                               : QString();
        chips.append(it.key() + QStringLiteral(": ") + shown);
    }
    return chips;
}

QString listSummary(qsizetype count, const QString &tabLabel)
{
    // Only exactly 1 takes the singular; 0 would read "0 All updates".
    return QString::number(count) + QLatin1Char(' ') + tabLabel
        + (count == 1 ? QStringLiteral(" update") : QStringLiteral(" updates"));
}

} // namespace updaterules
