/*
 * Turns the kind and id of an in-app link into the name and subtitle on its card. The fetch
 * coroutine checks the id through recordPath, loads the record (TeamService for team members, a
 * GET through DioClient for the rest) and hands it to previewFor, which picks fields by kind.
 * Registration has to come before the first request, because EntityPreviewSource stores an empty
 * answer for a link requested while its kind has no fetcher. The field helpers don't fail on odd
 * data: a missing or mistyped field becomes an empty string, a fallback word or an invalid date.
 */
#include "widgets/chat/cards/entity_preview_fetchers.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/team_service.h"
#include "utils/wire_words.h"
#include "widgets/chat/cards/link_card_texts.h"

#include <QDateTime>
#include <QJsonArray>
#include <QUrlQuery>

namespace {

QString text(const QJsonObject &record, const char *key)
{
    const QJsonValue value = record.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// The calendar day as stored: "2026-03-05" or an ISO date-time, read
// without moving it to the local zone.
QDate storedDate(const QJsonObject &record, const char *key)
{
    const QString value = text(record, key).trimmed();
    if (value.isEmpty())
        return {};
    // Ten characters cover yyyy-MM-dd, so "2026-03-05T23:30:00Z" stays 5 March whatever the local
    // zone. Text that is no date gives an invalid QDate, which callers test before adding a date
    // to the subtitle.
    const QDate date = QDate::fromString(value.left(10), Qt::ISODate);
    return date;
}

// Wire words differ in case and separators ("OFF_PACE", "offPace").
QString squashed(const QString &word)
{
    QString out = word.toLower();
    out.remove(QLatin1Char('_'));
    out.remove(QLatin1Char('-'));
    return out;
}

// Table keys must be written as squashed leaves them, in lower case without "_" or "-", or they
// never match. An empty or unknown word gets the fallback.
QString lookup(
    const QString &word, std::initializer_list<std::pair<const char *, const char *>> table, const char *fallback)
{
    const QString key = squashed(word);
    for (const auto &[wire, shown] : table)
        if (key == QLatin1String(wire))
            return QString::fromUtf8(shown);
    return QString::fromUtf8(fallback);
}

QString goalStatus(const QString &status)
{
    return lookup(status,
        { { "pending", "Pending" }, { "active", "Active" }, { "offpace", "Off pace" }, { "onpace", "On pace" },
            { "achieved", "Achieved" }, { "abandoned", "Abandoned" } },
        "Pending");
}

QString decisionStatus(const QString &status)
{
    return lookup(status,
        { { "active", "Active" }, { "paused", "Paused" }, { "completed", "Completed" }, { "archived", "Archived" } },
        "Active");
}

// The shown words differ from the wire words here: "SUPERSEDED" reads "Replaced", and a missing
// status reads "Draft", the same as "pending".
QString strategyStatus(const QString &status)
{
    return lookup(status,
        { { "pending", "Draft" }, { "active", "Running" }, { "paused", "Paused" }, { "achieved", "Reached the goal" },
            { "abandoned", "Stopped" }, { "superseded", "Replaced" } },
        "Draft");
}

// A label sent with the record wins over the period word. Without one, "WEEKLY" gives "Weekly" and
// an unknown period gives "Report".
QString reportPeriod(const QJsonObject &record)
{
    QString own = text(record, "periodLabel");
    if (!own.isEmpty())
        return own;
    return lookup(text(record, "period"),
        { { "daily", "Daily" }, { "weekly", "Weekly" }, { "monthly", "Monthly" }, { "lifetime", "Lifetime" } },
        "Report");
}

// Title "Director" and organization "City Library" give "Director at City Library". A title counts
// only beside an organization; otherwise the first non-empty of email, phone and description is
// used.
QString contactLine(const QJsonObject &record)
{
    const QString organization = text(record, "organization");
    if (!organization.isEmpty()) {
        const QString title = text(record, "title");
        return title.isEmpty() ? organization : title + QStringLiteral(" at ") + organization;
    }
    for (const char *key : { "email", "phone", "description" }) {
        QString value = text(record, key);
        if (!value.isEmpty())
            return value;
    }
    return QStringLiteral("Contact");
}

bool isPlaybookNote(const QJsonObject &record)
{
    // Tags that are missing or not an array read as an empty array, and a tag that is not a string
    // reads as "", so neither makes a note a playbook.
    const QJsonArray tags = record.value(QLatin1String("tags")).toArray();
    return std::any_of(tags.cbegin(), tags.cend(),
        [](const QJsonValue &tag) { return tag.toString().startsWith(QLatin1String("playbook:")); });
}

// The service's collection of each kind that has a preview.
std::optional<QString> kindPath(LinkKind kind)
{
    // Each path ends in a slash because recordPath appends the id straight after it. A kind left
    // out of this table has no path, so fetch returns none for it.
    static constexpr std::array kKindPaths { WireWord { LinkKind::Task, "/tasks/" },
        WireWord { LinkKind::Goal, "/goals/" }, WireWord { LinkKind::Decision, "/decisions/" },
        WireWord { LinkKind::Note, "/notes/" }, WireWord { LinkKind::Strategy, "/strategies/" },
        WireWord { LinkKind::Report, "/reports/" }, WireWord { LinkKind::Contact, "/contacts/" },
        WireWord { LinkKind::TeamMember, "/teams/members/" } };
    const QString path = wire::wordOf(kKindPaths, kind);
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

// A record under "data", or the reply itself when it has no envelope.
std::optional<QJsonObject> recordOf(const HttpResponse &response)
{
    const QJsonValue body = response.json();
    if (!body.isObject())
        return std::nullopt;
    const QJsonObject object = body.toObject();
    const QJsonValue data = object.value(QLatin1String("data"));
    if (data.isObject())
        return data.toObject();
    // A "data" key that holds something other than an object, such as null, means no record;
    // without this check the envelope itself would be shown as one. A reply like {"name": "Run"}
    // has no such key and is the record.
    if (object.contains(QLatin1String("data")) || object.isEmpty())
        return std::nullopt;
    return object;
}

} // namespace

namespace entity_previews {

std::optional<QString> recordPath(LinkKind kind, const QString &id)
{
    const std::optional<QString> base = kindPath(kind);
    // The id is trimmed for the check and again for the path, so " 42 " on a task is read from
    // "/tasks/42" and an id of blanks gives none.
    if (!base || !ConversationService::isUsableId(id.trimmed()))
        return std::nullopt;
    return *base + ConversationService::segment(id.trimmed());
}

std::optional<EntityPreview> previewFor(LinkKind kind, const QJsonObject &record, QDate today)
{
    switch (kind) {
    case LinkKind::Task: {
        QString status = text(record, "status");
        // Only an absent status counts as pending. One that is present but not a string goes to
        // taskStatus as an empty string.
        if (!record.contains(QLatin1String("status")))
            status = QStringLiteral("PENDING");
        QString subtitle = link_texts::taskStatus(status);
        if (const QDate due = storedDate(record, "dueDate"); due.isValid())
            subtitle += QStringLiteral(" - due ") + link_texts::shortDate(due, today);
        return EntityPreview { text(record, "title"), subtitle };
    }
    case LinkKind::Goal: {
        QString subtitle = goalStatus(text(record, "status"));
        if (const QDate end = storedDate(record, "horizonEnd"); end.isValid())
            subtitle += QStringLiteral(" - by ") + link_texts::shortDate(end, today);
        return EntityPreview { text(record, "name"), subtitle };
    }
    // A triggerCount that is missing or not a number counts as 0.
    case LinkKind::Decision:
        // An empty description leaves the card on the link's own label.
        return EntityPreview { text(record, "description"),
            link_texts::decisionSubtitle(
                decisionStatus(text(record, "status")), record.value(QLatin1String("triggerCount")).toInt()) };
    case LinkKind::Note: {
        const bool playbook = isPlaybookNote(record);
        QString name = text(record, "title");
        if (name.isEmpty())
            name = playbook ? QStringLiteral("Playbook") : QStringLiteral("Note");
        // The subtitle comes from the content when noteLine finds a line in it, then from the
        // update date, and is otherwise empty for a plain note.
        QString line = link_texts::noteLine(text(record, "content")).value_or(QString());
        if (line.isEmpty()) {
            const QDate updated = storedDate(record, "updatedAt");
            line = updated.isValid() ? QStringLiteral("Updated ") + link_texts::shortDate(updated, today) : QString();
        }
        return EntityPreview { name, playbook ? QStringLiteral("Playbook · ") + line : line };
    }
    case LinkKind::Strategy:
        return EntityPreview { text(record, "name"), strategyStatus(text(record, "status")) };
    case LinkKind::Report: {
        // The subject stands in for a missing title and also leads the subtitle: subject "Running"
        // with period "weekly" gives "Running - Weekly", and without a subject the period stands
        // alone.
        const QString subject = text(record, "anchorSubjectName");
        QString name = text(record, "title");
        if (name.isEmpty())
            name = subject.isEmpty() ? QStringLiteral("Report") : subject;
        const QString period = reportPeriod(record);
        return EntityPreview { name, subject.isEmpty() ? period : subject + QStringLiteral(" - ") + period };
    }
    case LinkKind::Contact:
        return EntityPreview { text(record, "name"), contactLine(record) };
    case LinkKind::TeamMember: {
        const std::optional<QPair<QString, QString>> member = link_texts::teamMember(record);
        if (!member)
            return std::nullopt;
        return EntityPreview { member->first, member->second };
    }
    default:
        return std::nullopt;
    }
}

// The id is taken by value because the coroutine still needs its own copy after it suspends.
QCoro::Task<std::optional<EntityPreview>> fetch(LinkKind kind, QString id)
{
    // This runs for team members too, although their path is not used afterwards: it turns away
    // unusable ids before any request.
    const std::optional<QString> path = recordPath(kind, id);
    if (!path)
        co_return std::nullopt;
    DioClient &client = DioClient::instance();
    if (kind == LinkKind::TeamMember) {
        TeamService team(client);
        QCoro::Task<std::optional<QJsonObject>> fetching = team.getTeamMemberDetails(id.trimmed());
        std::optional<QJsonObject> member = co_await std::move(fetching);
        if (!member)
            co_return std::nullopt;
        co_return previewFor(kind, *member);
    }
    QUrlQuery query;
    if (kind == LinkKind::Strategy)
        query.addQueryItem(QStringLiteral("expand"), QStringLiteral("goals,subjects,playbooks"));
    RequestOptions options;
    // A preview that cannot load falls back to the plain link, quietly.
    options.suppressErrorToast = true;
    HttpResponse response;
    try {
        QCoro::Task<HttpResponse> fetching = client.get(DioClient::url(*path), query, options);
        HttpResponse got = co_await std::move(fetching);
        response = std::move(got);
    } catch (const HttpError &error) {
        // A record that is gone is an ordinary empty answer. Other HTTP errors go on to the
        // caller; under EntityPreviewSource::run they are logged and the card still gets none.
        if (error.statusCode() == 404)
            co_return std::nullopt;
        throw;
    }
    const std::optional<QJsonObject> record = recordOf(response);
    if (!record)
        co_return std::nullopt;
    co_return previewFor(kind, *record);
}

void installServiceFetchers()
{
    // A new kind needs an entry here, a path in kindPath and a case in previewFor; lacking either
    // of the last two, its fetch ends in none.
    for (LinkKind kind : { LinkKind::Task, LinkKind::Goal, LinkKind::Decision, LinkKind::Note, LinkKind::Strategy,
             LinkKind::Report, LinkKind::Contact, LinkKind::TeamMember }) {
        // A fetcher already set (a test's) stays.
        if (!EntityPreviewSource::instance().canFetch(kind))
            EntityPreviewSource::instance().setFetcher(kind, [kind](QString id) { return fetch(kind, std::move(id)); });
    }
}

} // namespace entity_previews
