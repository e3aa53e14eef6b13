/*
 * Draws the direct-message inbox on a generic list page. The inbox object loads and filters the
 * threads, and a change it reports runs follow(), which turns its state into loading, failure or
 * rows and rebuilds the filter pills. Loads go the other way, from the list's held resource into
 * the inbox's loadAccounts(). The static builders run before the page itself exists, so they take
 * what they need as arguments. The filtered threads are also what the assistant's snapshot is made
 * from.
 */
#include "pages/messages/messaging_page.h"

#include "services/messaging/direct_message_inbox.h"
#include "services/messaging/direct_message_thread.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_list_controls.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/letter_avatar.h"
#include "theme/ui/skeletons.h"
#include "theme/ui/tinted_svg_view.h"
#include "utils/detached_task.h"
#include "utils/format_utils.h"
#include "utils/path_segment.h"
#include "widgets/composer/screen_context.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr char32_t kMessagesGlyph = 0xE116;

// Everything but letters, digits and "-._~" is escaped, so "a&b/c" becomes "a%26b%2Fc" and cannot
// end its parameter early. The result is plain ASCII, which is why Latin-1 loses nothing.
QString component(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Gives null when the platform has no icon name or its SVG is not among the assets, so callers
// must check before adding it.
TintedSvgView *platformIcon(const QString &word, int size)
{
    const std::optional<QString> name = DirectMessageInbox::platformIcon(word.toUpper());
    if (!name)
        return nullptr;
    const QString asset = QStringLiteral("assets/icons/") + *name + QStringLiteral(".svg");
    if (ShellLook::assetFile(asset).isEmpty())
        return nullptr;
    return new TintedSvgView(asset, size, [] { return AppTheme::txtSecondary(); });
}

QDateTime parsedTime(const std::optional<QString> &text)
{
    if (!text)
        return {};
    QDateTime parsed = QDateTime::fromString(*text, Qt::ISODateWithMs);
    // Second try for an offset written without its colon: in a text ending in "10:20:30+0000" the
    // sign stands five characters from the end, so a colon goes in before the last two and the
    // offset reads "+00:00". A text that still fails gives an invalid time, and threadTile()
    // leaves the time out.
    if (!parsed.isValid()) {
        QString fixed = *text;
        if (fixed.size() > 5 && (fixed.at(fixed.size() - 5) == u'+' || fixed.at(fixed.size() - 5) == u'-'))
            fixed.insert(fixed.size() - 2, u':');
        parsed = QDateTime::fromString(fixed, Qt::ISODate);
    }
    return parsed;
}

// What the empty card says: the unsupported platforms picked, in the order
// they were picked, as coming soon; else that there are none.
QString emptyWords(const DirectMessageInbox &inbox)
{
    if (inbox.isUnsupportedSelected()) {
        QStringList labels;
        for (const QString &word : inbox.selectedPlatforms())
            labels.append(DirectMessageInbox::platformLabel(word));
        return labels.join(QStringLiteral(" and ")) + QStringLiteral(" messaging coming soon");
    }
    return QStringLiteral("No conversations yet");
}

// What the tile takes from the inbox is read once, so a later change shows only when the row is
// built again; the fingerprint in rows() covers those inbox values.
QWidget *threadTile(const SocialConversation &thread, const DirectMessageInbox &inbox, const QDateTime &now)
{
    const bool unread = thread.unreadCount > 0;
    auto [tile, row] = kit::rowBox(QStringLiteral("thread:") + thread.id, { 4, 8, 4, 8 }, 12);
    const QString name = thread.displayName();
    row->addWidget(
        new LetterAvatar(name, 22, LetterAvatar::accentLook(QColor::fromRgba(dmthread::kAccentRgb))), 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *first = new QHBoxLayout;
    first->setSpacing(6);
    auto *title = kit::text(TextRole::BodyLarge, name, {}, unread ? 700 : 500);
    title->setObjectName(QStringLiteral("threadName"));
    title->setMaxLines(1);
    first->addWidget(title, 1);
    // With exactly one platform picked the icon would say the same on every row, so it is drawn
    // only for none or several.
    if (inbox.selectedPlatforms().size() != 1)
        if (TintedSvgView *icon = platformIcon(thread.platform, 13)) {
            icon->setObjectName(QStringLiteral("threadPlatformIcon"));
            first->addWidget(icon);
        }
    const QDateTime time = parsedTime(thread.updatedTime);
    if (time.isValid())
        first->addWidget(kit::text(
            TextRole::LabelSmall, MessagingPage::relativeTime(time, now), [] { return AppTheme::txtSecondary(); }));
    column->addLayout(first);
    if (const std::optional<QString> account = inbox.resolveAccountLabel(thread)) {
        auto *on = kit::text(TextRole::LabelSmall, QStringLiteral("on ") + *account, [] {
            QColor c = AppTheme::txtSecondary();
            c.setAlphaF(0.7);
            return c;
        });
        on->setMaxLines(1);
        column->addWidget(on);
    }
    auto *last = new QHBoxLayout;
    // A missing and an empty snippet read alike; one of only spaces is shown as it is.
    const QString snippet
        = thread.snippet && !thread.snippet->isEmpty() ? *thread.snippet : QStringLiteral("No messages yet");
    auto *text = kit::text(TextRole::BodyMedium, snippet,
        unread ? std::function<QColor()>([] { return AppTheme::txtPrimary(); })
               : std::function<QColor()>([] { return AppTheme::txtSecondary(); }),
        unread ? 600 : 400);
    text->setObjectName(QStringLiteral("threadSnippet"));
    text->setMaxLines(1);
    last->addWidget(text, 1);
    if (unread) {
        auto *pill = new ElegantToneChip(QString::number(thread.unreadCount), ElegantTone::Warning, false);
        pill->setObjectName(QStringLiteral("threadUnread"));
        last->addWidget(pill);
    }
    column->addLayout(last);
    row->addLayout(column, 1);
    return tile;
}

} // namespace

// Makes the header first and hands it on, because spec() must fill it for the base class while the
// constructor body still needs it to find the filter controls.
MessagingPage::MessagingPage(const PageContext &context, DirectMessageInbox *inbox, QWidget *parent)
    : MessagingPage(context, inbox, new QWidget, parent)
{ }

MessagingPage::MessagingPage(const PageContext &context, DirectMessageInbox *inbox, QWidget *header, QWidget *parent)
    : ListPage<SocialConversation>(context, spec(inbox, header), rows(context, inbox), held(inbox), parent)
    , m_inbox(inbox)
{
    setObjectName(QStringLiteral("messagingPage"));
    // From here the page deletes the inbox with its other children, so the caller must not keep it
    // in an owner of its own.
    m_inbox->setParent(this);
    // The cast holds because the base was given the list made by held(); another resource type
    // there would break it.
    m_held = static_cast<HeldList<SocialConversation> *>(resource());
    // Found by the object name spec() sets; the two strings must stay equal, as showFilters() uses
    // the pointer without a check.
    m_controls = header->findChild<ElegantListControls *>(QStringLiteral("messagingFilters"));
    connect(m_inbox, &DirectMessageInbox::changed, this, &MessagingPage::follow);
    // Draws what the inbox already holds, since a change reported before the connection would be
    // missed.
    follow();
    m_screen = std::make_unique<ScreenContextRegistrar>(
        this, context.screenContext, [this] { return buildScreenSnapshot(); }, QStringLiteral("/messaging"));
}

// Defined here because the unique_ptr needs the full ScreenContextRegistrar, which the header only
// declares.
MessagingPage::~MessagingPage() = default;

// The loader only starts the inbox; the rows do not come back through it but through the changed
// signal and follow().
HeldList<SocialConversation> *MessagingPage::held(DirectMessageInbox *inbox)
{
    return new HeldList<SocialConversation>([inbox](bool first) {
        // The first load keeps what the inbox holds; Retry and a pull start
        // again from the accounts.
        detachTask(inbox->loadAccounts(!first), inbox, "loading the direct messages");
    });
}

// The empty card and its print both take their words from the inbox when asked, so picking an
// unsupported platform changes the text without a new spec.
ListPageBase::Spec MessagingPage::spec(DirectMessageInbox *inbox, QWidget *header)
{
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new PageIntroCard(QStringLiteral("messaging"), QStringLiteral("Messages"),
        QStringLiteral("DMs, WhatsApp, email — everything one-to-one in one place."), QStringLiteral("Where are your"),
        QStringLiteral("the 14 messages waiting for a reply from your supporter base.")));
    auto *subtitle = kit::text(
        TextRole::BodyMedium, QStringLiteral("Direct messages across your connected accounts"),
        [] { return AppTheme::txtSecondary(); }, 300);
    column->addWidget(subtitle);
    auto *controls = new ElegantListControls({});
    controls->setObjectName(QStringLiteral("messagingFilters"));
    column->addWidget(controls);

    Spec spec;
    spec.title = QStringLiteral("Messaging");
    spec.intro = header;
    spec.skeletonRows = 6;
    spec.skeletonRow = [] { return new ShimmerListItem(2); };
    // The inbox's own words (its account failure), with Retry.
    spec.failure.actionLabel = QStringLiteral("Retry");
    spec.empty = [inbox](const ListQuery &) -> QWidget * {
        auto *empty = new ElegantEmptyState(kMessagesGlyph, emptyWords(*inbox));
        empty->setObjectName(QStringLiteral("messagingState"));
        return empty;
    };
    spec.emptyPrint = [inbox] { return emptyWords(*inbox).toUtf8(); };
    spec.pullToRefresh = true;
    spec.composerRoom = true;
    return spec;
}

ListPage<SocialConversation>::Rows MessagingPage::rows(const PageContext &context, DirectMessageInbox *inbox)
{
    Rows rows;
    rows.id = [](const SocialConversation &thread) { return DirectMessageInbox::threadKey(thread) + u'/' + thread.id; };
    rows.fingerprint = [inbox](const SocialConversation &thread) {
        // Whether icons are drawn belongs in the print: going from one picked platform to two
        // changes the tiles though no thread changed. For a snippet "Hi" with two unread and icons
        // on, the print is "Hi|", the time, "|2|1|" and the account label.
        const bool icons = inbox->selectedPlatforms().size() != 1;
        return (thread.snippet.value_or(QString()) + u'|' + thread.updatedTime.value_or(QString()) + u'|'
            + QString::number(thread.unreadCount) + u'|' + QString::number(icons) + u'|'
            + inbox->resolveAccountLabel(thread).value_or(QString()))
            .toUtf8();
    };
    rows.row = [inbox, &context](const SocialConversation &thread, ListRowState) {
        return threadTile(thread, *inbox, context.now());
    };
    // The thread id is the service's: one that cannot be a segment opens nothing.
    rows.detailLocation = [](const SocialConversation &thread) -> std::optional<QString> {
        if (!pathsegment::usable(thread.id))
            return std::nullopt;
        return threadLocation(thread);
    };
    return rows;
}

void MessagingPage::refresh()
{
    m_held->reload();
}

// Maps the inbox's state to one state of the list, and the order decides: loading accounts hides
// an old error, an error wins over rows, and loading conversations shows the skeleton only while
// there are none, so rows already there stay in view. An unsupported platform gives the list no
// rows, which brings up the "coming soon" card.
void MessagingPage::follow()
{
    if (m_inbox->isLoadingAccounts())
        m_held->showLoading();
    else if (m_inbox->error())
        m_held->showFailure(*m_inbox->error());
    else if (m_inbox->isLoadingConversations() && m_inbox->conversations().isEmpty())
        m_held->showLoading();
    else
        m_held->showRows(
            m_inbox->isUnsupportedSelected() ? QList<SocialConversation> {} : m_inbox->filteredConversations());
    showFilters();
    frame()->refresh();
}

QJsonObject MessagingPage::serialize(const SocialConversation &thread)
{
    QJsonObject out { { QStringLiteral("id"), thread.id }, { QStringLiteral("platform"), thread.platform } };
    if (!thread.participants.isEmpty()) {
        QJsonArray names;
        for (const SocialParticipant &participant : thread.participants)
            names.append(participant.name);
        out.insert(QStringLiteral("with"), names);
    }
    // Trimming only decides whether the text counts as blank; the snippet is passed on with its
    // spaces.
    if (thread.snippet && !thread.snippet->trimmed().isEmpty())
        out.insert(QStringLiteral("lastMessage"), *thread.snippet);
    out.insert(QStringLiteral("unread"), thread.unreadCount);
    return out;
}

QString MessagingPage::snapshotSummary(const QList<SocialConversation> &threads)
{
    qint64 unread = 0;
    for (const SocialConversation &thread : threads)
        unread += thread.unreadCount;
    const QString count = QString::number(threads.size()) + QStringLiteral(" conversations");
    return unread != 0 ? count + QStringLiteral(", ") + QString::number(unread) + QStringLiteral(" unread") : count;
}

std::optional<ScreenSnapshot> MessagingPage::buildScreenSnapshot() const
{
    // Taken once and copied into the summary closure, so the count in the summary and the listed
    // items come from the same moment.
    const QList<SocialConversation> shown = m_inbox->filteredConversations();
    const ContextualListView::Config config { .moduleId = QStringLiteral("messaging.list"),
        .title = QStringLiteral("Messages"),
        .envelopeKey = QStringLiteral("conversations"),
        .emptySummary = QStringLiteral("No conversations to show."),
        .summaryBuilder = [shown](const QList<QJsonObject> &) { return snapshotSummary(shown); } };
    return ContextualListView::buildFrom(config, shown, &MessagingPage::serialize, m_context.now().toUTC());
}

// Rebuilds both pills from the inbox, since their labels and ticks are its state. A pick only
// tells the inbox; the new look comes when the inbox reports a change and follow() runs this
// again.
void MessagingPage::showFilters()
{
    QPointer<DirectMessageInbox> inbox(m_inbox);
    ListControlsDropdown<QString> platforms;
    platforms.label = m_inbox->platformFilterLabel();
    platforms.multiSelect = true;
    for (const QString &word : DirectMessageInbox::platformWords()) {
        ElegantPopupItem<QString> option { word, DirectMessageInbox::platformLabel(word) };
        if (const std::optional<QString> icon = DirectMessageInbox::platformIcon(word))
            option.svgAsset = QStringLiteral("assets/icons/") + *icon + QStringLiteral(".svg");
        else
            option.icon = kMessagesGlyph;
        option.selected = m_inbox->selectedPlatforms().contains(word);
        platforms.options.append(option);
    }
    platforms.onSelected = [inbox](const QString &word) {
        if (inbox)
            inbox->togglePlatform(word);
    };
    ListControlsDropdown<QString> accounts;
    accounts.label = m_inbox->accountFilterLabel();
    accounts.multiSelect = true;
    for (const DirectMessageInbox::AccountOption &option : m_inbox->accountOptions()) {
        ElegantPopupItem<QString> item { option.key, option.label };
        if (const std::optional<QString> icon = DirectMessageInbox::platformIcon(option.platform))
            item.svgAsset = QStringLiteral("assets/icons/") + *icon + QStringLiteral(".svg");
        item.selected = m_inbox->selectedAccountKeys().contains(option.key);
        accounts.options.append(item);
    }
    accounts.onSelected = [inbox](const QString &key) {
        if (inbox)
            inbox->toggleAccount(key);
    };
    m_controls->setFilters({ platforms.pill(), accounts.pill() });
}

// Platform and page id are always in the query, the recipient and the Instagram account only when
// the thread has them. A thread "t_1" on "messenger", page "9", named "Book Club" and with neither
// gives "/messaging/t_1?platform=messenger&pageId=9&name=Book%20Club".
QString MessagingPage::threadLocation(const SocialConversation &thread)
{
    QString location = QStringLiteral("/messaging/") + component(thread.id) + QStringLiteral("?platform=")
        + component(thread.platform) + QStringLiteral("&pageId=") + component(thread.pageId);
    if (const std::optional<QString> recipient = thread.recipientId())
        location += QStringLiteral("&recipientId=") + component(*recipient);
    if (thread.sourceIgAccountId)
        location += QStringLiteral("&igAccountId=") + component(*thread.sourceIgAccountId);
    return location + QStringLiteral("&name=") + component(thread.displayName());
}

// When agoWithinAWeek() gives nothing, the date is written with fixed English month names,
// whatever the locale. The time must be valid, since an invalid date has month 0 and would index
// before the table; threadTile() checks this first.
QString MessagingPage::relativeTime(const QDateTime &time, const QDateTime &now)
{
    if (const std::optional<QString> ago = agoWithinAWeek(time.secsTo(now)))
        return *ago;
    static const char *const kMonths[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    const QDate day = time.date();
    return QStringLiteral("%1 %2").arg(day.day(), 2, 10, QLatin1Char('0')).arg(QLatin1String(kMonths[day.month() - 1]));
}
