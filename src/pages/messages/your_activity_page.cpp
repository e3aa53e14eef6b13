/*
 * Fetches the user's social accounts in one reply, filters them in memory and shows them as a grid
 * of cards. rows() tells the list base how to fetch, read, key, match and draw an account, while
 * spec() sets the title, filters and empty cards. rowEntries() then folds the base's card entries
 * into a single grid entry. Above the grid, showFilter() rebuilds the counting line and the pill
 * from the same items and query whenever the resource changes or a platform is toggled. Platform
 * words are upper case in the table, so an account's platform is upper-cased before it is
 * compared.
 */
#include "pages/messages/your_activity_page.h"

#include "services/social/sm_account_service.h"
#include "theme/app_theme.h"
#include "theme/ui/card_grid.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_list_controls.h"
#include "theme/ui/kit_text.h"
#include "utils/path_segment.h"
#include "widgets/social/social_cards.h"

#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The user's social accounts, unread.
QCoro::Task<QJsonValue> socialAccounts(DioClient *http)
{
    // The service and the category are locals of the coroutine, so they live until the reply has
    // arrived. Returning the inner task without awaiting it would destroy both first.
    SMAccountService service(*http);
    const QString category = QStringLiteral("SOCIAL");
    co_return co_await service.getAccountsReply(category);
}

constexpr char32_t kActivityGlyph = 0xE0B7;

// word is the upper-case key that lookups and filters compare, label is the text shown, and icon
// is the file name under assets/icons without ".svg".
struct PlatformInfo
{
    const char *word;
    const char *label;
    const char *icon;
};

// The order here is the order of the filters and, within each of its two groups, of the pill's
// options.
constexpr PlatformInfo kPlatforms[] = {
    { "FACEBOOK", "Facebook", "facebook" },
    { "INSTAGRAM", "Instagram", "instagram" },
    { "LINKEDIN", "LinkedIn", "linkedin" },
    { "YOUTUBE", "YouTube", "youtube" },
    { "TWITTER", "Twitter / X", "x" },
};

// The match is exact, so callers holding an account's own platform text must upper-case it first.
// The pointer leads into the static table and stays valid; null means an unlisted platform.
const PlatformInfo *platformInfo(const QString &word)
{
    for (const PlatformInfo &info : kPlatforms)
        if (word == QLatin1String(info.word))
            return &info;
    return nullptr;
}

// Missing, empty and blank text all become the empty string, so callers need a single isEmpty()
// test.
QString present(const std::optional<QString> &text)
{
    return text && !text->trimmed().isEmpty() ? text->trimmed() : QString();
}

QWidget *accountCard(const SMAccount &account)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("accountCard"));
    card->setMinimumHeight(80);
    auto *line = new QHBoxLayout;
    line->setSpacing(12);
    line->addWidget(new PlatformMark(YourActivityPage::platformIcon(account.platform), 36, 28), 0, Qt::AlignVCenter);
    auto *middle = new QVBoxLayout;
    middle->setSpacing(2);
    auto *name = kit::text(TextRole::BodyLarge, YourActivityPage::cardName(account), {}, 600);
    name->setObjectName(QStringLiteral("accountName"));
    name->setMaxLines(1);
    middle->addWidget(name);
    auto *label = kit::text(TextRole::BodyMedium, YourActivityPage::accountLabel(account.platform),
        [] { return AppTheme::txtSecondary(); });
    label->setObjectName(QStringLiteral("accountPlatform"));
    middle->addWidget(label);
    line->addLayout(middle, 1);
    // A missing or blank status reads "UNKNOWN". The tone below ignores letter case, so "active"
    // and "ACTIVE" both get the success tone and other statuses the neutral one.
    const QString status
        = present(account.accountStatus).isEmpty() ? QStringLiteral("UNKNOWN") : *account.accountStatus;
    auto *chip = new ElegantToneChip(
        status, status.toUpper() == QLatin1String("ACTIVE") ? ElegantTone::Success : ElegantTone::Neutral, false);
    chip->setObjectName(QStringLiteral("accountStatus"));
    line->addWidget(chip, 0, Qt::AlignVCenter);
    card->contentLayout()->addLayout(line);
    return card;
}

} // namespace

// The header is made before the delegated constructor runs because the base takes its spec, which
// already carries the header as intro, at construction. The header is still empty then and is
// filled in the body below.
YourActivityPage::YourActivityPage(const PageContext &context, QWidget *parent)
    : YourActivityPage(context, new QWidget, parent)
{ }

YourActivityPage::YourActivityPage(const PageContext &context, QWidget *header, QWidget *parent)
    : ListPage<SMAccount>(context, spec(header), rows(context.http), parent)
{
    setObjectName(QStringLiteral("yourActivityPage"));
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_subtitle = kit::text(TextRole::BodyMedium, QString(), [] { return AppTheme::txtSecondary(); });
    m_subtitle->setObjectName(QStringLiteral("accountsSubtitle"));
    column->addWidget(m_subtitle);
    m_controls = new ElegantListControls({});
    m_controls->setObjectName(QStringLiteral("accountsFilter"));
    column->addWidget(m_controls);
    connect(resource(), &ResourceBase::changed, this, &YourActivityPage::showFilter);
    // The first call sets the line, the pill and the header's visibility for the starting state,
    // without waiting for a change signal. It needs both widgets above to exist.
    showFilter();
}

void YourActivityPage::showFilter()
{
    const QStringList picked = query().filters;
    qsizetype shown = 0;
    // Each bool counts as 0 or 1. With platforms FACEBOOK, FACEBOOK and YOUTUBE and only FACEBOOK
    // picked, shown ends at 2.
    for (const SMAccount &account : items())
        shown += shownFor(account, picked);
    m_subtitle->setText(subtitle(shown, picked));
    // The header shows only over loaded accounts.
    QStringList labels;
    for (const QString &word : picked)
        labels.append(platformLabel(word));
    ListControlsDropdown<QString> pill;
    pill.label = platformPillLabel(labels);
    pill.multiSelect = true;
    for (const QString &word : platformOptions(items()))
        pill.options.append({ .value = word,
            .label = platformLabel(word),
            .svgAsset = QStringLiteral("assets/icons/") + platformIcon(word) + QStringLiteral(".svg"),
            .selected = picked.contains(word) });
    // The pill keeps this callback, so it holds a guarded pointer and does nothing once the page
    // is gone.
    QPointer<YourActivityPage> self(this);
    pill.onSelected = [self](const QString &word) {
        if (!self)
            return;
        self->toggleFilter(word);
        // Called directly so that the count and the ticks follow the pick even if toggling leaves
        // the resource unchanged.
        self->showFilter();
    };
    m_controls->setFilters({ pill.pill() });
    // Over loaded accounts only: not over the placeholders, the failure or
    // the card for a user without accounts.
    m_subtitle->parentWidget()->setVisible(resource()->state() == ResourceState::Ready && !items().isEmpty());
}

// Walks the table, not the accounts, so several accounts on one platform give one option and an
// unlisted platform gives none. Accounts on YOUTUBE and FACEBOOK give FACEBOOK, YOUTUBE,
// INSTAGRAM, LINKEDIN, TWITTER.
QStringList YourActivityPage::platformOptions(const QList<SMAccount> &accounts)
{
    QStringList own;
    QStringList others;
    for (const PlatformInfo &info : kPlatforms) {
        const QString word = QLatin1String(info.word);
        const bool has = std::any_of(accounts.cbegin(), accounts.cend(),
            [&word](const SMAccount &account) { return account.platform.toUpper() == word; });
        (has ? own : others).append(word);
    }
    return own + others;
}

QString YourActivityPage::subtitle(qsizetype shown, const QStringList &picked)
{
    const QString count = QString::number(shown) + u' ';
    if (picked.isEmpty())
        return count + QStringLiteral("connected accounts");
    if (picked.size() == 1)
        return count + platformLabel(picked.first()) + QStringLiteral(" accounts");
    return count + QStringLiteral("accounts");
}

// Both limits are exclusive: 901 gives three columns, 900 two, 501 two and 500 one.
int YourActivityPage::gridColumns(int width)
{
    if (width > 900)
        return 3;
    return width > 500 ? 2 : 1;
}

QList<KeyedColumn::Entry> YourActivityPage::rowEntries() const
{
    const QList<KeyedColumn::Entry> cards = ListPage<SMAccount>::rowEntries();
    // No cards means no entry at all, rather than an entry holding an empty grid.
    if (cards.isEmpty())
        return {};
    // The cards as one grid: a changed card or filter builds it again.
    QByteArray print;
    // Keys go in beside fingerprints, so adding, removing or reordering cards changes the print
    // too, not just an edit to one card.
    for (const KeyedColumn::Entry &card : cards)
        print += card.key.toUtf8() + '\n' + card.fingerprint + '\n';
    return { { QStringLiteral("row:accountGrid"), print,
        [cards](QWidget *parent) {
            // The closure holds its own copy of the entries, since it may run after this method
            // has returned. A card whose build gives null is left out of the grid.
            auto *grid = new CardGrid(&YourActivityPage::gridColumns, 12, 16);
            for (const KeyedColumn::Entry &card : cards)
                if (QWidget *built = card.build(parent))
                    grid->addCard(built);
            return grid;
        },
        {} } };
}

QStringList YourActivityPage::platforms()
{
    QStringList words;
    for (const PlatformInfo &info : kPlatforms)
        words.append(QLatin1String(info.word));
    return words;
}

// Takes the filter's own words, which are already upper case; accountLabel() is the variant for an
// account's platform in any case.
QString YourActivityPage::platformLabel(const QString &word)
{
    const PlatformInfo *info = platformInfo(word);
    return info ? QLatin1String(info->label) : word;
}

QString YourActivityPage::accountLabel(const QString &platform)
{
    const PlatformInfo *info = platformInfo(platform.toUpper());
    return info ? QLatin1String(info->label) : platform;
}

QString YourActivityPage::platformIcon(const QString &platform)
{
    const PlatformInfo *info = platformInfo(platform.toUpper());
    return info ? QLatin1String(info->icon) : QStringLiteral("account");
}

// Blank names count as missing: a display name of spaces with the username " ann " gives "ann".
QString YourActivityPage::cardName(const SMAccount &account)
{
    if (QString name = present(account.displayName); !name.isEmpty())
        return name;
    if (QString name = present(account.username); !name.isEmpty())
        return name;
    return account.platform;
}

std::optional<QString> YourActivityPage::accountLocation(const SMAccount &account)
{
    const std::optional<QString> platform = pathsegment::encode(account.platform.toLower());
    if (!platform)
        return std::nullopt;
    // An empty platform user id is treated like a missing one, so the path does not end in an
    // empty segment while the account has an id.
    const QString id
        = account.platformUserId && !account.platformUserId->isEmpty() ? *account.platformUserId : account.id;
    return pathsegment::location(QStringLiteral("/your-activity/") + *platform, id);
}

bool YourActivityPage::shownFor(const SMAccount &account, const QStringList &picked)
{
    // An account on an unlisted platform matches no pick, so it shows only while nothing is
    // picked.
    return picked.isEmpty() || picked.contains(account.platform.toUpper());
}

ListPageBase::Spec YourActivityPage::spec(QWidget *header)
{
    Spec spec;
    spec.title = QStringLiteral("Your Activity");
    for (const PlatformInfo &info : kPlatforms)
        spec.filters.append({ QLatin1String(info.word), QLatin1String(info.label) });
    spec.multiPick = true;
    // The platforms are picked through the pill's menu.
    spec.filterChips = false;
    spec.intro = header;
    spec.failure.message = QStringLiteral("Failed to load accounts");
    spec.padding = QMargins(24, 0, 24, 0);
    // The grid takes the window's width (three columns from 900 px).
    spec.maxWidth = 1600;
    spec.pullToRefresh = true;
    spec.skeletonRows = 6;
    spec.empty = [](const ListQuery &query) -> QWidget * {
        // A platform with no accounts leaves the list empty; the card that
        // says so is for a user with no accounts at all.
        if (!query.filters.isEmpty())
            return new ElegantEmptyState(kActivityGlyph, QStringLiteral("No accounts on these platforms"));
        return new ElegantEmptyState(kActivityGlyph, QStringLiteral("No connected accounts"));
    };
    return spec;
}

ListPage<SMAccount>::Rows YourActivityPage::rows(DioClient &http)
{
    Rows rows;
    // The service answers every account at once.
    rows.pageSize = 1000;
    // Paging and query are ignored because the whole list comes back in one reply; the picks are
    // applied afterwards by matches. The client is held by pointer and must outlive the fetch.
    rows.fetchReply = [client = &http](PaginationParams, ListQuery) { return socialAccounts(client); };
    rows.read = [](const QJsonObject &json) { return SMAccount::fromJson(json); };
    rows.id = [](const SMAccount &account) { return account.id; };
    rows.fingerprint = [](const SMAccount &account) {
        // These are the values the card draws, with the name already resolved by cardName(), so a
        // new username behind an unchanged display name does not alter the fingerprint.
        return (account.platform + u'|' + cardName(account) + u'|' + account.accountStatus.value_or(QString()))
            .toUtf8();
    };
    rows.row = [](const SMAccount &account, ListRowState) { return accountCard(account); };
    rows.detailLocation = [](const SMAccount &account) { return accountLocation(account); };
    // Uses the same test as the count in showFilter(), which keeps the number in the line equal to
    // the cards that match.
    rows.matches = [](const SMAccount &account, const ListQuery &query) { return shownFor(account, query.filters); };
    return rows;
}
