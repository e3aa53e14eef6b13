/*
 * Shows the leader's profile page: who the leader is, what to track, how to create content,
 * decisions, competitors and prompts. addSections gives SectionsPage a fetch and a row builder for
 * the profile, the decisions and the prompts; free functions do the reading, and the builders turn
 * the results into cards. The fetches work on shared pointers and clients, not on the page, while
 * taps start two edit coroutines that check after each wait that the page still exists. The
 * session context read with the first profile decides whose profile is loaded and which fallback
 * name is shown.
 */
#include "pages/leader/leader_profile_page.h"

#include "config/routing/route_access.h"
#include "pages/leader/first_rows.h"
#include "pages/leader/leader_pieces.h"
#include "pages/personalize/instructions_page.h"
#include "pages/personalize/research_context_page.h"
#include "services/auth/auth_service.h"
#include "services/auth/session_context_cache.h"
#include "services/cache/data_cache.h"
#include "services/goals/decision_repository.h"
#include "services/http/dio_client.h"
#include "services/navigator.h"
#include "services/personalize_client.h"
#include "theme/app_theme.h"
#include "theme/ui/brand_footer.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_list_section_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/holder_box.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/media/picture_avatar.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/shimmer_loader.h"
#include "theme/ui/swipe_fling.h"
#include "utils/decision_display_utils.h"
#include "utils/detached_task.h"
#include "utils/path_segment.h"
#include "utils/resource.h"
#include "view_models/team_context_view_model.h"
#include "widgets/competitors/competitors_section.h"
#include "widgets/page/page_host.h"
#include "widgets/page/sections_page.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QVBoxLayout>

namespace {

// The expanded layout starts at this window width.
constexpr int kProfileExpandedWidth = 840;

// The lifetime given to the cached profile reads: 7200 seconds are two hours.
constexpr qint64 kCacheSeconds = 7200;
constexpr int kResearchPreview = 200;

struct ProfileTile
{
    const char *icon;
    const char *label;
    const char *target; // a tracker's type, or a prompt key
};
const ProfileTile kTrackers[] = {
    { "news", "News", "news" },
    { "x", "Twitter", "twitter" },
    { "youtube", "YouTube", "youtube" },
    { "facebook", "Facebook", "facebook" },
    { "instagram", "Instagram", "instagram" },
};
// The targets here must equal keys of promptKeys, since the editor's title is looked up by them;
// an unknown key would give an empty title.
const ProfileTile kContent[] = {
    { "x", "Tweet", "tweetCreationPrompt" },
    { "linkedin", "LinkedIn", "linkedinPostCreationPrompt" },
    { "media", "Poster", "posterCreationPrompt" },
    { "play", "Video", "videoCreationPrompt" },
    { "special", "Meme", "memeCreationPrompt" },
};

QColor secondaryText()
{
    return AppTheme::txtSecondary();
}

QWidget *heading(const QString &text, bool muted = false)
{
    auto *box = new QWidget;
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(4, 8, 0, 4);
    auto *label = new ElegantLabel(text);
    label->setStyle(TextStyle { 12, 500, 1.0, 1.4, {} });
    label->setColorFunction([muted] { return muted ? AppTheme::txtSecondary() : AppTheme::txtPrimary(); });
    line->addWidget(label);
    return box;
}

// A full address on the API host, as the shared client's other reads.
QCoro::Task<QJsonValue> readJson(DioClient *client, QString path)
{
    const QString link = DioClient::url(path);
    const HttpResponse reply = co_await client->get(link);
    co_return reply.json();
}

// What stands in for the page while its profile loads: the user card with
// a round placeholder and two bars, then four sections, each a heading bar
// over a card of four square tiles.
QWidget *profileSkeleton()
{
    auto [column, layout] = kit::columnBox(QStringLiteral("profileSkeleton"), { 0, 0, 0, 0 }, 12);
    auto *user = new ElegantCard;
    auto *line = new QHBoxLayout;
    line->setSpacing(14);
    line->addWidget(new ShimmerLoader(56, 56, 28, ShimmerShape::Circle));
    auto *bars = new QVBoxLayout;
    bars->setSpacing(8);
    bars->addWidget(new ShimmerLoader(160, 18, 4, ShimmerShape::Rectangle));
    bars->addWidget(new ShimmerLoader(100, 12, 4, ShimmerShape::Rectangle));
    line->addLayout(bars, 1);
    user->contentLayout()->addLayout(line);
    layout->addWidget(user);
    for (int section = 0; section < 4; ++section) {
        layout->addWidget(new ShimmerLoader(180, 12, 4, ShimmerShape::Rectangle, QMargins(4, 8, 0, 0)));
        auto *card = new ElegantCard;
        auto *tiles = new QHBoxLayout;
        tiles->setSpacing(12);
        for (int tile = 0; tile < 4; ++tile)
            tiles->addWidget(new ShimmerLoader(64, 64, 12, ShimmerShape::Rectangle));
        tiles->addStretch(1);
        card->contentLayout()->addLayout(tiles);
        layout->addWidget(card);
    }
    return column;
}

// Takes one of two ways. With a leader id it reads the context record and merges it through
// leaderProfileOf; without one it reads the user's own profile. Errors are not caught here:
// readProfile does that.
QCoro::Task<QJsonObject> loadProfile(DioClient *client, std::optional<QString> leaderId)
{
    if (leaderId) {
        DataCache::clear(QStringLiteral("leader_context"));
        const QString keyText = QStringLiteral("leader_context_") + *leaderId;
        const QJsonValue context = co_await DataCache::getOrFetch(
            keyText,
            [client]() -> QCoro::Task<QJsonValue> {
                const QString pathText = QStringLiteral("/user/context-for-llm");
                const QJsonValue body = co_await readJson(client, pathText);
                const QJsonValue data = body.isObject() ? body.toObject().value(QStringLiteral("data")) : QJsonValue();
                // The record may sit under "data" or be the reply itself. {"data": {"user": {}}}
                // gives the inner object, {"user": {}} gives itself, and a reply that is no object
                // gives an empty one.
                co_return data.isObject() ? data : (body.isObject() ? body : QJsonValue(QJsonObject {}));
            },
            kCacheSeconds);
        co_return LeaderProfilePage::leaderProfileOf(context);
    }
    const QString keyText = QStringLiteral("profile");
    const QJsonValue body = co_await DataCache::getOrFetch(
        keyText,
        [client]() -> QCoro::Task<QJsonValue> {
            const QString path = QStringLiteral("/user/profile");
            co_return co_await readJson(client, path);
        },
        kCacheSeconds);
    // A reply that is no object becomes an empty profile, and the user card then takes its name
    // from memberLeaderName. Only a record without "name" at the top is unwrapped, so a full
    // profile that also has a "user" object is left as it is.
    QJsonObject profile = body.toObject();
    // Some replies wrap the record.
    if (!profile.contains(QStringLiteral("name")) && profile.value(QStringLiteral("user")).isObject())
        profile = profile.value(QStringLiteral("user")).toObject();
    co_return profile;
}

// The profile shown: the one read, or the one shown before when the read
// fails (the first time none, so the card falls back to "Leader"). The
// session context is read first, once, for whose profile it is.
QCoro::Task<QJsonObject> readProfile(DioClient *client, AuthService *auth,
    std::shared_ptr<std::optional<SessionContext>> session, std::shared_ptr<bool> sessionRead,
    std::shared_ptr<QJsonObject> shown, std::shared_ptr<int> ended)
{
    // The flag is set after a failed read too, so later loads do not ask again. Without a session
    // chosenLeaderId gives no id, and the user's own profile is read.
    if (!*sessionRead) {
        try {
            std::optional<SessionContext> context = co_await SessionContextCache::getSessionContext(auth);
            *session = std::move(context);
        } catch (const std::exception &error) {
            qDebug().noquote() << QStringLiteral("Error loading session context: ") + QString::fromUtf8(error.what());
        }
        *sessionRead = true;
    }
    QJsonObject profile = *shown;
    try {
        const std::optional<QString> leaderId = LeaderProfilePage::chosenLeaderId(*session);
        QCoro::Task<QJsonObject> reading = loadProfile(client, leaderId);
        profile = co_await std::move(reading);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("Error fetching profile data: ") + QString::fromUtf8(error.what());
    }
    // Counts failed loads as well as good ones, since the catch above lets both come here.
    ++*ended;
    co_return profile;
}

// The six prompt texts; a failed read gives six empty ones.
QCoro::Task<QHash<QString, QString>> readPrompts(DioClient *client)
{
    QJsonObject prompts;
    try {
        prompts = co_await personalize::fetchPrompts(*client);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("Error fetching prompts: ") + QString::fromUtf8(error.what());
    }
    QHash<QString, QString> texts;
    // Each key of promptKeys gets an entry, so a missing prompt is an empty text and not an absent
    // one. A value that is not a string is turned into text where it can be: the number 5 gives
    // "5", null gives an empty text.
    for (const auto &[key, title] : LeaderProfilePage::promptKeys()) {
        const QJsonValue value = prompts.value(key);
        texts.insert(key, value.isString() ? value.toString() : value.toVariant().toString());
    }
    co_return texts;
}

// Not a coroutine itself: it hands on the task of firstThreeRows, which keeps the repository in
// its own frame until the read has ended. Errors are thrown on, so unlike the profile and the
// prompts this section can show a failure.
QCoro::Task<QList<Decision>> readDecisions(DioClient *client)
{
    return leaderpages::firstThreeRows<Decision, DecisionRepository>(
        client, [](DecisionRepository &repository, PaginationParams params) { return repository.getDecisions(params); },
        QStringLiteral("Error fetching decisions: "));
}

// Packs a row for KeyedColumn. The print stands for the data the row is drawn from: give the same
// bytes for the same content, and different ones when the row must be built again. The widget
// passed to the closure is ignored, as the builders need none.
KeyedColumn::Entry profileRow(const char *key, const QByteArray &print, std::function<QWidget *()> build)
{
    return { QLatin1String(key), print, [build = std::move(build)](QWidget *) { return build(); }, {} };
}

} // namespace

// Built once, at the first call, and returned by reference. A key names the field read from the
// reply, the target of a content tile and the prompt to save, so all three must change together.
const QList<QPair<QString, QString>> &LeaderProfilePage::promptKeys()
{
    static const QList<QPair<QString, QString>> keys {
        { QStringLiteral("relevancePrompt"), QStringLiteral("Relevance Prompt") },
        { QStringLiteral("tweetCreationPrompt"), QStringLiteral("Tweet Creation") },
        { QStringLiteral("linkedinPostCreationPrompt"), QStringLiteral("LinkedIn Post Creation") },
        { QStringLiteral("posterCreationPrompt"), QStringLiteral("Poster Creation") },
        { QStringLiteral("videoCreationPrompt"), QStringLiteral("Video Creation") },
        { QStringLiteral("memeCreationPrompt"), QStringLiteral("Meme Creation") },
    };
    return keys;
}

// Merges two records into one, with the user's fields over the profile's. For name, email and
// avatar a null in the user's record does not count: user {"name": null, "id": "7"} and profile
// {"name": "Ann", "bio": "x"} give name "Ann", id "7" and bio "x".
QJsonObject LeaderProfilePage::leaderProfileOf(const QJsonValue &context)
{
    const QJsonObject root = context.toObject();
    const QJsonObject user = root.value(QStringLiteral("user")).toObject();
    const QJsonObject profile = root.value(QStringLiteral("profile")).toObject();
    QJsonObject merged = profile;
    for (auto it = user.begin(); it != user.end(); ++it)
        merged.insert(it.key(), it.value());
    // The loop before has already copied nulls from the user's record over good values, so these
    // three are set again after it. When neither record has the field, the inserted value is
    // undefined, which removes the key from a QJsonObject.
    for (const char *key : { "name", "email", "avatar" }) {
        const QJsonValue own = user.value(QLatin1String(key));
        merged.insert(QLatin1String(key), own.isUndefined() || own.isNull() ? profile.value(QLatin1String(key)) : own);
    }
    return merged;
}

// Cuts only above 200 characters: a text of 200 stays whole, one of 201 becomes its first 200 and
// three dots, 203 in all.
QString LeaderProfilePage::researchPreview(const QString &text)
{
    return text.size() > kResearchPreview ? text.left(kResearchPreview) + QStringLiteral("...") : text;
}

// Picks the leader whose profile a team member sees: the primary membership's, else the first
// one's. No id means the user's own profile. That holds for a user with a workspace of their own,
// even one who is also in teams, and when the session is missing or lists no teams.
std::optional<QString> LeaderProfilePage::chosenLeaderId(const std::optional<SessionContext> &session)
{
    if (!session || session->hasOwnWorkspace || !session->teamMemberships || session->teamMemberships->isEmpty())
        return std::nullopt;
    for (const SessionTeamMembership &membership : *session->teamMemberships)
        if (membership.isPrimary)
            return membership.leaderId;
    return session->teamMemberships->first().leaderId;
}

// The shared values are made before addSections runs, because the profile's fetch copies the
// pointers. A fetch still running when the page is destroyed therefore writes to storage that is
// still there.
LeaderProfilePage::LeaderProfilePage(const PageContext &context, Setup setup, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_setup(std::move(setup))
    , m_session(std::make_shared<std::optional<SessionContext>>())
    , m_sessionRead(std::make_shared<bool>(false))
    , m_shownProfile(std::make_shared<QJsonObject>())
    , m_endedProfileLoads(std::make_shared<int>(0))
{
    setObjectName(QStringLiteral("leaderProfilePage"));
    SectionsPage::Spec spec;
    spec.title = [] { return QStringLiteral("Set your priorities"); };
    spec.maxWidth = 720;
    spec.onBack = [this] { goHome(); };
    spec.footer = [] { return QList<KeyedColumn::Entry> { profileRow("footer", {}, [] { return new BrandFooter; }) }; };
    m_view = new SectionsPage(m_context, std::move(spec));
    pagehost::fill(this, m_view);
    // On a compact window a quick swipe to the left leads home as well.
    new SwipeFling(this, [this](SwipeFling::Direction direction) {
        // Without a width from the setup the page's own width stands in, here as in goHome. At 839
        // the swipe leads home, at 840 it does nothing.
        const int windowWidth = m_setup.windowWidth ? m_setup.windowWidth() : width();
        if (direction == SwipeFling::Direction::Left && windowWidth < kProfileExpandedWidth)
            goHome();
    });
    addSections();
}

void LeaderProfilePage::addSections()
{
    SectionsPage::Section<QJsonObject> profile;
    profile.key = QStringLiteral("profile");
    profile.fetch = [client = &m_context.http, auth = &m_context.session, session = m_session, read = m_sessionRead,
                        shown = m_shownProfile,
                        ended = m_endedProfileLoads] { return readProfile(client, auth, session, read, shown, ended); };
    // A profile without a field still shows its card.
    profile.isEmpty = [](const QJsonObject &) { return false; };
    profile.skeleton = [] {
        // In a holder: the sections' template names the state it stands for.
        return kit::insetBox(profileSkeleton(), { 0, 0, 0, 0 });
    };
    profile.rows = [this](const QJsonObject &shown) { return profileRows(shown); };
    m_profile = m_view->addSection(std::move(profile));
    // Copies each profile that arrives into the shared slot, which readProfile falls back on when
    // the next read fails. Without this a failed reload would clear the card.
    const auto keepShown = [this] {
        if (m_profile->value())
            *m_shownProfile = *m_profile->value();
    };
    connect(m_profile, &ResourceBase::changed, this, keepShown);
    // A stored profile may have answered at once.
    keepShown();

    SectionsPage::Section<QList<Decision>> decisions;
    decisions.key = QStringLiteral("decisions");
    decisions.fetch = [client = &m_context.http] { return readDecisions(client); };
    decisions.precondition = [this] { return canSee("mandates_view"); };
    decisions.heading = [] { return heading(QStringLiteral("WHAT SHOULD I DO AUTOMATICALLY?")); };
    decisions.skeleton = [] {
        auto *card = new ElegantCard;
        card->contentLayout()->addWidget(kit::text(TextRole::BodySmall, QStringLiteral("Loading..."), &secondaryText));
        return card;
    };
    decisions.empty = [this] { return decisionsCard({}); };
    decisions.rows = [this](const QList<Decision> &list) {
        QByteArray print;
        for (const Decision &decision : list)
            print += decision.id.toUtf8() + '\n';
        return QList<KeyedColumn::Entry> { profileRow("card", print, [this, list] { return decisionsCard(list); }) };
    };
    decisions.failure.title = QStringLiteral("I couldn't load your decisions.");
    m_decisions = m_view->addSection(std::move(decisions));

    // Built once: the section keeps its own list, and a redraw of the page
    // around it must not fetch it again.
    m_view->addRows(QStringLiteral("competitors"), [this] {
        return QList<KeyedColumn::Entry> { profileRow("section", QByteArrayLiteral("once"), [this]() -> QWidget * {
            auto *section = new CompetitorsSection(m_context.http, m_context.modals);
            section->setObjectName(QStringLiteral("profileCompetitors"));
            // It reads its list as it is made.
            return section;
        }) };
    });

    SectionsPage::Section<QHash<QString, QString>> prompts;
    prompts.key = QStringLiteral("prompts");
    prompts.fetch = [client = &m_context.http] { return readPrompts(client); };
    // The hash has an entry for each prompt even after a failed read, so it does not count as
    // empty. Whether anything is shown is left to promptRows, which asks for the permission.
    prompts.isEmpty = [](const QHash<QString, QString> &) { return false; };
    // The profile's placeholder stands for the page while the prompts load.
    prompts.skeleton = [] { return new QWidget; };
    prompts.rows = [this](const QHash<QString, QString> &texts) { return promptRows(texts); };
    m_prompts = m_view->addSection(std::move(prompts));
}

PageFrame *LeaderProfilePage::frame() const
{
    return m_view->frame();
}

// Covers the profile and the prompts only. Decisions have a query of their own, so a slow decision
// list does not make the page count as loading.
bool LeaderProfilePage::isLoading() const
{
    return m_profile->state() == ResourceState::Loading || m_prompts->state() == ResourceState::Loading;
}

bool LeaderProfilePage::isLoadingDecisions() const
{
    return m_decisions->state() == ResourceState::Loading;
}

// Before the first value arrives this returns a shared empty object, so callers can read fields
// without a check. Otherwise the reference points into the section's value: copy what is needed
// before that value can change, above all before a co_await.
const QJsonObject &LeaderProfilePage::profile() const
{
    static const QJsonObject none;
    return m_profile && m_profile->value() ? *m_profile->value() : none;
}

const QHash<QString, QString> &LeaderProfilePage::prompts() const
{
    static const QHash<QString, QString> none;
    return m_prompts && m_prompts->value() ? *m_prompts->value() : none;
}

// Permissions limit team members only: without an access object, or for someone outside a team,
// the answer is yes. A member with "research_view" but without "prompts_view" sees the research
// card and no relevance card.
bool LeaderProfilePage::canSee(const char *permission) const
{
    return !m_context.access || !m_context.access->isTeamMember()
        || m_context.access->hasPermission(QLatin1String(permission));
}

// Reads the profile and the prompts again; decisions and competitors are left as they are.
void LeaderProfilePage::fetchData()
{
    m_profile->load();
    m_prompts->load();
}

// Only lists the rows. Their widgets are made when a row's builder is called, which can be after
// this method has returned, so the builders hold the profile by value.
QList<KeyedColumn::Entry> LeaderProfilePage::profileRows(const QJsonObject &shown)
{
    QList<KeyedColumn::Entry> entries;
    // One print serves all rows here: a change in one field, such as the introduction, gives each
    // row a new print. QJsonObject keeps its keys sorted, so two equal profiles give the same
    // bytes.
    const QByteArray print = QJsonDocument(shown).toJson(QJsonDocument::Compact);
    const auto add = [&entries, &print](const char *key, std::function<QWidget *()> build) {
        entries.append(profileRow(key, print, std::move(build)));
    };
    const bool member = m_context.access && m_context.access->isTeamMember();
    // The banner is for someone who acts for another: a team member whose current team is led by a
    // different user. When the ids are equal there is no banner. The null tests must stand before
    // the comparison, which reads through all three pointers.
    if (member && m_setup.team && m_setup.team->currentTeam() && m_context.session.user()
        && m_setup.team->currentTeam()->leaderId != m_context.session.user()->id) {
        add("banner", [this] {
            auto *box = new ElegantCard;
            box->setAccent([] { return AppTheme::accent(); });
            box->contentLayout()->addWidget(kit::text(TextRole::BodyMedium,
                QStringLiteral("Acting on behalf of ") + m_setup.team->currentTeam()->leaderName, {}, 600));
            return box;
        });
    }
    add("user", [this, shown] { return userCard(shown); });
    if (canSee("research_view")) {
        add("research", [this, shown] {
            auto *column = new QWidget;
            auto *layout = new QVBoxLayout(column);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(heading(QStringLiteral("WHAT I KNOW ABOUT YOU")));
            auto *card = new ElegantCard;
            card->setObjectName(QStringLiteral("profileResearch"));
            const QString research = shown.value(QStringLiteral("researchContext")).toString();
            ElegantLabel *text = research.isEmpty() ? kit::text(TextRole::BodyMedium,
                                     QStringLiteral("Tap to view and edit your research context..."), &secondaryText)
                                                    : kit::text(TextRole::BodyMedium, researchPreview(research));
            text->setObjectName(QStringLiteral("profileResearchText"));
            text->setWordWrap(true);
            text->setMaxLines(5);
            card->contentLayout()->addWidget(text);
            card->contentLayout()->addWidget(
                kit::text(TextRole::LabelMedium, QStringLiteral("See More"), [] { return AppTheme::accent(); }));
            card->setOnTap([this] { detachTask(editResearchContext(), this, "editing the research context"); });
            layout->addWidget(card);
            return column;
        });
    }
    // Shared by both grids. The row builders below capture it by copy, because they can run after
    // this method has returned, when a reference to the local closure would dangle. The flag
    // decides what a tap does: open the prompt editor or push the tracker's route.
    const auto grid = [this](const QString &title, const auto &tiles, bool prompts) -> QWidget * {
        QList<ElegantListRow> rows;
        for (const ProfileTile &tile : tiles) {
            ElegantListRow row;
            row.svgAsset = QStringLiteral("assets/icons/%1.svg").arg(QLatin1String(tile.icon));
            row.title = QString::fromUtf8(tile.label);
            const QString target = QString::fromLatin1(tile.target);
            if (prompts) {
                QString editorTitle;
                // The editor's title comes from promptKeys and not from the tile: the tile
                // "Poster" opens an editor titled "Poster Creation".
                for (const auto &[key, name] : promptKeys())
                    if (key == target)
                        editorTitle = name;
                // clang-tidy 16 misses the member call the closure makes; the capture is used.
                // NOLINTNEXTLINE(clang-diagnostic-unused-lambda-capture)
                row.onTap = [this, target, editorTitle] {
                    detachTask(editPrompt(target, editorTitle), this, "editing a prompt");
                };
            } else {
                row.onTap = [this, target] {
                    if (m_context.navigator)
                        m_context.navigator->push(QStringLiteral("/profile/track/") + target);
                };
            }
            rows.append(row);
        }
        auto *card = new ElegantListSectionCard(title, rows);
        card->setObjectName(QStringLiteral("profileSection:") + title);
        return card;
    };
    if (canSee("social_media_view"))
        add("trackers",
            [grid] { return grid(QStringLiteral("WHAT DO YOU WANT ME TO TRACK FOR YOU?"), kTrackers, false); });
    if (canSee("content_management"))
        add("content", [grid] { return grid(QStringLiteral("HOW SHOULD I CREATE CONTENT FOR YOU?"), kContent, true); });
    add("matters", [] { return heading(QStringLiteral("WHAT MATTERS TO YOU")); });
    return entries;
}

// Without the permission the list is empty, so the heading goes with the card and no lone
// "ARCHIVED" is left.
QList<KeyedColumn::Entry> LeaderProfilePage::promptRows(const QHash<QString, QString> &texts)
{
    QList<KeyedColumn::Entry> entries;
    if (!canSee("prompts_view"))
        return entries;
    const QString relevance = texts.value(QStringLiteral("relevancePrompt"));
    entries.append(profileRow("archived", {}, [] { return heading(QStringLiteral("ARCHIVED"), true); }));
    // The relevance text is its own print, so the row follows an edit: editPrompt sets the new
    // texts, the bytes differ and the card is built with the new text.
    entries.append(profileRow("relevance", relevance.toUtf8(), [this, relevance] {
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(heading(QStringLiteral("WHAT MAKES SOMETHING RELEVANT FOR YOU?")));
        auto *card = new ElegantCard;
        card->setObjectName(QStringLiteral("profileRelevance"));
        ElegantLabel *text = relevance.isEmpty() ? kit::text(TextRole::BodyMedium,
                                 QStringLiteral("Tap to define what makes content relevant for you..."), &secondaryText)
                                                 : kit::text(TextRole::BodyMedium, relevance);
        text->setObjectName(QStringLiteral("profileRelevanceText"));
        text->setWordWrap(true);
        text->setMaxLines(5);
        card->contentLayout()->addWidget(text);
        card->setOnTap([this] {
            detachTask(editPrompt(QStringLiteral("relevancePrompt"), QStringLiteral("Relevance Prompt")), this,
                "editing the relevance prompt");
        });
        layout->addWidget(card);
        return column;
    }));
    return entries;
}

// Looks up the name of the leader picked by chosenLeaderId. "Leader" is returned when no id was
// picked, which includes a user with an own workspace, and while the session has not been read.
QString LeaderProfilePage::memberLeaderName() const
{
    const std::optional<QString> leader = chosenLeaderId(*m_session);
    if (leader && m_session->has_value() && (*m_session)->teamMemberships)
        for (const SessionTeamMembership &membership : *(*m_session)->teamMemberships)
            if (membership.leaderId == *leader)
                return membership.leaderName;
    return QStringLiteral("Leader");
}

QWidget *LeaderProfilePage::userCard(const QJsonObject &shown)
{
    const QJsonValue nameValue = shown.value(QStringLiteral("name"));
    // The fallback depends on the type, not on the text: a missing or null name takes the
    // session's leader name, while an empty string is kept as it is.
    const QString name = nameValue.isString() ? nameValue.toString() : memberLeaderName();
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("profileUser"));
    auto *line = new QHBoxLayout;
    line->setSpacing(14);
    // The user's picture once it has loaded; until then, and when there is
    // none, the name's initial on the accent.
    auto *avatar = new PictureAvatar(name, PictureAvatar::pictureUrl(shown.value(QStringLiteral("avatar")).toString()),
        28, { [] { return AppTheme::accent(); }, [] { return QColor(Qt::white); } });
    avatar->setObjectName(QStringLiteral("profileAvatar"));
    line->addWidget(avatar);
    auto *texts = new QVBoxLayout;
    ElegantLabel *title = kit::text(TextRole::HeadlineSmall, name, {}, 600);
    title->setObjectName(QStringLiteral("profileName"));
    texts->addWidget(title);
    texts->addWidget(kit::text(TextRole::BodySmall, QStringLiteral("Leader • Active"), &secondaryText));
    line->addLayout(texts, 1);
    card->contentLayout()->addLayout(line);
    const QString introduction = shown.value(QStringLiteral("introduction")).toString();
    if (!introduction.isEmpty()) {
        ElegantLabel *intro = kit::text(TextRole::BodyMedium, introduction, &secondaryText);
        intro->setWordWrap(true);
        card->contentLayout()->addWidget(intro);
    }
    return card;
}

// The section's empty state and its rows both come through here. An empty list changes the body
// and the link's words, while the link's target stays "/decisions".
QWidget *LeaderProfilePage::decisionsCard(const QList<Decision> &decisions)
{
    const leaderpages::PreviewCard section = leaderpages::previewCard(QStringLiteral("profileDecisions"));
    ElegantCard *card = section.card;
    if (decisions.isEmpty()) {
        card->contentLayout()->addWidget(kit::text(TextRole::BodyLarge, QStringLiteral("No decisions yet"), {}, 600));
        card->contentLayout()->addWidget(
            kit::text(TextRole::BodySmall, QStringLiteral("Create rules to automate actions"), &secondaryText));
    } else {
        // Draws at most two previews, though the read asks for up to three; a list of one gives
        // one. std::min needs both sides of one type, hence the qsizetype.
        for (qsizetype i = 0; i < std::min<qsizetype>(2, decisions.size()); ++i) {
            const Decision &decision = decisions.at(i);
            ElegantCard *preview = leaderpages::addPreview(section, QStringLiteral("profileDecision"), m_context,
                pathsegment::location(QStringLiteral("/decisions"), decision.id));
            const bool active = decision.status == DecisionStatus::ACTIVE;
            // The tone is copied into the label's colour function, which can be called after this
            // loop has gone on. ACTIVE has a colour of its own, and every other status shares the
            // second.
            const QColor tone = QColor::fromRgba(active ? 0xFF0F7B0F : 0xFFCA5D00);
            auto *chips = new QHBoxLayout;
            ElegantLabel *status = kit::text(
                TextRole::LabelSmall, decisionStatusLabel(decision.status), [tone] { return tone; }, 600);
            status->setObjectName(QStringLiteral("profileDecisionStatus"));
            chips->addWidget(status);
            ElegantLabel *priority
                = kit::text(TextRole::LabelSmall, decisionPriorityLabel(decision.priority), &secondaryText, 600);
            priority->setObjectName(QStringLiteral("profileDecisionPriority"));
            chips->addWidget(priority);
            chips->addStretch(1);
            preview->contentLayout()->addLayout(chips);
            for (const QString &line : { decision.description, QStringLiteral("IF: ") + decision.conditionPreview(),
                     QStringLiteral("THEN: ") + decision.actionPreview() }) {
                ElegantLabel *text = kit::text(TextRole::BodySmall, line);
                text->setMaxLines(1);
                preview->contentLayout()->addWidget(text);
            }
        }
    }
    leaderpages::addLink(section,
        decisions.isEmpty() ? QStringLiteral("Create a decision") : QStringLiteral("View all decisions"),
        QStringLiteral("profileDecisionsLink"), m_context, QStringLiteral("/decisions"));
    return section.holder;
}

// Shows the edit at once and saves it afterwards. When saving fails, the old text is put back and
// a toast says so. key and title are taken by value because the coroutine stays suspended longer
// than its caller's arguments may live.
QCoro::Task<void> LeaderProfilePage::editPrompt(QString key, QString title)
{
    Navigator *navigator = m_context.navigator;
    if (!navigator)
        co_return;
    // The page can be closed while the editor is open or the save runs. The weak pointer is null
    // then, so it must be tested after each co_await before a member is touched.
    QPointer<LeaderProfilePage> self(this);
    const PageContext *context = &m_context;
    const QString current = prompts().value(key);
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    auto build = [context, title, current] { return new InstructionsPage(*context, title, current); };
    const QString locationText = QStringLiteral("/unified-home/profile/prompt");
    const QVariant answer = co_await navigator->pushPage(std::move(build), locationText);
    // An answer of another type than a string means that no text was given, and nothing changes.
    // An empty string is an answer and clears the prompt.
    if (!self || answer.typeId() != QMetaType::QString)
        co_return;
    QHash<QString, QString> edited = prompts();
    const QString previous = edited.value(key);
    edited.insert(key, answer.toString());
    m_prompts->setValue(edited);
    DioClient *client = &m_context.http;
    bool saved = true;
    try {
        const QString text = answer.toString();
        co_await personalize::savePrompt(*client, key, text);
    } catch (const std::exception &) {
        saved = false;
    }
    if (!self || saved)
        co_return;
    // Reads the texts afresh and does not reuse edited: if another prompt was changed while this
    // save ran, its new text stays and only this key goes back.
    QHash<QString, QString> restored = prompts();
    restored.insert(key, previous);
    m_prompts->setValue(restored);
    m_context.toast(ToastVariant::Error, QStringLiteral("Failed to update"), QStringLiteral("Please try again."));
}

QCoro::Task<void> LeaderProfilePage::editResearchContext()
{
    Navigator *navigator = m_context.navigator;
    if (!navigator)
        co_return;
    QPointer<LeaderProfilePage> self(this);
    const PageContext *context = &m_context;
    const QString current = profile().value(QStringLiteral("researchContext")).toString();
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    auto build = [context, current] { return new ResearchContextPage(*context, current); };
    const QString location = QStringLiteral("/profile/research-context");
    co_await navigator->pushPage(std::move(build), location);
    // The editor saves by itself: however it was left, the stored profile
    // may be stale, so it is read again.
    if (!self)
        co_return;
    // The entry must go before the reload; otherwise loadProfile could be answered from the copy
    // stored before the edit. The key is the one it uses for the user's own profile.
    DataCache::clear(QStringLiteral("profile"));
    fetchData();
}

// The back button and the swipe both end here. The width is taken at the call, so a window resized
// since the page opened counts with its present size.
void LeaderProfilePage::goHome()
{
    leaderpages::goHome(m_context.navigator, m_setup.team, m_setup.windowWidth ? m_setup.windowWidth() : width());
}
