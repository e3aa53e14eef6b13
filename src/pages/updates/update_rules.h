#pragma once

#include "models/social/social_update.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// What the latest-updates feed and an update's own page decide without
// widgets: the platform tabs, the date filter's words, the empty states and
// the texts of one update.
namespace updaterules {

struct Tab
{
    QString label;
    // The kind word the feed is asked for.
    QString word;
    // The menu entry's icon under assets/icons.
    QString icon;
};

const QList<Tab> &tabs();
// The label of the tab asking for `word` ("All" for an unknown word).
QString tabLabel(const QString &word);

// "All Dates", else the day as dd/MM/yyyy.
QString dateFilterText(const std::optional<QDate> &date);
// The day as the feed's query writes it: the chosen local day, never moved
// through another zone.
std::optional<QString> dateQuery(const std::optional<QDate> &date);

struct EmptyTexts
{
    QString title;
    QString message;
};
EmptyTexts emptyTexts(const QString &tabLabel, const std::optional<QDate> &date);

// The word an update's platform is known by: the feed stamps the platform
// it came from, which says more than the content type.
QString platformWord(const SocialUpdate &update);
QString platformDisplayName(const SocialUpdate &update);
// The key of the platform's icon ("newspaper" for news).
QString platformIconKey(const SocialUpdate &update);
// The bundled icon of that key; the article icon for a key without one.
QString platformIconPath(const SocialUpdate &update);
// The story, the relevance rating and the reason it matters, as markdown.
QString markdownContent(const SocialUpdate &update);
// "likes: 12" for each engagement figure.
QStringList engagementChips(const SocialUpdate &update);
// "1 Reddit update", "12 All updates".
QString listSummary(qsizetype count, const QString &tabLabel);

} // namespace updaterules
