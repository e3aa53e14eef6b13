#include "pages/personalize/profile_page.h"

#include "pages/personalize/instructions_page.h"
#include "pages/personalize/research_context_page.h"
#include "pages/plans/plan_pieces.h"
#include "services/cache/data_cache.h"
#include "services/goals/decision_repository.h"
#include "services/http/dio_client.h"
#include "services/navigator.h"
#include "services/personalize_client.h"
#include "services/user_service.h"
#include "theme/app_theme.h"
#include "theme/responsive_utils.h"
#include "theme/ui/button.h"
#include "theme/ui/clean_list_rows.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/letter_avatar.h"
#include "theme/ui/media/picture_avatar.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/tinted_svg.h"
#include "utils/decision_display_utils.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/grapheme_limit.h"
#include "utils/path_segment.h"
#include "widgets/competitors/competitors_section.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {
namespace profile_page {

struct RowSpec
{
    const char *key;
    const char *title;
    const char *icon;
    const char *subtitle;
};

constexpr RowSpec kPromptRows[] = {
    { "tweetCreationPrompt", "Tweet Creation", "x", "Guide how tweets are crafted" },
    { "linkedinPostCreationPrompt", "LinkedIn Post", "linkedin", "Shape your professional posts" },
    { "posterCreationPrompt", "Poster Creation", "media", "Set poster design guidelines" },
    { "videoCreationPrompt", "Video Creation", "play", "Direct video content style" },
    { "memeCreationPrompt", "Meme Creation", "magic", "Tune meme tone and humor" },
};

constexpr RowSpec kTrackerRows[] = {
    { "news", "News", "newspaper", "Track news sources" },
    { "twitter", "Twitter / X", "x", "Follow accounts" },
    { "youtube", "YouTube", "youtube", "Track channels" },
    { "facebook", "Facebook", "facebook", "Monitor pages" },
    { "instagram", "Instagram", "instagram", "Follow accounts" },
};

QString trackerLocation(const char *type)
{
    return QStringLiteral("/profile/track/") + QLatin1String(type);
}

QString profileText(const QJsonObject &profile, const char *key)
{
    const QJsonValue value = profile.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// A rounded square with the asset drawn in the primary text colour.
class IconTile : public QWidget
{
public:
    IconTile(QString icon, int size, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_icon(std::move(icon))
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(AppTheme::bdrNeutral(), 1));
        painter.setBrush(AppTheme::bgCard());
        painter.drawRoundedRect(box, width() * 0.3, width() * 0.3);
        const qreal side = width() / 2.0;
        const QImage image = tintedSvg(QStringLiteral("assets/icons/") + m_icon + QStringLiteral(".svg"),
            QSizeF(side, side), AppTheme::txtPrimary(), devicePixelRatioF());
        if (!image.isNull())
            painter.drawImage(QRectF((width() - side) / 2, (height() - side) / 2, side, side), image);
    }

private:
    QString m_icon;
};

ElegantLabel *secondaryText(const QString &text, TextRole role = TextRole::BodySmall)
{
    return kit::text(role, text, [] { return AppTheme::txtSecondary(); });
}

ElegantLabel *accentLink(const QString &text, const QString &name)
{
    ElegantLabel *link = kit::text(
        TextRole::LabelLarge, text, [] { return AppTheme::accent(); }, 600);
    link->setObjectName(name);
    link->setAlignment(Qt::AlignHCenter);
    return link;
}

// One row of a list card: icon tile, title and subtitle, a muted chevron;
// without a tap (a page this build lacks) it says it is not available.
QWidget *richRow(const RowSpec &row, int tile, std::function<void()> onTap)
{
    auto *host = new CleanTapRow(6);
    host->setObjectName(QStringLiteral("hubRow:") + QLatin1String(row.key));
    auto *line = new QHBoxLayout(host);
    line->setContentsMargins(12, 10, 12, 10);
    line->setSpacing(12);
    line->addWidget(new IconTile(QString::fromLatin1(row.icon), tile));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(kit::text(TextRole::BodyMedium, QString::fromLatin1(row.title), {}, 600));
    const bool available = bool(onTap);
    texts->addWidget(
        secondaryText(available ? QString::fromLatin1(row.subtitle) : QStringLiteral("Not available yet")));
    line->addLayout(texts, 1);
    if (available) {
        line->addWidget(kit::text(TextRole::BodyMedium, QStringLiteral("›"), [] { return AppTheme::txtTertiary(); }));
        host->setOnTap(std::move(onTap));
        host->setCursor(Qt::PointingHandCursor);
    } else {
        host->setEnabled(false);
    }
    return host;
}

ElegantCard *listCard(const QList<QWidget *> &rows, int indent)
{
    auto *card = new ElegantCard;
    card->setPadding({ 4, 4, 4, 4 });
    card->contentLayout()->setSpacing(0);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0)
            card->contentLayout()->addWidget(new ElegantDivider({ indent, 0, 12, 0 }));
        card->contentLayout()->addWidget(rows.at(i));
    }
    return card;
}

QWidget *section(const QString &header, QWidget *body, QWidget *headerTrailing = nullptr)
{
    auto [box, column] = kit::columnBox(QString(), { 0, 8, 0, 8 }, 10);
    auto *top = new QHBoxLayout;
    // In line with the cards' boxes, inside their shadow room.
    top->setContentsMargins(8, 0, 8, 0);
    top->addWidget(makeElegantSectionLabel(header), 1, Qt::AlignVCenter);
    if (headerTrailing)
        top->addWidget(headerTrailing, 0, Qt::AlignVCenter);
    column->addLayout(top);
    column->addWidget(body);
    return box;
}

QWidget *categoryDivider(const QString &label, bool muted)
{
    auto [box, column] = kit::columnBox(QStringLiteral("hubDivider:") + label, { 0, 16, 0, 4 }, 8);
    auto color = [muted] { return muted ? AppTheme::withOpacity(AppTheme::txtSecondary(), 0.55) : AppTheme::accent(); };
    auto *line = new QWidget;
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, AppTheme::withOpacity(color(), 0.18));
    line->setPalette(palette);
    column->addWidget(line);
    ElegantLabel *text = kit::text(TextRole::LabelSmall, label, color, 700);
    column->addWidget(text);
    return box;
}

QByteArray fingerprintOf(const QStringList &parts)
{
    return QCryptographicHash::hash(parts.join(QChar(0x1f)).toUtf8(), QCryptographicHash::Sha1);
}

} // namespace profile_page
} // namespace

using namespace profile_page;

quint64 PromptEdits::begin(const QString &key, const QString &text)
{
    m_pins.insert(key, Pin { text, ++m_edits, true, 0 });
    return m_edits;
}

bool PromptEdits::settle(const QString &key, quint64 edit, bool saved, const QString &before)
{
    const auto pin = m_pins.find(key);
    if (pin == m_pins.end() || pin->edit != edit)
        return false;
    if (!saved)
        pin->text = before;
    pin->saving = false;
    pin->lastReadBefore = m_reads;
    return true;
}

QString PromptEdits::shown(const QString &key, const QString &read, quint64 readNumber) const
{
    const auto pin = m_pins.constFind(key);
    if (pin == m_pins.constEnd() || (!pin->saving && readNumber > pin->lastReadBefore))
        return read;
    return pin->text;
}

ProfilePage::ProfilePage(
    const PageContext &context, std::function<bool(const QString &)> opens, DioClient *client, QWidget *parent)
    : ProfilePage(context, std::make_shared<State>(State { std::move(opens), client, {}, std::nullopt }), parent)
{ }

ProfilePage::ProfilePage(const PageContext &context, std::shared_ptr<State> state, QWidget *parent)
    : DetailPage<PersonalizeHub>(context, spec(this, &context.http, state), parent)
    , m_state(std::move(state))
{
    setObjectName(QStringLiteral("profilePage"));
}

DetailPage<PersonalizeHub>::Spec ProfilePage::spec(ProfilePage *page, DioClient *http, std::shared_ptr<State> state)
{
    Spec made;
    made.subject = QStringLiteral("your profile");
    made.failure.title = QStringLiteral("Failed to load profile data");
    made.fetch = [http, state] { return fetchHub(http, state); };
    made.title = [](const PersonalizeHub *) { return QStringLiteral("Personalize"); };
    made.actions = [page](const PersonalizeHub &) {
        return planpieces::refreshAction(
            page->m_refresh, page, QStringLiteral("hubRefresh"), [page] { page->refreshAll(); });
    };
    made.sections = [page](const PersonalizeHub &hub) { return page->sectionsOf(hub); };
    made.maxWidth = 960;
    return made;
}

bool ProfilePage::isWide() const
{
    return ResponsiveUtils::isExpanded(this);
}

void ProfilePage::resizeEvent(QResizeEvent *event)
{
    DetailPage<PersonalizeHub>::resizeEvent(event);
    if (isWide() != m_wide) {
        m_wide = isWide();
        republish();
    }
}

QString ProfilePage::clipped(const QString &text, int limit)
{
    if (graphemeCount(text) <= limit)
        return text;
    return leftGraphemes(text, limit) + QStringLiteral("...");
}

QString ProfilePage::promptText(const QString &key) const
{
    if (!record())
        return {};
    return m_state->edits.shown(key, record()->prompts.value(key), record()->fetch);
}

QCoro::Task<PersonalizeHub> ProfilePage::fetchHub(DioClient *http, std::shared_ptr<State> state)
{
    PersonalizeHub hub;
    hub.fetch = state->edits.readStarted();
    try {
        UserService users(*http);
        hub.profile = co_await users.fetchUserProfile();
    } catch (...) {
        qWarning().noquote() << "Profile page error:" << exceptionText(std::current_exception());
        // A failed reload keeps what was shown.
        if (state->last)
            co_return *state->last;
        throw;
    }
    hub.profile = personalize::profileOf(hub.profile);
    QJsonObject prompts;
    try {
        prompts = co_await personalize::fetchPrompts(*http);
    } catch (...) {
        qDebug().noquote() << "Error fetching prompts:" << exceptionText(std::current_exception());
    }
    for (const QString &key : personalize::promptKeys())
        hub.prompts.insert(key, personalize::textOf(prompts.value(key)));
    try {
        DecisionRepository decisions(*http);
        PaginationParams first;
        first.page = 1;
        first.limit = 5;
        const PaginatedResponse<Decision> page = co_await decisions.getDecisions(first);
        hub.decisions = page.items;
    } catch (...) {
        qDebug().noquote() << "Error fetching decisions:" << exceptionText(std::current_exception());
    }
    state->last = hub;
    co_return hub;
}

CompetitorsSection *ProfilePage::competitors() const
{
    return m_competitors.data();
}

void ProfilePage::refreshAll()
{
    DataCache::clear(QStringLiteral("profile"));
    DataCache::clear(QString::fromLatin1(personalize::kPromptsCacheKey));
    if (m_competitors)
        detachTask(m_competitors->load(), m_competitors, "reloading the competitors");
    reload();
}

void ProfilePage::openLocation(const QString &location)
{
    if (m_context.navigator)
        m_context.navigator->push(location);
}

QCoro::Task<void> ProfilePage::openInstructions(QString key, QString title)
{
    if (!m_context.navigator)
        co_return;
    QPointer<ProfilePage> self(this);
    const QString before = promptText(key);
    const PageContext *context = &m_context;
    // Named before the await: GCC keeps the temporaries of an awaited
    // expression wrongly across the suspension.
    // clang-tidy 16 takes a closure beside a coroutine for one.
    std::function<QWidget *()> build
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        = [context, title, before] { return new InstructionsPage(*context, title, before); };
    const QString location = QStringLiteral("/profile/instructions/") + key;
    const QVariant result = co_await m_context.navigator->pushPage(std::move(build), location);
    if (!self || !result.isValid())
        co_return;
    const QString text = result.toString();
    const quint64 edit = m_state->edits.begin(key, text);
    republish();
    bool saved = true;
    try {
        co_await personalize::savePrompt(m_context.http, key, text);
    } catch (...) {
        qWarning().noquote() << "Prompt save failed for" << key << ":" << exceptionText(std::current_exception());
        saved = false;
    }
    if (!self)
        co_return;
    m_state->edits.settle(key, edit, saved, before);
    republish();
    if (!saved)
        m_context.toast(ToastVariant::Error, QStringLiteral("Failed to update"), QStringLiteral("Please try again."));
}

QCoro::Task<void> ProfilePage::openResearchContext()
{
    if (!m_context.navigator)
        co_return;
    QPointer<ProfilePage> self(this);
    const QString text = record() ? profileText(record()->profile, "researchContext") : QString();
    const PageContext *context = &m_context;
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    std::function<QWidget *()> build = [context, text] { return new ResearchContextPage(*context, text); };
    const QString location = QStringLiteral("/profile/research-context");
    co_await m_context.navigator->pushPage(std::move(build), location);
    if (self)
        refreshAll();
}

QCoro::Task<void> ProfilePage::addTracker(QString type)
{
    if (!m_context.navigator)
        co_return;
    QPointer<ProfilePage> self(this);
    const QString location = QStringLiteral("/profile/track/") + type + QStringLiteral("/add");
    const QVariant added = co_await m_context.navigator->pushForResult(location);
    // The cached profile and prompts serve again; the rules are read anew.
    if (self && added.toBool())
        reload();
}

QCoro::Task<void> ProfilePage::showAddTracker(QWidget *anchor)
{
    QPointer<ProfilePage> self(this);
    QList<ElegantPopupRow> rows;
    QStringList types;
    for (const RowSpec &row : kTrackerRows) {
        ElegantPopupRow item;
        item.label = QString::fromLatin1(row.title);
        item.svgAsset = QStringLiteral("assets/icons/") + QLatin1String(row.icon) + QStringLiteral(".svg");
        item.enabled = !m_state->opens || m_state->opens(trackerLocation(row.key) + QStringLiteral("/add"));
        rows.append(item);
        types.append(QString::fromLatin1(row.key));
    }
    auto *header = new QWidget;
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(12, 10, 12, 6);
    column->addWidget(kit::text(TextRole::LabelLarge, QStringLiteral("Add Tracker"), {}, 600));
    column->addWidget(secondaryText(QStringLiteral("Choose a content source to track")));
    ElegantPopupOptions options;
    options.header = header;
    options.menuWidth = 300;
    options.align = PopupAlign::end;
    const std::optional<int> picked = co_await chooseElegantPopupRows(anchor, rows, options);
    if (!self || !picked || *picked < 0 || *picked >= types.size())
        co_return;
    const QString type = types.at(*picked);
    co_await addTracker(type);
}

QList<KeyedColumn::Entry> ProfilePage::sectionsOf(const PersonalizeHub &hub)
{
    m_wide = isWide();
    const QString layout = m_wide ? QStringLiteral("wide") : QStringLiteral("compact");
    QStringList prompts;
    for (const QString &key : personalize::promptKeys())
        prompts.append(promptText(key));
    QStringList decisions;
    for (const Decision &decision : hub.decisions)
        decisions << decision.id << decision.description << decision.condition << decision.action
                  << toWire(decision.status) << toWire(decision.priority);
    const QString research = profileText(hub.profile, "researchContext");
    const auto entry = [](const QString &key, QByteArray print, std::function<QWidget *()> build) {
        return KeyedColumn::Entry { key, std::move(print), [build](QWidget *) { return build(); }, {} };
    };
    const KeyedColumn::Entry profile = entry(QStringLiteral("profile"),
        fingerprintOf({ layout, profileText(hub.profile, "name"), profileText(hub.profile, "email"),
            profileText(hub.profile, "introduction"), profileText(hub.profile, "avatar") }),
        [this, hub] { return profileCard(hub); });
    const KeyedColumn::Entry researchEntry = entry(
        QStringLiteral("research"), fingerprintOf({ layout, research }), [this, hub] { return researchSection(hub); });
    const KeyedColumn::Entry trackers
        = entry(QStringLiteral("trackers"), fingerprintOf({ layout }), [this] { return trackersSection(); });
    const KeyedColumn::Entry creation = entry(QStringLiteral("prompts"),
        fingerprintOf(QStringList { layout } + prompts), [this] { return promptsSection(); });
    const KeyedColumn::Entry matters = entry(
        QStringLiteral("matters"), {}, [] { return categoryDivider(QStringLiteral("WHAT MATTERS TO YOU"), false); });
    const KeyedColumn::Entry rules = entry(QStringLiteral("decisions"),
        fingerprintOf(QStringList { layout } + decisions), [this, hub] { return decisionsSection(hub); });
    const KeyedColumn::Entry competitors
        = entry(QStringLiteral("competitors"), {}, [this] { return competitorsSection(); });
    const KeyedColumn::Entry archived
        = entry(QStringLiteral("archived"), {}, [] { return categoryDivider(QStringLiteral("ARCHIVED"), true); });
    const KeyedColumn::Entry relevance
        = entry(QStringLiteral("relevance"), fingerprintOf({ layout, promptText(QStringLiteral("relevancePrompt")) }),
            [this] { return relevanceSection(); });
    if (m_wide)
        return { profile, trackers, creation, researchEntry, matters, rules, competitors, archived, relevance };
    return { profile, researchEntry, trackers, creation, matters, rules, competitors, archived, relevance };
}

QWidget *ProfilePage::profileCard(const PersonalizeHub &hub) const
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("hubProfileCard"));
    auto *top = new QHBoxLayout;
    top->setSpacing(16);
    const QString name = profileText(hub.profile, "name");
    // The profile's picture, its initial until it has loaded or without one.
    auto *avatar = new PictureAvatar(name, PictureAvatar::pictureUrl(profileText(hub.profile, "avatar")), 32,
        LetterAvatar::accentLook(AppTheme::accent()));
    avatar->setObjectName(QStringLiteral("hubProfileAvatar"));
    top->addWidget(avatar);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    ElegantLabel *nameLabel = kit::text(TextRole::HeadlineSmall, name, {}, 600);
    nameLabel->setObjectName(QStringLiteral("hubProfileName"));
    texts->addWidget(nameLabel);
    texts->addWidget(secondaryText(profileText(hub.profile, "email"), TextRole::BodyMedium));
    top->addLayout(texts, 1);
    card->contentLayout()->addLayout(top);
    const QString introduction = profileText(hub.profile, "introduction");
    if (!introduction.isEmpty()) {
        card->contentLayout()->addSpacing(8);
        card->contentLayout()->addWidget(new ElegantDivider);
        card->contentLayout()->addSpacing(8);
        ElegantLabel *intro = kit::text(TextRole::BodyMedium, introduction);
        intro->setObjectName(QStringLiteral("hubIntroduction"));
        intro->setWordWrap(true);
        intro->setMaxLines(m_wide ? 3 : 4);
        card->contentLayout()->addWidget(intro);
    }
    return card;
}

QWidget *ProfilePage::researchSection(const PersonalizeHub &hub)
{
    const QString research = profileText(hub.profile, "researchContext");
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("hubResearchCard"));
    ElegantLabel *text = research.isEmpty()
        ? secondaryText(QStringLiteral("Tap to add your research context..."), TextRole::BodyMedium)
        : kit::text(TextRole::BodyMedium, clipped(research, m_wide ? 800 : 200));
    text->setObjectName(QStringLiteral("hubResearchText"));
    text->setWordWrap(true);
    text->setMaxLines(m_wide ? 0 : 5);
    card->contentLayout()->addWidget(text);
    card->contentLayout()->addSpacing(8);
    card->contentLayout()->addWidget(
        accentLink(research.isEmpty() ? QStringLiteral("Add Context") : QStringLiteral("Edit"),
            QStringLiteral("hubResearchLink")));
    card->setOnTap([this] { detachTask(openResearchContext(), this, "opening the research context"); });
    return section(QStringLiteral("WHAT I KNOW ABOUT YOU"), card);
}

QWidget *ProfilePage::trackersSection()
{
    const int tile = m_wide ? 36 : 40;
    QList<QWidget *> rows;
    for (const RowSpec &row : kTrackerRows) {
        const QString location = trackerLocation(row.key);
        std::function<void()> tap;
        if (!m_state->opens || m_state->opens(location))
            tap = [this, location] { openLocation(location); };
        rows.append(richRow(row, tile, tap));
    }
    auto *add = new TextActionButton(QStringLiteral("+ Add"));
    add->setObjectName(QStringLiteral("hubAddTracker"));
    add->setTextStyleColor([] { return AppTheme::accent(); });
    QPointer<TextActionButton> anchor(add);
    add->setOnPressed([this, anchor] {
        if (anchor)
            detachTask(showAddTracker(anchor), this, "choosing a tracker");
    });
    return section(QStringLiteral("WHAT DO YOU WANT ME TO TRACK FOR YOU?"), listCard(rows, tile + 24), add);
}

QWidget *ProfilePage::promptsSection()
{
    const int tile = m_wide ? 36 : 40;
    QList<QWidget *> rows;
    for (const RowSpec &row : kPromptRows) {
        const QString key = QString::fromLatin1(row.key);
        const QString title = QString::fromLatin1(row.title);
        rows.append(richRow(
            row, tile, [this, key, title] { detachTask(openInstructions(key, title), this, "editing a prompt"); }));
    }
    return section(QStringLiteral("HOW SHOULD I CREATE CONTENT FOR YOU?"), listCard(rows, tile + 24));
}

QWidget *ProfilePage::decisionsSection(const PersonalizeHub &hub)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("hubDecisions"));
    const QString all = QStringLiteral("/decisions");
    if (hub.decisions.isEmpty()) {
        card->contentLayout()->addWidget(secondaryText(QStringLiteral("No automations yet"), TextRole::BodyMedium));
        card->contentLayout()->addWidget(
            accentLink(QStringLiteral("Add a decision"), QStringLiteral("hubDecisionsLink")));
        card->setOnTap([this, all] { openLocation(all); });
        return section(QStringLiteral("WHAT SHOULD I AUTOMATE FOR YOU?"), card);
    }
    const qsizetype shown = std::min<qsizetype>(hub.decisions.size(), m_wide ? 3 : 2);
    card->setPadding({ 4, 4, 4, 12 });
    for (qsizetype i = 0; i < shown; ++i) {
        const Decision &decision = hub.decisions.at(i);
        if (i > 0)
            card->contentLayout()->addWidget(new ElegantDivider({ 12, 0, 12, 0 }));
        auto *preview = new CleanTapRow(6);
        preview->setObjectName(QStringLiteral("hubDecision:") + decision.id);
        auto *column = new QVBoxLayout(preview);
        column->setContentsMargins(12, 10, 12, 10);
        column->setSpacing(4);
        auto *chips = new QHBoxLayout;
        chips->setSpacing(6);
        chips->addWidget(new ElegantToneChip(decisionStatusLabel(decision.status),
            decision.status == DecisionStatus::ACTIVE ? ElegantTone::Success : ElegantTone::Warning));
        chips->addWidget(new ElegantToneChip(decisionPriorityLabel(decision.priority)));
        chips->addStretch(1);
        column->addLayout(chips);
        if (!decision.description.isEmpty()) {
            ElegantLabel *description = kit::text(TextRole::BodyMedium, decision.description, {}, 600);
            description->setMaxLines(1);
            column->addWidget(description);
        }
        const auto clause = [](const QString &lead, QColor color, const QString &text) {
            auto *line = new QHBoxLayout;
            line->setSpacing(0);
            line->addWidget(kit::text(
                TextRole::BodySmall, lead, [color] { return color; }, 700));
            ElegantLabel *body = secondaryText(text);
            body->setMaxLines(1);
            line->addWidget(body, 1);
            return line;
        };
        column->addLayout(clause(QStringLiteral("IF "), QColor(0x8E, 0x44, 0xAD), decision.conditionPreview()));
        column->addLayout(clause(QStringLiteral("THEN "), AppTheme::accent(), decision.actionPreview()));
        if (const std::optional<QString> location = pathsegment::location(all, decision.id)) {
            preview->setOnTap([this, target = *location] { openLocation(target); });
            preview->setCursor(Qt::PointingHandCursor);
        }
        card->contentLayout()->addWidget(preview);
    }
    card->contentLayout()->addWidget(new ElegantDivider({ 12, 4, 12, 8 }));
    auto *footer = new TextActionButton(
        hub.decisions.size() > shown ? QStringLiteral("View all decisions") : QStringLiteral("Manage decisions"),
        [this, all] { openLocation(all); });
    footer->setObjectName(QStringLiteral("hubDecisionsFooter"));
    footer->setTextStyleColor([] { return AppTheme::accent(); });
    card->contentLayout()->addWidget(footer, 0, Qt::AlignHCenter);
    return section(QStringLiteral("WHAT SHOULD I AUTOMATE FOR YOU?"), card);
}

QWidget *ProfilePage::competitorsSection()
{
    if (m_state->client) {
        // Made once: it keeps its own list, read as it is made and on Refresh.
        auto *section = new CompetitorsSection(*m_state->client, m_context.modals);
        section->setObjectName(QStringLiteral("hubCompetitors"));
        m_competitors = section;
        return section;
    }
    const QString location = QStringLiteral("/profile/competitors");
    std::function<void()> tap;
    if (!m_state->opens || m_state->opens(location))
        tap = [this, location] { openLocation(location); };
    static constexpr RowSpec kCompetitors { "competitors", "Competitors", "people", "Who you watch on social media" };
    return section(
        QStringLiteral("WHO ARE YOUR COMPETITORS?"), listCard({ richRow(kCompetitors, m_wide ? 36 : 40, tap) }, 0));
}

QWidget *ProfilePage::relevanceSection()
{
    const QString relevance = promptText(QStringLiteral("relevancePrompt"));
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("hubRelevanceCard"));
    ElegantLabel *text = relevance.isEmpty()
        ? secondaryText(QStringLiteral("Tap to define what content matters to you..."), TextRole::BodyMedium)
        : kit::text(TextRole::BodyMedium, clipped(relevance, 300));
    text->setObjectName(QStringLiteral("hubRelevanceText"));
    text->setWordWrap(true);
    text->setMaxLines(m_wide ? 0 : 5);
    card->contentLayout()->addWidget(text);
    card->contentLayout()->addSpacing(8);
    card->contentLayout()->addWidget(
        accentLink(relevance.isEmpty() ? QStringLiteral("Add Prompt") : QStringLiteral("Edit"),
            QStringLiteral("hubRelevanceLink")));
    card->setOnTap([this] {
        detachTask(openInstructions(QStringLiteral("relevancePrompt"), QStringLiteral("Relevance Prompt")), this,
            "editing the relevance prompt");
    });
    return section(QStringLiteral("WHAT MAKES SOMETHING RELEVANT FOR YOU?"), card);
}
