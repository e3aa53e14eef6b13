/*
 * Shows the team roster as a paged list with a row of role counters above it. The constructor
 * hands the list base two bundles of settings: spec() for the title, intro and empty state, rows()
 * for how a page is fetched, parsed, identified and drawn as a card. The base then drives the
 * loading, and its resource's signals lead back to redrawCounters(), which recounts the loaded
 * items and rebuilds the counter cards. Role colours on the cards come from teammember::roleColor.
 */
#include "pages/team/team_page.h"

#include "pages/team/team_member_record.h"
#include "services/team_service.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/retired_widgets.h"
#include "utils/display_initials.h"
#include "utils/path_segment.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

namespace {

constexpr QRgb kIndigo = 0xFF3D4A94;

// A small label on a tint of its own text colour. The tint goes in through the palette's Window
// role, which a plain widget paints only with autoFillBackground on, so both settings are needed.
ElegantLabel *tag(const QString &text, const QColor &color)
{
    ElegantLabel *label = kit::text(
        TextRole::LabelSmall, text, [color] { return color; }, 600);
    label->setContentsMargins(6, 2, 6, 2);
    QColor back = color;
    back.setAlphaF(0.10);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, back);
    label->setPalette(palette);
    return label;
}

// Builds one roster card: initial, then name, email and tags, then a chevron. The closures copy
// the colour and the texts are passed in here, so nothing in the card refers back to the member
// after this returns.
QWidget *memberCard(const TeamMember &member)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("teamMemberCard"));
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    const QColor color = teammember::roleColor(member.role);
    const QString initial
        = DisplayInitials::initials(member.name, DisplayInitials::InitialsRule::firstLetter(QStringLiteral("?")));
    ElegantLabel *avatar = kit::text(
        TextRole::HeadlineSmall, initial, [color] { return color; }, 700);
    avatar->setFixedSize(48, 48);
    avatar->setAlignment(Qt::AlignCenter);
    row->addWidget(avatar);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(kit::text(TextRole::BodyLarge, member.name, {}, 600));
    ElegantLabel *email = kit::text(TextRole::BodySmall, member.email, [] { return AppTheme::txtSecondary(); });
    email->setMaxLines(1);
    column->addWidget(email);
    auto *tags = new QHBoxLayout;
    tags->setSpacing(6);
    tags->addWidget(tag(member.role, color));
    // The colour is chosen from the status as received, before upper-casing, so the green needs
    // the exact word ACTIVE; other statuses get the secondary text colour.
    tags->addWidget(tag(member.status.toUpper(),
        member.status == QLatin1String("ACTIVE") ? QColor::fromRgba(0xFF0F7B0F) : AppTheme::txtSecondary()));
    if (member.isPrimary)
        tags->addWidget(tag(QStringLiteral("PRIMARY"), QColor::fromRgba(kIndigo)));
    // Takes up the spare width so the tags stay packed to the left at their own size.
    tags->addStretch(1);
    column->addLayout(tags);
    row->addLayout(column, 1);
    row->addWidget(kit::text(TextRole::BodyLarge, QStringLiteral("›"), [] { return AppTheme::txtSecondary(); }));
    card->contentLayout()->addLayout(row);
    return card;
}

// One page of the roster; the service lives in the read's frame.
QCoro::Task<QJsonValue> membersReply(DioClient *http, PaginationParams params)
{
    TeamService service(*http);
    QCoro::Task<QJsonValue> reading = service.getTeamMembersReply(params);
    QJsonValue reply = co_await std::move(reading);
    co_return reply;
}

} // namespace

// Both spec() and rows() run while the base is still being constructed, which is why they are
// static and can't touch this page's fields.
TeamPage::TeamPage(const PageContext &context, QWidget *parent)
    : ListPage<TeamMember>(context, spec(), rows(context), parent)
{
    setObjectName(QStringLiteral("teamPage"));
    // Built with the spec, before this page was: found again here.
    m_counters = findChild<QWidget *>(QStringLiteral("teamCounters"));
    m_counterRow = m_counters ? qobject_cast<QHBoxLayout *>(m_counters->layout()) : nullptr;
    // Appended rows alter the totals, and a changed row may carry another role, so a reset alone
    // isn't enough to keep the counters right.
    connect(resource(), &PagedResourceBase::rowsReset, this, &TeamPage::redrawCounters);
    connect(resource(), &PagedResourceBase::rowsAppended, this, &TeamPage::redrawCounters);
    connect(resource(), &PagedResourceBase::rowChanged, this, &TeamPage::redrawCounters);
    // A first pass by hand: whatever the base did during its own construction came before these
    // connections existed.
    redrawCounters();
}

ListPageBase::Spec TeamPage::spec()
{
    Spec spec;
    spec.title = QStringLiteral("Team");
    spec.failure.title = QStringLiteral("Failed to load team members");
    spec.pullToRefresh = true;
    spec.skeletonRows = 5;
    auto [intro, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 16);
    column->addWidget(new PageIntroCard(QStringLiteral("team"), QStringLiteral("Team"),
        QStringLiteral("The people working with you. Assign tasks, set permissions, see who's doing what."),
        QStringLiteral("Who is on your"),
        QStringLiteral("your campaign manager (full access), your social media admin (posts only), your data "
                       "scientist (read-only).")));
    // The constructor finds this box by its object name, so the two strings must stay equal;
    // otherwise m_counterRow is null and redrawCounters() draws nothing.
    auto [counters, counterRow] = kit::rowBox(QStringLiteral("teamCounters"), { 0, 0, 0, 0 }, 12);
    column->addWidget(counters);
    spec.intro = intro;
    spec.empty = [](const ListQuery &) {
        return new ElegantEmptyState(U'👥', QStringLiteral("No team members"),
            QStringLiteral("Invite team members to collaborate on your campaigns"));
    };
    return spec;
}

ListPage<TeamMember>::Rows TeamPage::rows(const PageContext &context)
{
    Rows rows;
    rows.pageSize = kPageSize;
    // The closure keeps the client's address, not the context, so the client has to outlive the
    // reads this list starts. The query is ignored: the roster sends only the paging parameters.
    rows.fetchReply
        = [http = &context.http](PaginationParams params, const ListQuery &) { return membersReply(http, params); };
    rows.read = &TeamMember::fromJson;
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.id = [](const TeamMember &member) { return member.userId; };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.fingerprint = [](const TeamMember &member) { return ordered_json::writeOrderedJson(member.toJson()); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.row = [](const TeamMember &member, ListRowState) { return memberCard(member); };
    // The id comes from the server: one encoded segment, and a member whose
    // id cannot be one opens nothing.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.detailLocation
        // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        = [](const TeamMember &member) { return pathsegment::location(QStringLiteral("/team/member"), member.userId); };
    return rows;
}

// Counts the rows loaded so far, not the whole team on the server. A role outside the three known
// words adds to Total alone: ADMIN, MEMBER and OWNER give Total 3, Admins 1, Members 1. Viewers is
// listed only when there is at least one.
QList<QPair<QString, int>> TeamPage::counters() const
{
    int admins = 0;
    int members = 0;
    int viewers = 0;
    for (const TeamMember &member : items()) {
        admins += member.role == QLatin1String("ADMIN") ? 1 : 0;
        members += member.role == QLatin1String("MEMBER") ? 1 : 0;
        viewers += member.role == QLatin1String("VIEWER") ? 1 : 0;
    }
    QList<QPair<QString, int>> out { { QStringLiteral("Total"), int(items().size()) },
        { QStringLiteral("Admins"), admins }, { QStringLiteral("Members"), members } };
    if (viewers > 0)
        out.append({ QStringLiteral("Viewers"), viewers });
    return out;
}

// Rebuilds the cards from scratch on each change, since the Viewers card may come or go between
// two calls.
void TeamPage::redrawCounters()
{
    if (!m_counterRow)
        return;
    RetiredWidgets::clearLayout(m_counterRow);
    // Keyed by the exact labels counters() returns. A label added there without an entry here
    // would get the value 0, a fully transparent colour, and its number would be invisible.
    const QHash<QString, QRgb> colors { { QStringLiteral("Total"), kIndigo }, { QStringLiteral("Admins"), 0xFF0078D4 },
        { QStringLiteral("Members"), 0xFFD97548 }, { QStringLiteral("Viewers"), 0xFF0F7B0F } };
    for (const auto &[label, count] : counters()) {
        auto *card = new ElegantCard;
        const QColor color = QColor::fromRgba(colors.value(label));
        ElegantLabel *number = kit::text(
            TextRole::HeadlineMedium, QString::number(count), [color] { return color; }, 700);
        number->setAlignment(Qt::AlignCenter);
        ElegantLabel *name = kit::text(TextRole::LabelMedium, label, [] { return AppTheme::txtSecondary(); });
        name->setAlignment(Qt::AlignCenter);
        card->contentLayout()->addWidget(number);
        card->contentLayout()->addWidget(name);
        // Equal stretch gives the cards equal shares of the row, whether there are three or four.
        m_counterRow->addWidget(card, 1);
    }
    // Hides the counters while no member is loaded, so an empty or failed list doesn't show a row
    // of zeros. m_counterRow is this widget's layout, so the check at the top covers m_counters
    // too.
    m_counters->setVisible(!items().isEmpty());
}
