/*
 * Shows one team member from a single fetched record. The constructor fills a DetailPage spec with
 * closures: the fetch closure reads the record together with the order its permission keys came
 * in, and the sections closure cuts that record into keyed entries whose builders call the helpers
 * at the top. Permissions pass through grantAreas(), which orders and groups them, before
 * grantsSection() lays them out. The record held by the view also feeds the screen context through
 * serialize(), so the context describes what the view currently holds.
 */
#include "pages/team/team_member_detail_page.h"

#include "pages/team/team_member_record.h"
#include "services/navigator.h"
#include "services/team_service.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_action.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/letter_avatar.h"
#include "theme/ui/media/picture_avatar.h"
#include "theme/ui/responsive_card_grid.h"
#include "utils/path_segment.h"
#include "utils/permission_utils.h"
#include "utils/task_visuals.h"
#include "widgets/composer/screen_context.h"
#include "widgets/page/page_host.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLocale>
#include <QVBoxLayout>

namespace {

// Finds the heading for a permission key by an exact, case-sensitive match; the first area that
// lists the key wins. "files_view" gives "Notes & Files", while a key missing from the table gives
// "Other", so a new permission still appears on the page before it is added here.
QString areaOf(const QString &key)
{
    static const QList<QPair<QString, QStringList>> areas {
        { QStringLiteral("Content"), { "content_management", "content_approval" } },
        { QStringLiteral("Team"), { "team_management", "team_view" } },
        { QStringLiteral("Tasks"), { "task_management", "task_view" } },
        { QStringLiteral("Calendar"), { "calendar_management", "calendar_view" } },
        { QStringLiteral("Analytics"), { "analytics_view", "analytics_export", "analytics_access" } },
        { QStringLiteral("Social Media"), { "social_media_management", "social_media_view" } },
        { QStringLiteral("Notes & Files"), { "notes_management", "notes_view", "files_management", "files_view" } },
        { QStringLiteral("AI"), { "ai_chat" } },
        { QStringLiteral("Contacts"), { "contacts_management", "contacts_view", "contact_lists_view" } },
        { QStringLiteral("Supporters"), { "supporters_view" } },
        { QStringLiteral("Digests"), { "digest_view" } },
        { QStringLiteral("Leaders"), { "leaders_view", "leader_support_view", "leader_support_manage" } },
        { QStringLiteral("Decisions"), { "mandates_management", "mandates_view" } },
        { QStringLiteral("Prompts"), { "prompts_management", "prompts_view" } },
        { QStringLiteral("Research"), { "research_management", "research_view" } },
        { QStringLiteral("Messaging"), { "messaging_view" } },
    };
    for (const auto &[area, keys] : areas)
        if (keys.contains(key))
            return area;
    return QStringLiteral("Other");
}

ElegantLabel *secondary(const QString &text)
{
    return kit::text(TextRole::BodySmall, text, [] { return AppTheme::txtSecondary(); });
}

// Builds the identity card from the record alone. Fields that are missing or of the wrong type
// fall back to a default or drop their line, so a sparse record still gives a complete card.
QWidget *header(const QJsonObject &record)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("memberProfileHeader"));
    // The fallback applies when the role is missing or not a string. The chosen value then decides
    // both the avatar's colours and the role tag, which keeps the two in step.
    const QString role = record.value(QStringLiteral("role")).toString(QStringLiteral("MEMBER"));
    const QColor color = teammember::roleColor(role);
    const QString name = record.value(QStringLiteral("name")).toString();
    // The role's colour from 20 % to 8 % behind the picture or the initial,
    // ringed in it at 30 %.
    QColor from = color;
    from.setAlphaF(0.20);
    QColor to = color;
    to.setAlphaF(0.08);
    QColor ring = color;
    ring.setAlphaF(0.30);
    QColor ink = color;
    ink.setAlphaF(0.80);
    const QString avatar = record.value(QStringLiteral("avatar")).toString();
    auto *picture = new teammember::MemberAvatar(64, LetterAvatar::letterOf(name), { from, to, ring, ink },
        avatar.isEmpty() ? std::nullopt : PictureAvatar::pictureUrl(avatar));
    auto *identity = new QHBoxLayout;
    identity->setSpacing(16);
    identity->addWidget(picture, 0, Qt::AlignTop);
    auto *words = new QVBoxLayout;
    words->setSpacing(4);
    words->addWidget(kit::text(TextRole::HeadlineSmall, name.isEmpty() ? QStringLiteral("Unknown") : name, {}, 700));
    // toString() gives an empty string for a missing, null or non-string value, so the one test
    // below covers all of these and no blank line is added.
    for (const char *key : { "email", "phone" }) {
        const QString value = record.value(QLatin1String(key)).toString();
        if (!value.isEmpty())
            words->addWidget(secondary(value));
    }
    auto *tags = new QHBoxLayout;
    tags->setSpacing(6);
    // The colour is captured by copy because a reference would point at a local of this function,
    // which is gone once the card has been returned.
    tags->addWidget(kit::text(
        TextRole::LabelSmall, PermissionUtils::getRoleDisplayName(role), [color] { return color; }, 600));
    const QString status = record.value(QStringLiteral("status")).toString(QStringLiteral("ACTIVE"));
    // Only the exact text "ACTIVE" is drawn in green. Any other status is shown as sent in the
    // secondary colour, and a missing one was already taken as "ACTIVE" above.
    tags->addWidget(kit::text(TextRole::LabelSmall, status,
        status == QLatin1String("ACTIVE") ? std::function<QColor()>([] { return QColor::fromRgba(0xFF0F7B0F); })
                                          : std::function<QColor()>([] { return AppTheme::txtSecondary(); }),
        600));
    if (record.value(QStringLiteral("isPrimary")).toBool())
        tags->addWidget(kit::text(
            TextRole::LabelSmall, QStringLiteral("PRIMARY"), [] { return QColor::fromRgba(0xFF3D4A94); }, 600));
    const QDateTime joined
        = QDateTime::fromString(record.value(QStringLiteral("joinedAt")).toString(), Qt::ISODateWithMs);
    // A missing or unreadable date parses to an invalid one and leaves the tag out. The month is
    // that of the date as sent, with no change to local time: late evening on 31 March in UTC
    // still reads as March. The month's name follows the default locale.
    if (joined.isValid())
        tags->addWidget(
            secondary(QStringLiteral("Joined ") + QLocale().toString(joined.date(), QStringLiteral("MMM yyyy"))));
    // The stretch takes up the spare width, so the tags stay together on the left.
    tags->addStretch(1);
    words->addLayout(tags);
    identity->addLayout(words, 1);
    card->contentLayout()->addLayout(identity);
    return card;
}

// Lays out the result of grantAreas() as one heading and one grid per area. With no true or false
// grant there is nothing to group, and the result is null rather than a card holding only its
// title.
QWidget *grantsSection(const QJsonValue &permissions, const QStringList &order)
{
    const auto areas = TeamMemberDetailPage::grantAreas(permissions, order);
    if (areas.isEmpty())
        return nullptr;
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("memberPermissions"));
    card->contentLayout()->addWidget(kit::text(TextRole::HeadlineSmall, QStringLiteral("Permissions"), {}, 600));
    for (const auto &[area, entries] : areas) {
        card->contentLayout()->addWidget(kit::text(
            TextRole::LabelMedium, area, [] { return AppTheme::txtSecondary(); }, 600));
        // Three to a row on an expanded layout, two otherwise.
        auto *grid = new ResponsiveCardGrid(3, 2);
        // The area is part of the object name, so each grid on the page can be found separately.
        grid->setObjectName(QStringLiteral("memberPermissionGrid:") + area);
        for (const auto &[key, granted] : entries) {
            // Copied out of the structured binding so that the colour closure below keeps its own
            // value after the loop has moved on. The same flag picks the mark, the colour and the
            // weight, so a refused grant differs in more than colour.
            const bool on = granted;
            ElegantLabel *label = kit::text(
                TextRole::BodyMedium,
                (on ? QStringLiteral("✓ ") : QStringLiteral("✕ ")) + PermissionUtils::getPermissionDisplayName(key),
                [on] { return on ? AppTheme::txtPrimary() : AppTheme::txtSecondary(); }, on ? 500 : 400);
            label->setMaxLines(1);
            grid->addCard(label);
        }
        card->contentLayout()->addWidget(grid);
    }
    return card;
}

// Shows four counters under fixed keys. A value that is not an object turns into an empty one, so
// the card still appears, with "0" in every column.
QWidget *taskSummary(const QJsonValue &value)
{
    const QJsonObject counts = value.toObject();
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("memberTaskSummary"));
    card->contentLayout()->addWidget(kit::text(TextRole::HeadlineSmall, QStringLiteral("Task Summary"), {}, 600));
    auto *row = new QHBoxLayout;
    // The total is read from the record like the other counters and not added up here, so it can
    // differ from the sum of the three beside it when tasks have another status.
    const QList<std::tuple<QString, const char *, QRgb>> counters {
        { QStringLiteral("Total"), "total", 0xFF3D4A94 },
        { taskrules::formatTaskStatus(QStringLiteral("PENDING")), "pending", 0xFFCA5D00 },
        { taskrules::formatTaskStatus(QStringLiteral("IN_PROGRESS")), "inProgress", 0xFF0078D4 },
        { taskrules::formatTaskStatus(QStringLiteral("COMPLETED")), "completed", 0xFF0F7B0F },
    };
    for (const auto &[label, key, rgb] : counters) {
        const QJsonValue count = counts.value(QLatin1String(key));
        QString shown = QStringLiteral("0");
        // A count may come as a number or as text: 12 and "12" both show "12". Anything else, a
        // missing key included, keeps the "0" set above.
        if (count.isDouble())
            shown = QString::number(count.toDouble());
        else if (count.isString())
            shown = count.toString();
        auto *column = new QVBoxLayout;
        const QColor color = QColor::fromRgba(rgb);
        ElegantLabel *number = kit::text(
            TextRole::HeadlineMedium, shown, [color] { return color; }, 700);
        number->setAlignment(Qt::AlignCenter);
        ElegantLabel *name = secondary(label);
        name->setAlignment(Qt::AlignCenter);
        column->addWidget(number);
        column->addWidget(name);
        // Equal stretch gives the columns equal claims on the row's spare width.
        row->addLayout(column, 1);
    }
    card->contentLayout()->addLayout(row);
    return card;
}

} // namespace

// Works in two passes: first one list of keys without repeats, then the grouping. With the order
// team_view, ai_chat, team_management and all three sent as booleans, the result is Team with
// team_view and team_management, then AI with ai_chat: an area stands where its first grant came,
// and later grants join it there.
QList<QPair<QString, QList<QPair<QString, bool>>>> TeamMemberDetailPage::grantAreas(
    const QJsonValue &permissions, const QStringList &order)
{
    QList<QPair<QString, QList<QPair<QString, bool>>>> out;
    const QJsonObject map = permissions.toObject();
    // The server's order first; a key it did not list (none, when the order
    // is unknown) follows in the map's own.
    QStringList keys;
    // A key in the order without a value in the map is skipped, and a repeated one is taken once,
    // so no grant can show twice.
    for (const QString &key : order)
        if (map.contains(key) && !keys.contains(key))
            keys.append(key);
    // QJsonObject iterates its keys in sorted order, so with an empty order list the whole result
    // follows the alphabet of the keys.
    for (auto it = map.begin(); it != map.end(); ++it)
        if (!keys.contains(it.key()))
            keys.append(it.key());
    for (const QString &key : std::as_const(keys)) {
        const QJsonValue value = map.value(key);
        // Values such as null, 1 or "true" are passed over before their area is looked up, so an
        // area never appears without entries.
        if (!value.isBool())
            continue;
        const QString area = areaOf(key);
        auto found = std::find_if(out.begin(), out.end(), [&area](const auto &entry) { return entry.first == area; });
        // Inserting can move the list's storage and invalidate iterators, so the one returned by
        // insert() replaces the old one before it is used.
        if (found == out.end())
            found = out.insert(out.end(), { area, {} });
        found->second.append({ key, value.toBool() });
    }
    return out;
}

// A closure or local type beside a coroutine, not a coroutine parameter.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
TeamMemberDetailPage::TeamMemberDetailPage(const PageContext &context, QString userId, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_userId(std::move(userId))
{
    // The page itself only wires things together: the closures below decide what is read and
    // drawn, and DetailPage runs them.
    setObjectName(QStringLiteral("teamMemberDetailPage"));
    DetailPage<TeamService::TeamMemberDetails>::Spec spec;
    spec.subject = QStringLiteral("this team member");
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.fetch = [http = &m_context.http, id = m_userId]() -> QCoro::Task<TeamService::TeamMemberDetails> {
        // The service is a local of the coroutine, so it stays alive in the frame while the
        // request is waited for.
        TeamService service(*http);
        QCoro::Task<std::optional<TeamService::TeamMemberDetails>> reading = service.getTeamMemberDetailsInOrder(id);
        std::optional<TeamService::TeamMemberDetails> details = co_await std::move(reading);
        // An empty result becomes an exception here, so the page gets either a whole record or a
        // failure and the sections never have to handle a missing one.
        if (!details)
            throw teammember::NotLoaded();
        co_return *std::move(details);
    };
    spec.title = [](const TeamService::TeamMemberDetails *details) {
        // Without a record the title is general. A loaded record whose name is missing or empty
        // gets "Member" instead.
        if (!details)
            return QStringLiteral("Member Details");
        const QString name = details->record.value(QStringLiteral("name")).toString();
        return name.isEmpty() ? QStringLiteral("Member") : name;
    };
    spec.onBack = [this] {
        if (m_context.navigator)
            m_context.navigator->pop();
    };
    spec.failure.title = QStringLiteral("Failed to load member details");
    // The editor's changes show here after a pull: the page does not read
    // the member again when the editor returns.
    spec.pullToRefresh = true;
    // The action is made once for the page and handed out again by the actions closure, so a
    // reloaded record does not add a second "Edit".
    auto *edit = kit::action(this, QStringLiteral("Edit"), QStringLiteral("editMemberAction"), [this] {
        const std::optional<QString> location
            = pathsegment::location(QStringLiteral("/team/member"), m_userId, QStringLiteral("/edit"));
        // An id for which no location can be built makes the tap do nothing, as does a context
        // without a navigator.
        if (location && m_context.navigator)
            m_context.navigator->push(*location);
    });
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.actions = [edit](const TeamService::TeamMemberDetails &) { return QList<QAction *> { edit }; };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.sections = [](const TeamService::TeamMemberDetails &details) -> QList<KeyedColumn::Entry> {
        const QJsonObject &record = details.record;
        // One print covers the whole record, so a change in any field changes it for every
        // section. The key order is added because QJsonObject does not keep it: the same grants
        // sent in another order would otherwise give the same print.
        const QByteArray print
            = QJsonDocument(record).toJson(QJsonDocument::Compact) + details.permissionOrder.join(u',').toUtf8();
        QList<KeyedColumn::Entry> entries { { QStringLiteral("header"), print,
            // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            [record](QWidget *) { return header(record); }, {} } };
        const QJsonValue intro = record.value(QStringLiteral("introduction"));
        // The section is left out altogether for a missing, empty or non-text introduction, so no
        // card with a lone heading appears.
        if (intro.isString() && !intro.toString().isEmpty())
            entries.append({ QStringLiteral("introduction"), print,
                // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
                // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
                [intro](QWidget *) -> QWidget * {
                    auto *card = new ElegantCard;
                    card->contentLayout()->addWidget(
                        kit::text(TextRole::HeadlineSmall, QStringLiteral("Introduction"), {}, 600));
                    ElegantLabel *text = kit::text(TextRole::BodyMedium, intro.toString());
                    text->setWordWrap(true);
                    card->contentLayout()->addWidget(text);
                    return card;
                },
                {} });
        // The closure copies the permissions and their order because `details` is only a reference
        // passed to this call, while the builder may run after it has returned.
        entries.append({ QStringLiteral("permissions"), print,
            // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            [permissions = record.value(QStringLiteral("permissions")), order = details.permissionOrder](
                QWidget *) { return grantsSection(permissions, order); },
            {} });
        entries.append({ QStringLiteral("tasks"), print,
            // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            [tasks = record.value(QStringLiteral("tasksByStatus"))](QWidget *) { return taskSummary(tasks); }, {} });
        return entries;
    };
    m_view = new DetailPage<TeamService::TeamMemberDetails>(context, spec);
    pagehost::fill(this, m_view);

    // The context is optional; without one the page works the same and tells nobody what it shows.
    // This comes after m_view is set because the serializer reads through it.
    if (context.screenContext) {
        SingleEntityScreenContext::Config config;
        config.moduleId = QStringLiteral("team.detail");
        config.title = QStringLiteral("This team member");
        config.serialize = [this]() -> std::optional<QJsonObject> {
            // While the view holds no record the answer is empty, so a page still loading or
            // failed describes no member.
            if (const TeamService::TeamMemberDetails *details = m_view->record())
                return serialize(m_userId, details->record);
            return std::nullopt;
        };
        m_screen = std::make_unique<SingleEntityScreenContext>(this, context.screenContext, std::move(config),
            pathsegment::location(QStringLiteral("/team/member"), m_userId).value_or(QString()));
    }
}

// Defined here, where SingleEntityScreenContext is complete: the header only declares it, and the
// unique_ptr needs the full type to delete it.
TeamMemberDetailPage::~TeamMemberDetailPage() = default;

QJsonObject TeamMemberDetailPage::serialize(const QString &userId, const QJsonObject &record)
{
    // The id is the one the page was opened with, not one read from the record, so it is present
    // in every envelope.
    QJsonObject envelope { { QStringLiteral("id"), userId } };
    for (const char *key : { "name", "role", "status", "email" }) {
        const QJsonValue value = record.value(QLatin1String(key));
        // Values go in as sent, without conversion, so an empty string is kept while null and
        // missing ones are left out.
        if (!value.isNull() && !value.isUndefined())
            envelope.insert(QLatin1String(key), value);
    }
    return envelope;
}
