/*
 * Shows one social post in full, either handed over ready or read by its id and platform. The two
 * public constructors lead to a third, which gives the base a spec of closures: fetch yields the
 * record, title and actions read it, and sections cuts it into keyed entries. Those closures exist
 * before the page does, so they and the page share one Shared object that holds the "Open source"
 * action and whether the last read failed. The link button triggers that action, which opens the
 * address of the page's current record.
 */
#include "pages/updates/update_detail_page.h"

#include "models/record_dates.h"
#include "pages/updates/update_rules.h"
#include "repositories/social_update_repository.h"
#include "services/external_url_opener.h"
#include "theme/app_theme.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_action.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/markdown/unified_markdown_widget.h"
#include "theme/ui/media/cover_picture.h"
#include "theme/ui/media/picture_avatar.h"
#include "theme/ui/team_cards.h"
#include "theme/ui/tinted_svg.h"
#include "utils/ordered_json_writer.h"
#include "utils/path_segment.h"
#include "utils/user_facing_error.h"
#include "widgets/composer/screen_context.h"

#include <QAction>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

namespace {

// Why the post by its id is not shown, in the words the page shows.
class PostNotShown : public UserFacingError
{
public:
    explicit PostNotShown(QString message)
        : UserFacingError(QStringLiteral("PostNotShown"), std::move(message))
    { }
};

// The source's glyph in the icon font (a globe).
constexpr char32_t kSourceGlyph = 0xE0E8;

// The platform's icon in the accent colour on a small rounded tile of it,
// both read from the theme each time it is drawn.
class PlatformTile : public QWidget
{
public:
    explicit PlatformTile(QString asset)
        : m_asset(std::move(asset))
    {
        setObjectName(QStringLiteral("updatePlatformTile"));
        setFixedSize(36, 36);
    }
    const QString &asset() const { return m_asset; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintFilledRoundedRect(p, QRectF(rect()), AppTheme::withOpacity(AppTheme::accent(), 0.12), 8);
        // Centres the icon: 20 plus 8 on each side makes the tile's 36. The pixel ratio is passed
        // along so that the drawing can match a dense screen.
        p.drawImage(QPointF(8, 8), tintedSvg(m_asset, QSizeF(20, 20), AppTheme::accent(), devicePixelRatioF()));
    }

private:
    QString m_asset;
};

QWidget *updateHeader(const SocialUpdate &update)
{
    auto [body, column] = kit::columnBox(QString(), { 16, 16, 16, 16 }, 8);
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    auto *tile = new PlatformTile(updaterules::platformIconPath(update));
    // PlatformTile is a local type, so its path is also set as a property, which can be read
    // through a plain QObject pointer.
    tile->setProperty("iconAsset", tile->asset());
    top->addWidget(tile, 0, Qt::AlignTop);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *where = kit::text(
        TextRole::LabelMedium, updaterules::platformDisplayName(update), [] { return AppTheme::txtTertiary(); });
    where->setObjectName(QStringLiteral("updatePlatform"));
    names->addWidget(where);
    auto *when = kit::text(TextRole::LabelSmall, update.formattedDate(), [] { return AppTheme::txtTertiary(); });
    when->setObjectName(QStringLiteral("updateDate"));
    names->addWidget(when);
    top->addLayout(names, 1);
    column->addLayout(top);
    auto *title = kit::text(TextRole::HeadlineSmall, update.title, {}, 700);
    title->setObjectName(QStringLiteral("updateTitle"));
    title->setWordWrap(true);
    column->addWidget(title);
    // The source can be absent or empty; either way the whole line is left out, glyph included.
    if (update.source && !update.source->isEmpty()) {
        auto *line = new QHBoxLayout;
        line->setSpacing(6);
        auto *glyph = new GlyphView(
            kSourceGlyph, 16, [] { return AppTheme::txtSecondary(); }, 16);
        glyph->setObjectName(QStringLiteral("updateSourceIcon"));
        line->addWidget(glyph);
        auto *source = kit::text(TextRole::BodyMedium, *update.source, [] { return AppTheme::txtSecondary(); });
        source->setObjectName(QStringLiteral("updateSource"));
        line->addWidget(source, 1);
        column->addLayout(line);
    }
    return new CleanContainer(body);
}

QWidget *updateEngagement(const QStringList &chips)
{
    auto [body, column] = kit::columnBox(QString(), { 16, 16, 16, 16 }, 8);
    column->addWidget(kit::text(TextRole::BodyLarge, QStringLiteral("Engagement"), {}, 600));
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    for (const QString &chip : chips) {
        auto *shown = new ElegantToneChip(chip);
        shown->setObjectName(QStringLiteral("engagementChip"));
        row->addWidget(shown);
    }
    row->addStretch(1);
    column->addLayout(row);
    return new CleanContainer(body);
}

// A record wins over the flag: "Post unavailable" needs both no record and a failed read. Without
// a failure a missing record reads as loading.
QString titleOf(const SocialUpdate *update, bool failed)
{
    if (update)
        return updaterules::platformDisplayName(*update);
    return failed ? QStringLiteral("Post unavailable") : QStringLiteral("Loading…");
}

} // namespace

// With a post handed over, the id and platform are passed empty and stay unused: fetch returns the
// post at once without a request.
UpdateDetailPage::UpdateDetailPage(const PageContext &context, SocialUpdate update, QWidget *parent)
    : UpdateDetailPage(
        context, std::optional<SocialUpdate>(std::move(update)), {}, {}, std::make_shared<Shared>(), parent)
{ }

UpdateDetailPage::UpdateDetailPage(const PageContext &context, QString postId, QString platform, QWidget *parent)
    : UpdateDetailPage(
        context, std::nullopt, std::move(postId), std::move(platform), std::make_shared<Shared>(), parent)
{ }

// The base needs the spec before an action can be made with this page as its parent, so the slot
// is passed in empty and filled here. The spec gets copies of handed, postId and slot: the first
// two are still needed below for the id, and the slot is moved into m_shared only after the base
// is built.
UpdateDetailPage::UpdateDetailPage(const PageContext &context, std::optional<SocialUpdate> handed, QString postId,
    QString platform, ActionSlot slot, QWidget *parent)
    : DetailPage<SocialUpdate>(context, spec(&context.http, handed, postId, std::move(platform), slot), parent)
    , m_shared(std::move(slot))
{
    setObjectName(QStringLiteral("updateDetailPage"));
    auto *action = kit::action(
        this, QStringLiteral("Open source"), QStringLiteral("openSourceAction"), [this] { openSource(); });
    action->setToolTip(QStringLiteral("Open source"));
    // The slot is filled before republish, because the actions closure returns nothing while it is
    // empty.
    m_shared->openSource = action;
    republish();
    SingleEntityScreenContext::Config screen;
    screen.moduleId = QStringLiteral("updates.detail");
    // Runs when the context is asked for, not now. record() can be null, as while the post is
    // being read, and then there is nothing to report.
    screen.serialize = [this]() -> std::optional<QJsonObject> {
        if (const SocialUpdate *update = record())
            return serialize(*update);
        return std::nullopt;
    };
    // A handed post brings its own id, since postId is empty then. An id that gives no location
    // falls back to plain "/updates".
    const QString id = handed ? handed->id : postId;
    m_screen = std::make_unique<SingleEntityScreenContext>(this, context.screenContext, std::move(screen),
        pathsegment::location(QStringLiteral("/updates"), id).value_or(QStringLiteral("/updates")));
}

UpdateDetailPage::~UpdateDetailPage() = default;

// The first four fields are written every time, url only when it is not empty, and relevanceScore
// only when present; a score of 0 still counts as present.
QJsonObject UpdateDetailPage::serialize(const SocialUpdate &update)
{
    QJsonObject out { { QStringLiteral("id"), update.id }, { QStringLiteral("title"), update.title },
        { QStringLiteral("platform"), update.platform() },
        { QStringLiteral("publishedAt"), formatRecordDate(update.publishedAt) } };
    if (!update.url.isEmpty())
        out.insert(QStringLiteral("url"), update.url);
    if (update.relevanceScore)
        out.insert(QStringLiteral("relevanceScore"), *update.relevanceScore);
    return out;
}

// Takes values and the slot rather than the page, for it runs while the page's base is still being
// built. A handed post meets the precondition whatever the id; without one the id itself must be
// usable.
DetailPage<SocialUpdate>::Spec UpdateDetailPage::spec(
    DioClient *http, std::optional<SocialUpdate> handed, QString postId, QString platform, ActionSlot openSource)
{
    Spec spec;
    spec.subject = QStringLiteral("this update");
    const bool usable = handed || pathsegment::usable(postId);
    spec.precondition = [usable] { return usable; };
    // clang-tidy 16 reads the captures of this coroutine closure as its parameters.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.fetch = [client = http, handed, postId, platform, openSource]() -> QCoro::Task<SocialUpdate> {
        // The closure may be gone once the read is under way: the frame
        // keeps its own copies.
        // NOLINTBEGIN(performance-unnecessary-copy-initialization)
        const std::optional<SocialUpdate> given = handed;
        const QString id = postId;
        const QString word = platform;
        const ActionSlot shared = openSource;
        DioClient *const http = client;
        // NOLINTEND(performance-unnecessary-copy-initialization)
        if (given)
            co_return *given;
        // Cleared at the start of each read, so a retry with no record shows "Loading…" again
        // instead of the last failure.
        shared->failed = false;
        SocialUpdateRepository repository(*http);
        // The repository is given the word in upper case, "youtube" as "YOUTUBE", while the word
        // stored in extras below stays as it was passed in.
        const QString platformText = word.toUpper();
        std::optional<SocialUpdate> found;
        bool readFailed = false;
        try {
            QCoro::Task<std::optional<SocialUpdate>> reading = repository.getPostByPlatformId(platformText, id);
            found = co_await std::move(reading);
        } catch (const std::exception &) {
            readFailed = true;
        }
        // A throw from the read and an empty result get different messages. The flag is set before
        // the throw, so the title can already say "Post unavailable" when the error is handled.
        if (readFailed || !found) {
            shared->failed = true;
            throw PostNotShown(readFailed ? QStringLiteral("Couldn't load the post.")
                                          : QStringLiteral("Post not found in your library."));
        }
        // The post alone names only its content type; the link says which
        // platform it was found on.
        SocialUpdate update = *found;
        // Equal words mean the post names no platform beyond what platform() gives. The passed
        // word then goes under "platform" in a copy of extras, with the other keys kept. An empty
        // word changes nothing.
        if (updaterules::platformWord(update) == update.platform() && !word.isEmpty()) {
            QJsonObject extras = update.extras.value_or(QJsonObject {});
            extras.insert(QStringLiteral("platform"), word);
            update.extras = extras;
        }
        co_return update;
    };
    // clang-tidy 16 takes these closures beside a coroutine for coroutines.
    // NOLINTBEGIN(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.title = [openSource](const SocialUpdate *update) { return titleOf(update, openSource->failed); };
    // No action without an address to open, and none while the slot is empty, as it is until the
    // constructor fills it.
    spec.actions = [openSource](const SocialUpdate &update) -> QList<QAction *> {
        if (update.url.isEmpty() || !openSource->openSource)
            return {};
        return { openSource->openSource.data() };
    };
    // NOLINTEND(cppcoreguidelines-avoid-reference-coroutine-parameters)
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.sections = [openSource](const SocialUpdate &update) { return sections(update, openSource); };
    spec.maxWidth = 800;
    return spec;
}

// An entry joins a key and the bytes of its content with a builder that makes the widget. The
// builders capture copies, so they can run after update is gone. Picture, link and engagement are
// left out when there is nothing to show; header and story are there for every post.
QList<KeyedColumn::Entry> UpdateDetailPage::sections(const SocialUpdate &update, const ActionSlot &shared)
{
    // The header's bytes are the whole record as JSON, so a change in any written field changes
    // them, while the other entries use only the text or address they show.
    const QByteArray print = ordered_json::writeOrderedJson(update.toOrderedJson());
    QList<KeyedColumn::Entry> entries;
    entries.append({ QStringLiteral("header"), print, [update](QWidget *) { return updateHeader(update); }, {} });
    if (update.imageUrl) {
        if (const std::optional<QUrl> picture = PictureAvatar::pictureUrl(*update.imageUrl)) {
            // This is a reference, but the capture below copies the QUrl, so the builder does not
            // depend on picture, which ends with this block.
            const QUrl &url = *picture;
            entries.append({ QStringLiteral("picture"), url.toEncoded(),
                [url](QWidget *) { return new CoverPicture(url, 240, 12); }, {} });
        }
    }
    const QString markdown = updaterules::markdownContent(update);
    entries.append({ QStringLiteral("story"), markdown.toUtf8(),
        [markdown](QWidget *) {
            auto *view = new UnifiedMarkdownWidget(MarkdownWidgetVariant::Conversation);
            view->setObjectName(QStringLiteral("updateStory"));
            view->setText(markdown);
            return view;
        },
        {} });
    if (!update.url.isEmpty()) {
        const QString url = update.url;
        entries.append({ QStringLiteral("link"), url.toUtf8(),
            [shared, url](QWidget *) {
                // The link triggers the shared action instead of opening the address itself, so a
                // click here and one on the action pass the same checks in openSource. With an
                // empty slot the click does nothing.
                auto *link = new TextActionButton(url, [shared] {
                    if (shared->openSource)
                        shared->openSource->trigger();
                });
                link->setObjectName(QStringLiteral("updateLink"));
                link->setTextStyleColor([] { return AppTheme::accent(); });
                return new CleanContainer(link);
            },
            {} });
    }
    const QStringList chips = updaterules::engagementChips(update);
    // The chips are joined by line breaks, so the bytes change when a chip is added, dropped or
    // reworded. Without chips there is no card, not even its "Engagement" heading.
    if (!chips.isEmpty())
        entries.append({ QStringLiteral("engagement"), chips.join(QLatin1Char('\n')).toUtf8(),
            [chips](QWidget *) { return updateEngagement(chips); }, {} });
    return entries;
}

QString UpdateDetailPage::shownTitle() const
{
    return titleOf(record(), m_shared->failed);
}

// Looks the record up at the click, so it opens the address of the post held now, and does nothing
// without a record or an address. StrictMode makes a malformed address invalid instead of
// repairing it, and an invalid one never reaches the opener.
void UpdateDetailPage::openSource() const
{
    const SocialUpdate *update = record();
    if (!update || update->url.isEmpty())
        return;
    // Only addresses the opener allows leave the app; any other does nothing.
    const QUrl url(update->url, QUrl::StrictMode);
    if (url.isValid())
        ExternalUrlOpener::open(url);
}
