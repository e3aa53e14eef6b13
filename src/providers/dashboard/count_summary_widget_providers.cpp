// The providers whose modules send counts and short lists: each composes its
// summary line from the counts, and some a description from up to three
// list entries.
#include "models/dashboard/home_widget.h"
#include "providers/dashboard/module_reading.h"
#include "providers/dashboard/typed_widget_providers.h"
#include "utils/string_extension.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QStringList>
#include <QUrl>
#include <algorithm>

using namespace modulereading;

namespace {

// The fixed part of a card, written in place by each builder below and applied by withCountLook().
// The texts that depend on counts are not in here.
struct CountLook
{
    const char *title;
    WidgetPriority priority;
    char32_t icon;
    const char *iconAsset; // null: none
    quint32 color;
    const char *actionLabel; // null: no action
    // Read only when actionLabel is set, so a route without a label has no effect.
    const char *actionRoute;
};

// Works on its own copy of the base card and returns it. A null iconAsset or actionLabel leaves
// those fields as baseCard() made them. Subtitle and description are not touched, so the builders
// set them afterwards.
HomeWidget withCountLook(HomeWidget card, const CountLook &look)
{
    card.title = QString::fromUtf8(look.title);
    card.priority = look.priority;
    card.icon = look.icon;
    card.color = look.color;
    if (look.iconAsset)
        card.iconAsset = QString::fromUtf8(look.iconAsset);
    if (look.actionLabel) {
        card.actionLabel = QString::fromUtf8(look.actionLabel);
        card.actionRoute = QString::fromUtf8(look.actionRoute);
    }
    return card;
}

// The lines of the first three map entries of a required list.
template<typename Line> QString firstThreeLines(const QJsonArray &entries, const char *what, Line line)
{
    // Entries from the fourth on are never passed to entry() or line(). An empty array gives an
    // empty string, so a builder that wants a fallback text tests the array itself first.
    QStringList lines;
    for (qsizetype i = 0; i < entries.size() && i < 3; ++i)
        lines.append(line(entry(entries.at(i), what)));
    return lines.join(QLatin1Char('\n'));
}

// Matches whatever the case of the input, so "TWITTER" gives "X" and "linkedin" gives "LinkedIn".
// A name not listed is lowercased before it is capitalized, and an empty one becomes "Platform".
// Only smActivityCard() uses this; analyticsCard() capitalizes the name as sent.
QString socialPlatformName(const QString &platform)
{
    const QString lower = platform.toLower();
    if (lower == QLatin1String("twitter"))
        return QStringLiteral("X");
    if (lower == QLatin1String("linkedin"))
        return QStringLiteral("LinkedIn");
    if (lower == QLatin1String("facebook"))
        return QStringLiteral("Facebook");
    if (lower == QLatin1String("instagram"))
        return QStringLiteral("Instagram");
    if (lower == QLatin1String("youtube"))
        return QStringLiteral("YouTube");
    if (lower.isEmpty())
        return QStringLiteral("Platform");
    return StringExtension::capitalize(lower);
}

// The counts a data-less card is built from: every key absent.
const QJsonObject &dataOrEmpty(const std::optional<QJsonObject> &data)
{
    // Static, because the function returns a reference that must outlive the call. When there is
    // data, the reference points into the caller's optional, which therefore has to stay alive as
    // long as the result is used.
    static const QJsonObject empty;
    return data ? *data : empty;
}

// Only exactly 0 and 1 have their own text; any other number gets many. The caller has already put
// the number into many, even when it ends up unused.
QString singleCount(qint64 n, const char *zero, const char *one, const QString &many)
{
    if (n == 0)
        return QString::fromUtf8(zero);
    if (n == 1)
        return QString::fromUtf8(one);
    return many;
}

// The date part of an ISO-8601 moment as sent, without a time zone change.
std::optional<QString> isoDay(const QString &text)
{
    // For example "2024-05-01T23:30:00Z" gives "2024-05-01", also where the local date is already
    // 2 May. Text that does not parse gives no value, and the caller leaves the date out.
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        return std::nullopt;
    return moment.date().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// Always returns a card: without data it reads from an empty object and keeps going, so a new user
// still sees an invitation to connect accounts.
std::optional<HomeWidget> typedcards::analyticsCard(
    const TypedWidgetProvider &self, const std::optional<QJsonObject> &data)
{
    const QJsonObject &module = dataOrEmpty(data);
    const QJsonObject summary = object(module, QStringLiteral("summary")).value_or(QJsonObject());
    const qint64 engagement = jsonrules::truncated(summary, QStringLiteral("totalEngagement"));
    const double growth = json::optNumber(summary, QStringLiteral("growthRate")).value_or(0.0);
    const qint64 followers = jsonrules::truncated(module, QStringLiteral("totalFollowers"));
    QString line;
    // The growth rate plays no part in this test: with no followers and no engagement, the
    // invitation is shown even if a rate was sent.
    if (followers == 0 && engagement == 0) {
        line = QStringLiteral("Connect accounts to see your reach");
    } else {
        QStringList parts;
        if (followers > 0)
            parts.append(formatThousands(followers) + QStringLiteral(" followers"));
        if (engagement > 0)
            parts.append(formatThousands(engagement) + QStringLiteral(" engagement"));
        // Only a rise is shown; a zero or falling rate is left out. So 800 followers, no
        // engagement and a rate of 4.5 give "800 followers · +4.5%".
        if (growth > 0)
            parts.append(QLatin1Char('+') + QString::number(growth, 'f', 1) + QLatin1Char('%'));
        line = parts.join(QStringLiteral(" · "));
    }
    const QJsonArray platforms = list(module, QStringLiteral("platforms"));
    const QString description = platforms.isEmpty()
        ? QStringLiteral("Your social media performance summary")
        : firstThreeLines(platforms, "platforms", [](const QJsonObject &platform) {
              const QString name = json::optString(platform, QStringLiteral("platform")).value_or(QString());
              const QJsonObject metrics = object(platform, QStringLiteral("metrics")).value_or(QJsonObject());
              // This is the platform's own figure; it hides the total of the same name outside the
              // lambda.
              const qint64 engagement = jsonrules::whole(metrics, QStringLiteral("engagement"));
              const QString lower = name.toLower();
              // The marker ignores case, and a platform other than these two, or one without a
              // name, gets the phone.
              const QString marker = lower == QLatin1String("twitter") ? QStringLiteral("🐦")
                  : lower == QLatin1String("facebook")                 ? QStringLiteral("📘")
                                                                       : QStringLiteral("📱");
              return marker + QLatin1Char(' ')
                  + (name.isEmpty() ? QStringLiteral("Platform") : StringExtension::capitalize(name))
                  + QStringLiteral(": ") + formatThousands(engagement);
          });
    HomeWidget card = withCountLook(self.baseCard(data),
        { "Social Media Analytics", WidgetPriority::medium, 57745, "assets/icons/trending_up.svg", 0xFF27AE60,
            "View Analytics", "/analytics" });
    card.subtitle = line;
    card.description = description;
    return card;
}

// Like analyticsCard(), this always returns a card, with texts for a quiet week and for no
// connected account when there is nothing to count.
std::optional<HomeWidget> typedcards::smActivityCard(
    const TypedWidgetProvider &self, const std::optional<QJsonObject> &data)
{
    const QJsonObject &module = dataOrEmpty(data);
    // The number of posts is the length of the preview list, not a total read from the module.
    const qint64 posts = previewItems(module).size();
    const qint64 views = jsonrules::truncated(module, QStringLiteral("totalImpressionsThisWeek"));
    const qint64 delta = jsonrules::truncated(module, QStringLiteral("weeklyDeltaPct"));
    QString line;
    // A weekly change alone does not count as activity: with no posts and no views the quiet text
    // wins.
    if (posts == 0 && views == 0) {
        line = QStringLiteral("Quiet week — nothing posted in the last 7 days");
    } else {
        QStringList parts;
        if (posts > 0)
            parts.append(QString::number(posts) + QLatin1Char(' ') + plural(posts, QStringLiteral("recent post")));
        if (views > 0)
            parts.append(formatThousandsOrMillions(views) + QStringLiteral(" views this week"));
        // The plus sign is added by hand, while a negative number brings its own minus: 12 gives
        // "+12% vs last week" and -8 gives "-8% vs last week". Zero is left out.
        if (delta != 0)
            parts.append((delta >= 1 ? QStringLiteral("+") : QString()) + QString::number(delta)
                + QStringLiteral("% vs last week"));
        line = parts.join(QStringLiteral(" · "));
    }
    const QJsonArray platforms = list(module, QStringLiteral("platforms"));
    const QString description = platforms.isEmpty()
        ? QStringLiteral("Connect a social account to see your posts")
        : firstThreeLines(platforms, "platforms", [](const QJsonObject &platform) {
              // A platform with no posts this week still takes one of the three lines.
              const qint64 n = jsonrules::truncated(platform, QStringLiteral("postsThisWeek"));
              return socialPlatformName(json::optString(platform, QStringLiteral("platform")).value_or(QString()))
                  + QStringLiteral(": ") + QString::number(n) + QLatin1Char(' ') + plural(n, QStringLiteral("post"))
                  + QStringLiteral(" this week");
          });
    HomeWidget card = withCountLook(self.baseCard(data),
        { "Your SM Activity", WidgetPriority::medium, 57909, nullptr, 0xFF2C6ECB, "View Posts", "/analytics" });
    card.subtitle = line;
    card.description = description;
    return card;
}

// Without data there is no card at all, unlike the two builders above; with data and nothing
// scheduled the card still appears and says so.
std::optional<HomeWidget> typedcards::calendarCard(
    const TypedWidgetProvider &self, const std::optional<QJsonObject> &data)
{
    if (!data)
        return std::nullopt;
    const qint64 upcoming = jsonrules::whole(*data, QStringLiteral("upcomingEventsCount"));
    const qint64 overdue = jsonrules::whole(*data, QStringLiteral("overdueCount"));
    QString line;
    if (upcoming == 0 && overdue == 0) {
        line = QStringLiteral("Nothing scheduled");
    } else {
        // The event count always leads, even when it is zero and only overdue items brought the
        // code here. With 3 upcoming and 2 overdue the line is "3 events • 2 overdue".
        line = QString::number(upcoming) + QLatin1Char(' ') + plural(upcoming, QStringLiteral("event"));
        if (overdue >= 1)
            line += QStringLiteral(" • ") + QString::number(overdue) + QStringLiteral(" overdue");
    }
    // There is no fallback text here, so an empty list leaves the description empty.
    const QString description = firstThreeLines(
        list(*data, QStringLiteral("upcomingEvents")), "upcomingEvents", [](const QJsonObject &event) {
            // The type has to be exactly "MEETING". An absent one compares unequal, so the event
            // gets the pin.
            const bool meeting = json::optString(event, QStringLiteral("eventType")) == QStringLiteral("MEETING");
            QString text = (meeting ? QStringLiteral("📅 ") : QStringLiteral("📌 "))
                + json::optString(event, QStringLiteral("title")).value_or(QStringLiteral("Untitled event"));
            if (const std::optional<QString> start = json::optString(event, QStringLiteral("startDate"))) {
                // Shown as sent: a moment in UTC stays in UTC.
                const QDateTime moment = QDateTime::fromString(*start, Qt::ISODateWithMs);
                // A start that does not parse is dropped and the title stands alone. A valid
                // "2024-05-01T14:30:00Z" adds " - May 1, 2:30 PM" under an English locale; the
                // order of the parts is fixed by the pattern, while the month name follows the
                // locale.
                if (moment.isValid())
                    text += QStringLiteral(" - ") + QLocale().toString(moment, QStringLiteral("MMM d, h:mm AP"));
            }
            return text;
        });
    HomeWidget card = withCountLook(self.baseCard(data),
        { "Upcoming Events", WidgetPriority::medium, 57443, "assets/icons/calendar.svg", 0xFF2C6ECB, "View Calendar",
            "/calendar" });
    card.subtitle = line;
    card.description = description;
    return card;
}

// Always returns a card, falling back to an empty object when there is no data.
std::optional<HomeWidget> typedcards::conversationsCard(
    const TypedWidgetProvider &self, const std::optional<QJsonObject> &data)
{
    const QJsonObject &module = dataOrEmpty(data);
    // The key and the word on the card differ: mandateCount is what the user reads as decisions.
    const qint64 decisions = jsonrules::truncated(module, QStringLiteral("mandateCount"));
    const qint64 tweets = jsonrules::truncated(module, QStringLiteral("tweetCount"));
    const qint64 news = jsonrules::truncated(module, QStringLiteral("newsCount"));
    QString line;
    // The sum decides between the quiet text and the counts. Zero counts are skipped in the list,
    // so 2 decisions, 0 tweets and 3 news items give "2 decisions • 3 news".
    if (decisions + tweets + news < 1) {
        line = QStringLiteral("Quiet right now — nothing new in the last 24h");
    } else {
        QStringList parts;
        if (decisions > 0)
            parts.append(QString::number(decisions) + QLatin1Char(' ') + plural(decisions, QStringLiteral("decision")));
        if (tweets > 0)
            parts.append(QString::number(tweets) + QLatin1Char(' ') + plural(tweets, QStringLiteral("tweet")));
        if (news > 0)
            parts.append(QString::number(news) + QStringLiteral(" news"));
        line = parts.join(QStringLiteral(" • "));
    }
    const QJsonArray recent = list(module, QStringLiteral("recent"));
    const QString description = recent.isEmpty()
        ? QStringLiteral("New AI-generated conversations available")
        : firstThreeLines(recent, "recent", [](const QJsonObject &conversation) {
              const QString source = json::optString(conversation, QStringLiteral("source")).value_or(QString());
              // Sources are matched exactly, case included; an absent or unknown one gets the
              // speech bubble.
              const QString marker = source == QLatin1String("NEW_TWEET") ? QStringLiteral("🐦")
                  : source == QLatin1String("NEWS")                       ? QStringLiteral("📰")
                  : source == QLatin1String("MANDATE")                    ? QStringLiteral("📋")
                                                                          : QStringLiteral("💬");
              return marker + QLatin1Char(' ')
                  + json::optString(conversation, QStringLiteral("title"))
                        .value_or(QStringLiteral("Untitled conversation"));
          });
    HomeWidget card = withCountLook(self.baseCard(data),
        { "Important Developments", WidgetPriority::medium, 57622, "assets/icons/conversation.svg", 0xFF2C6ECB,
            "View All", "/content" });
    card.subtitle = line;
    card.description = description;
    return card;
}

namespace {

// Builds the line in falling order of detail: the count with its urgency and sentiment figures,
// else the count with the busiest platforms, else the bare count. A missing report and a report
// with zero mentions each have their own text and return early.
QString dossierSummary(const std::optional<QJsonObject> &latest)
{
    if (!latest)
        return QStringLiteral("No dossier yet");
    const qint64 n = jsonrules::whole(*latest, QStringLiteral("totalMentions"));
    if (n == 0)
        return QStringLiteral("No mentions found in this period");
    // The space belongs to the word passed to plural(), so none is added between the number and
    // it.
    QString counted = QString::number(n) + plural(n, QStringLiteral(" mention"));
    if (const std::optional<QJsonObject> counters = object(*latest, QStringLiteral("counters"))) {
        // The list starts with the total, so the size test below asks whether at least one counter
        // was added. With 12 mentions, 2 urgent, 5 negative and 0 positive the result is "12
        // mentions · 2 urgent · 5 neg". If all three are zero, the code goes on to the platforms.
        QStringList parts { counted };
        const QJsonObject sentiment = object(*counters, QStringLiteral("bySentiment")).value_or(QJsonObject());
        const qint64 urgent = jsonrules::truncated(*counters, QStringLiteral("urgent"));
        const qint64 negative = jsonrules::truncated(sentiment, QStringLiteral("negative"));
        const qint64 positive = jsonrules::truncated(sentiment, QStringLiteral("positive"));
        if (urgent >= 1)
            parts.append(QString::number(urgent) + QStringLiteral(" urgent"));
        if (negative > 0)
            parts.append(QString::number(negative) + QStringLiteral(" neg"));
        if (positive > 0)
            parts.append(QString::number(positive) + QStringLiteral(" pos"));
        if (parts.size() > 1)
            return parts.join(QStringLiteral(" · "));
    }
    const QJsonObject byPlatform = object(*latest, QStringLiteral("byPlatform")).value_or(QJsonObject());
    QList<std::pair<QString, double>> platforms;
    for (auto it = byPlatform.begin(); it != byPlatform.end(); ++it) {
        // Values that are not numbers, and counts of zero or less, never reach the ranking.
        if (it.value().isDouble() && it.value().toDouble() > 0)
            platforms.append({ it.key(), it.value().toDouble() });
    }
    if (platforms.isEmpty())
        return counted;
    // QJsonObject iterates in key order and the sort is stable, so platforms with equal counts
    // stay in alphabetical order. With facebook 4, instagram 1, twitter 7 and youtube 4, the three
    // shown are twitter, facebook and youtube. An unstable sort could make tied entries swap
    // places.
    std::stable_sort(
        platforms.begin(), platforms.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    QStringList top;
    for (qsizetype i = 0; i < platforms.size() && i < 3; ++i)
        top.append(platforms[i].first + QLatin1Char(' ') + json::textForm(QJsonValue(platforms[i].second)));
    return counted + QStringLiteral(" • ") + top.join(QStringLiteral(" · "));
}

} // namespace

// Decides whether there is anything to show, and mentionsDossierCard() returns no card when it
// says no. hasReport must be the JSON value true; a number or the text "true" does not count. A
// pendingReport object is enough by itself.
bool typedcards::mentionsDossierOffers(const QJsonObject &data)
{
    return data.value(QStringLiteral("hasReport")) == QJsonValue(true) || object(data, QStringLiteral("pendingReport"));
}

std::optional<HomeWidget> typedcards::mentionsDossierCard(
    const TypedWidgetProvider &self, const std::optional<QJsonObject> &data)
{
    if (!data || !mentionsDossierOffers(*data))
        return std::nullopt;
    const bool hasReport = json::boolean(*data, QStringLiteral("hasReport"));
    const bool pending = object(*data, QStringLiteral("pendingReport")).has_value();
    const std::optional<QJsonObject> latest = object(*data, QStringLiteral("latestReport"));
    // Progress is announced only while there is no finished report. When a new dossier is being
    // made beside a finished one, the line keeps summing up the finished one.
    const QString line = pending && !hasReport ? QStringLiteral("Dossier in progress") : dossierSummary(latest);

    const QString subject
        = latest ? json::optString(*latest, QStringLiteral("subjectName")).value_or(QString()) : QString();
    const QString completed
        = latest ? json::optString(*latest, QStringLiteral("completedAt")).value_or(QString()) : QString();
    QString title;
    // A completedAt that is missing or does not parse only costs the title its date; the subject
    // is still shown.
    const std::optional<QString> day = completed.isEmpty() ? std::nullopt : isoDay(completed);
    // The subject decides first. Only without one does pending choose the title, and it does so
    // even when a finished report exists.
    if (!subject.isEmpty() && day)
        title = QStringLiteral("Mentions of ") + subject + QStringLiteral(" — ") + *day;
    else if (!subject.isEmpty())
        title = QStringLiteral("Mentions of ") + subject;
    else
        title = pending ? QStringLiteral("Mentions Dossier — In Progress") : QStringLiteral("Mentions Dossier");

    // The id is kept as a raw JSON value, so one that is not a string can still be turned into
    // text. A missing report, an absent key and a JSON null all end as an empty text, which leads
    // to the current dossier.
    const QJsonValue id = latest ? latest->value(QStringLiteral("id")) : QJsonValue();
    const QString idText = id.isNull() || id.isUndefined() ? QString() : json::textForm(id);
    // The server's id is one segment of an in-app route: encoded, and one
    // that cannot be a segment opens the current dossier instead.
    const bool usableId = !idText.isEmpty() && idText != QLatin1String(".") && idText != QLatin1String("..");
    HomeWidget card = withCountLook(self.baseCard(data),
        { "", WidgetPriority::medium, 57422, "assets/icons/mentions.svg", 0xFF0078D4, "View Dossier", "" });
    // The title, like the route below, depends on the report and replaces what the look filled in.
    card.title = title;
    card.subtitle = line;
    // Encoding keeps the id within one segment: "a/b" becomes "/mentions/reports/a%2Fb". It leaves
    // dots as they are, which is why "." and ".." had to be ruled out separately.
    card.actionRoute = usableId
        ? QStringLiteral("/mentions/reports/") + QString::fromLatin1(QUrl::toPercentEncoding(idText))
        : QStringLiteral("/mentions/current");
    return card;
}

// No data means no card, while a count of zero still gives one that says nothing is tracked yet.
std::optional<HomeWidget> typedcards::competitorsCard(
    const TypedWidgetProvider &self, const std::optional<QJsonObject> &data)
{
    if (!data)
        return std::nullopt;
    const qint64 n = jsonrules::truncated(*data, QStringLiteral("competitorsCount"));
    HomeWidget card = withCountLook(self.baseCard(data),
        { "Competitors", WidgetPriority::medium, 57764, "assets/icons/contacts.svg", 0xFF0078D4, "View All",
            "/competitors" });
    card.subtitle = singleCount(n, "No competitors tracked yet", "What 1 competitor is talking about",
        QStringLiteral("What %1 competitors are talking about").arg(n));
    return card;
}

std::optional<HomeWidget> typedcards::goalsCard(const TypedWidgetProvider &self, const std::optional<QJsonObject> &data)
{
    if (!data)
        return std::nullopt;
    // activeCount wins whenever it has a value, zero included; count is read only in its absence.
    // So activeCount 0 with count 4 shows "No goals declared yet".
    const std::optional<int> active = jsonrules::optTruncated(*data, QStringLiteral("activeCount"));
    const qint64 n = active ? *active : jsonrules::truncated(*data, QStringLiteral("count"));
    HomeWidget card = withCountLook(self.baseCard(data),
        { "Goals", WidgetPriority::medium, 57553, "assets/icons/target.svg", 0xFFD97548, "View All", "/goals" });
    card.subtitle = singleCount(n, "No goals declared yet", "1 active goal", QStringLiteral("%1 active goals").arg(n));
    return card;
}

std::optional<HomeWidget> typedcards::decisionActionExecutionsCard(
    const TypedWidgetProvider &self, const std::optional<QJsonObject> &data)
{
    if (!data)
        return std::nullopt;
    // Zero is a valid reading here and gives its own sentence; only missing data suppresses the
    // card.
    const qint64 n = jsonrules::truncated(*data, QStringLiteral("executionsCount"));
    HomeWidget card = withCountLook(self.baseCard(data),
        { "Engine Activity", WidgetPriority::medium, 57780, "assets/icons/automated.svg", 0xFF0078D4, "View All",
            "/content" });
    card.subtitle = singleCount(n, "No engine activity in the last 24h", "1 execution in the last 24h",
        QStringLiteral("%1 executions in the last 24h").arg(n));
    return card;
}

std::optional<HomeWidget> typedcards::strategiesCard(
    const TypedWidgetProvider &self, const std::optional<QJsonObject> &data)
{
    if (!data)
        return std::nullopt;
    const qint64 active = jsonrules::truncated(*data, QStringLiteral("activeCount"));
    const qint64 pending = jsonrules::truncated(*data, QStringLiteral("pendingActionCount"));
    QString line;
    // Pending approvals are mentioned only beside running strategies: 0 active and 3 pending still
    // give "No strategies running". With 2 active, 0 pending gives "2 active strategies" and 3
    // pending gives "2 active · 3 awaiting your approval".
    if (active == 0)
        line = QStringLiteral("No strategies running");
    else if (pending < 1)
        line = active == 1 ? QStringLiteral("1 active strategy") : QStringLiteral("%1 active strategies").arg(active);
    else
        line = QStringLiteral("%1 active · %2 awaiting your approval").arg(active).arg(pending);
    HomeWidget card = withCountLook(self.baseCard(data),
        { "Strategies", WidgetPriority::medium, 58021, "assets/icons/target.svg", 0xFFD97548, "View All",
            "/strategies" });
    card.subtitle = line;
    return card;
}

std::optional<HomeWidget> typedcards::customersCard(
    const TypedWidgetProvider &self, const std::optional<QJsonObject> &data)
{
    if (!data)
        return std::nullopt;
    const qint64 renewal = jsonrules::truncated(*data, QStringLiteral("renewalCount"));
    const qint64 active = jsonrules::truncated(*data, QStringLiteral("activeCount"));
    const qint64 atRisk = jsonrules::truncated(*data, QStringLiteral("atRiskCount"));
    // Each sentence below passes its own count, so the noun agrees with the number printed next to
    // it.
    const auto customers = [](qint64 n) { return n == 1 ? QStringLiteral("customer") : QStringLiteral("customers"); };
    QString line;
    // The first group that is not empty supplies the whole line and the others go unmentioned, so
    // the order of the tests is the order of importance. With 1 renewal, 4 at risk and 9 active
    // the line is "1 customer coming up for renewal".
    if (renewal >= 1)
        line = QStringLiteral("%1 %2 coming up for renewal").arg(renewal).arg(customers(renewal));
    else if (atRisk >= 1)
        line = QStringLiteral("%1 %2 worth a check-in").arg(atRisk).arg(customers(atRisk));
    else if (active >= 1)
        line = QStringLiteral("%1 active %2").arg(active).arg(customers(active));
    else
        line = QStringLiteral("No customers tagged yet");
    // With null for the label and route, the action fields stay as the base card has them.
    HomeWidget card = withCountLook(
        self.baseCard(data), { "My customers", WidgetPriority::high, 57442, nullptr, 0xFFD97548, nullptr, nullptr });
    card.subtitle = line;
    return card;
}

std::optional<HomeWidget> typedcards::leadsFunnelCard(
    const TypedWidgetProvider &self, const std::optional<QJsonObject> &data)
{
    if (!data)
        return std::nullopt;
    const qint64 attention = jsonrules::truncated(*data, QStringLiteral("needsAttentionCount"));
    const qint64 closing = jsonrules::truncated(*data, QStringLiteral("closeToClosingCount"));
    const qint64 funnel = jsonrules::truncated(*data, QStringLiteral("totalInFunnel"));
    QString line;
    // One line again, chosen by urgency: attention, then closing, then the whole funnel. Noun and
    // verb are swapped together, so 1 gives "1 lead needs your attention now" and 3 gives "3 leads
    // need your attention now".
    if (attention >= 1)
        line = QStringLiteral("%1 %2 your attention now")
                   .arg(attention)
                   .arg(attention == 1 ? QStringLiteral("lead needs") : QStringLiteral("leads need"));
    else if (closing >= 1)
        line = QStringLiteral("%1 %2 close to closing")
                   .arg(closing)
                   .arg(closing == 1 ? QStringLiteral("lead is") : QStringLiteral("leads are"));
    else if (funnel >= 1)
        line = QStringLiteral("%1 %2 being nurtured")
                   .arg(funnel)
                   .arg(funnel == 1 ? QStringLiteral("lead") : QStringLiteral("leads"));
    else
        line = QStringLiteral("No leads in your funnel yet");
    // As in customersCard(), the look brings no icon asset and no action, so the base card's own
    // values remain.
    HomeWidget card = withCountLook(self.baseCard(data),
        { "Leads in my funnel", WidgetPriority::high, 57764, nullptr, 0xFFD97548, nullptr, nullptr });
    card.subtitle = line;
    return card;
}
