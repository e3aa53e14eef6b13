/*
 * Draws one broadcast as a column of keyed sections: a header, a post count and one card per post,
 * or a single line of text when the service sent no data. The constructor hands DetailPage a Spec
 * whose fetch runs loadSaga and whose sections closure turns the loaded JSON into entries, each
 * with a key, a print of its data and a builder holding a copy of that data. The free functions
 * build the widgets and keep no state; the static members decide which link, media and assistant
 * fields come out of the JSON. The screen context reads the loaded record through the page, so it
 * has to be dropped before the page is taken down.
 */
#include "pages/broadcasts/broadcast_saga_page.h"

#include "pages/broadcasts/broadcast_display.h"
#include "services/external_url_opener.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/media/media_tile.h"
#include "theme/ui/tap_area.h"
#include "utils/path_segment.h"
#include "widgets/composer/screen_context.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QUrl>

using namespace broadcastview;

namespace {

// The theme is asked at each call, so code that holds this function gets the colour of the moment,
// not the one from when the widget was made.
QColor sagaSecondary()
{
    return AppTheme::txtSecondary();
}

// QColor::fromRgba keeps the alpha byte, so the constant has to carry it: 0xFFFF0000 is opaque
// red, 0x00FF0000 would be invisible.
std::function<QColor()> rgb(QRgb color)
{
    return [color] { return QColor::fromRgba(color); };
}

// A hairline in the neutral border colour at 30 %.
class SagaDivider : public QWidget
{
public:
    SagaDivider()
    {
        setObjectName(QStringLiteral("sagaDivider"));
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QColor color = AppTheme::bdrNeutral();
        // Scales the alpha the colour already has instead of setting it: an opaque border ends at
        // 0.3, one at 0.5 ends at 0.15.
        color.setAlphaF(color.alphaF() * 0.3F);
        painter.fillRect(rect(), color);
    }
};

QWidget *divider()
{
    return new SagaDivider;
}

// A coroutine, so the id is taken by value and lives in its frame across the wait; the client is
// just pointed at and has to outlive the read. An exception from fetchSaga passes through co_await
// to whoever awaits this task.
QCoro::Task<BroadcastSaga> loadSaga(DioClient *http, QString sagaId)
{
    BroadcastSaga loaded;
    loaded.saga = co_await broadcasts::fetchSaga(http, std::move(sagaId));
    co_return loaded;
}

// A tinted box with a glyph, a label and a trailing glyph, opened by a tap.
QWidget *linkBox(const QString &name, char32_t lead, const QString &label, char32_t trail, QRgb color, qreal fill,
    qreal border, std::function<void()> open)
{
    GlyphText::Look look;
    look.color = rgb(color);
    look.fill = fill;
    look.border = border;
    look.glyphPx = 16;
    look.textPx = 13;
    look.weight = 600;
    look.padding = QMargins(12, 10, 12, 10);
    look.radius = 10;
    look.trailing = trail;
    auto *box = new GlyphText(lead, label, look);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The drawn box sits inside the tap area without margins, so the whole tinted surface reacts;
    // the name and the cursor go on the outer widget because that is the one returned.
    auto *tap = new TapArea(std::move(open));
    tap->setObjectName(name);
    tap->setCursor(Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(tap);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    return tap;
}

// For media that is not drawn as a picture. The height of 200 is the one picture() asks of its
// tile, so both kinds take equal room in a card.
QWidget *greyBox(char32_t glyph, int glyphPx)
{
    GlyphText::Look look;
    look.color = [] { return AppTheme::txtSecondary(); };
    look.glyphPx = glyphPx;
    auto *mark = new GlyphText(glyph, {}, look);
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("postMediaBox"));
    box->setFixedHeight(200);
    // A plain QWidget leaves its background unpainted; with auto fill on, Qt fills it with the
    // Window colour put into the palette below.
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, AppTheme::shimmerHl());
    box->setPalette(palette);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(mark, 0, Qt::AlignCenter);
    return box;
}

QWidget *picture(const QString &address)
{
    MediaAsset asset;
    asset.url = address;
    auto *tile = new MediaTile(asset, QSize(320, 200));
    tile->setObjectName(QStringLiteral("postPicture"));
    return tile;
}

// target is the id that conversationTarget() chose; an empty one leaves out the link together with
// the divider above it.
QWidget *header(const PageContext &context, const QJsonObject &saga, const QString &target)
{
    QBoxLayout *column = nullptr;
    CleanContainer *frame = broadcastview::card(column);
    frame->setObjectName(QStringLiteral("sagaHeader"));

    auto *head = new QHBoxLayout;
    auto *title = kit::text(TextRole::HeadlineSmall,
        textOf(saga, QStringLiteral("conversationTitle"), QStringLiteral("Untitled Broadcast")), {}, 600);
    title->setObjectName(QStringLiteral("sagaTitle"));
    title->setWordWrap(true);
    head->addWidget(title, 1);
    head->addWidget(
        badgePill(sagaBadge(textOf(saga, QStringLiteral("status"), QStringLiteral("UNKNOWN")))), 0, Qt::AlignTop);
    column->addLayout(head);

    auto *who = new QHBoxLayout;
    who->setSpacing(12);
    const QString name = personName(saga, QStringLiteral("invokingUser"));
    who->addWidget(initialAvatar(name, 40));
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(kit::text(TextRole::BodyLarge, name, {}, 600));
    names->addWidget(kit::text(TextRole::BodySmall, QStringLiteral("Initiated this broadcast"), sagaSecondary));
    who->addLayout(names, 1);
    column->addLayout(who);
    column->addWidget(divider());

    GlyphText::Look line;
    line.glyphPx = 14;
    auto *created = new GlyphText(
        glyph::kClock, QStringLiteral("Created: ") + absoluteDate(textOf(saga, QStringLiteral("createdAt"))), line);
    created->setObjectName(QStringLiteral("sagaCreated"));
    column->addWidget(created);
    const QString completedAt = textOf(saga, QStringLiteral("completedAt"));
    // Without "completedAt" there is just the "Created" line, not a "Completed" one with an empty
    // date.
    if (!completedAt.isEmpty()) {
        auto *done = new GlyphText(glyph::kCompleted, QStringLiteral("Completed: ") + absoluteDate(completedAt), line);
        done->setObjectName(QStringLiteral("sagaCompleted"));
        column->addWidget(done);
    }
    if (!target.isEmpty()) {
        column->addWidget(divider());
        // The closure copies the navigator pointer and the finished location, so a tap needs
        // neither the context nor the JSON. Without a navigator or a location the tap does
        // nothing.
        Navigator *navigator = context.navigator;
        const std::optional<QString> location
            = pathsegment::location(QStringLiteral("/conversation"), target, QStringLiteral("?from=broadcast"));
        column->addWidget(linkBox(QStringLiteral("sagaConversationLink"), glyph::kConversation,
            QStringLiteral("View Conversation"), glyph::kChevron, kIndigo, 0.08, 0.2, [navigator, location] {
                if (navigator && location)
                    navigator->push(*location);
            }));
    }
    return frame;
}

// number is counted from 1 for the reader; the caller adds one to its index. Body text, live link
// and error are left out when empty, while action and status have fallback words, so the top row
// keeps its shape for a sparse post.
QWidget *postCard(int number, const QJsonObject &post)
{
    QBoxLayout *column = nullptr;
    CleanContainer *frame = broadcastview::card(column);
    frame->setObjectName(QStringLiteral("postCard"));
    const QString platform = textOf(post, QStringLiteral("platform"));

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    GlyphText::Look numberLook;
    numberLook.color = rgb(kIndigo);
    numberLook.fill = 0.1;
    numberLook.textPx = 12;
    numberLook.weight = 600;
    numberLook.padding = QMargins(8, 3, 8, 3);
    numberLook.radius = 11;
    row->addWidget(new GlyphText(std::nullopt, QString::number(number), numberLook));

    auto [chip, chipRow] = kit::rowBox(QStringLiteral("postPlatformChip"), { 0, 0, 0, 0 }, 4);
    chipRow->addWidget(platformGlyph(platform, 14));
    GlyphText::Look nameLook;
    const QColor color = platformColor(platform);
    nameLook.color = [color] { return color; };
    nameLook.textPx = 12;
    nameLook.weight = 600;
    chipRow->addWidget(new GlyphText(std::nullopt, platformName(platform), nameLook));
    row->addWidget(chip);
    auto *action = kit::text(
        TextRole::LabelSmall, textOf(post, QStringLiteral("action"), QStringLiteral("post")).toUpper(), sagaSecondary);
    action->setObjectName(QStringLiteral("postAction"));
    row->addWidget(action);
    row->addStretch(1);
    row->addWidget(badgePill(postBadge(textOf(post, QStringLiteral("status"), QStringLiteral("UNKNOWN"))), true));
    column->addLayout(row);

    column->addLayout(personRow(personName(post, QStringLiteral("user"))));

    // toObject() gives an empty object when "content" is missing or of another type, so such a
    // post shows no text instead of failing; mediaOf() reads it the same way.
    const QJsonObject content = post.value(QStringLiteral("content")).toObject();
    const QString text = textOf(content, QStringLiteral("text"));
    if (!text.isEmpty()) {
        auto *body = kit::text(TextRole::BodyMedium, text);
        body->setObjectName(QStringLiteral("postText"));
        body->setWordWrap(true);
        column->addWidget(body);
    }
    // mediaOf() has already dropped items without an address and reduced the kind to "image" or
    // "other", so one test is enough here and "other" gets the grey box.
    for (const auto &[kind, address] : BroadcastSagaPage::mediaOf(post))
        column->addWidget(kind == QLatin1String("image") ? picture(address) : greyBox(glyph::kVideo, 40));

    const QString postUrl = textOf(post, QStringLiteral("postUrl"));
    if (!postUrl.isEmpty())
        column->addWidget(linkBox(QStringLiteral("postLiveLink"), glyph::kLivePost, QStringLiteral("View live post"),
            glyph::kExternal, kGreen, 0.1, 0.3, [postUrl] {
                // Only the one opener, which refuses anything but web addresses.
                const QUrl url(postUrl, QUrl::StrictMode);
                if (url.isValid())
                    ExternalUrlOpener::open(url);
            }));

    const QString error = textOf(post, QStringLiteral("error"));
    if (!error.isEmpty()) {
        GlyphText::Look look;
        look.color = rgb(kRed);
        look.fill = 0.1;
        look.border = 0.3;
        look.padding = QMargins(12, 10, 12, 10);
        look.radius = 10;
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("postError"));
        auto *line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        // The pill carries the glyph; the text wraps beside it.
        auto *mark = new GlyphText(glyph::kFailed, {}, look);
        line->addWidget(mark, 0, Qt::AlignTop);
        auto *words = kit::text(TextRole::BodySmall, error, rgb(kRed));
        words->setWordWrap(true);
        line->addWidget(words, 1);
        column->addWidget(box);
    }
    return frame;
}

} // namespace

// The base is built before m_sagaId, so spec() copies the id while the parameter still holds it,
// and the move into the member comes after. Passing m_sagaId to spec() instead would read a member
// that is not constructed yet.
BroadcastSagaPage::BroadcastSagaPage(
    const PageContext &context, QString sagaId, std::optional<QString> conversationId, QWidget *parent)
    : DetailPage<BroadcastSaga>(context, spec(context, sagaId, conversationId), parent)
    , m_sagaId(std::move(sagaId))
{
    setObjectName(QStringLiteral("broadcastSagaPage"));
    if (context.screenContext) {
        SingleEntityScreenContext::Config config;
        config.moduleId = QStringLiteral("broadcasts.detail");
        config.title = QStringLiteral("This broadcast");
        // May be asked before the first answer is in, so a missing record and a record without
        // data both give none.
        config.serialize = [this]() -> std::optional<QJsonObject> {
            const BroadcastSaga *loaded = record();
            if (!loaded || !loaded->saga)
                return std::nullopt;
            return serialize(m_sagaId, *loaded->saga);
        };
        // When the id makes no location, the bare route stands in, so the screen context still
        // gets a path.
        const QString path = pathsegment::location(QStringLiteral("/broadcast/saga"), m_sagaId)
                                 .value_or(QStringLiteral("/broadcast/saga"));
        m_screen = std::make_unique<SingleEntityScreenContext>(this, context.screenContext, std::move(config), path);
    }
}

// The body runs before the members and the base are destroyed. The serialize closure calls
// record() on this page, so the screen context goes while that record still stands.
BroadcastSagaPage::~BroadcastSagaPage()
{
    m_screen.reset();
}

// The sections closure holds the context by reference and fetch holds its client by address, so
// the context has to outlive the page. The ids are captured by value, as the parameters end with
// this call.
DetailPage<BroadcastSaga>::Spec BroadcastSagaPage::spec(
    const PageContext &context, const QString &sagaId, const std::optional<QString> &conversationId)
{
    Spec spec;
    // This closure is not a coroutine itself: it passes the id on to loadSaga, whose frame owns
    // its own copy, so a running read does not lean on the closure's captures.
    spec.fetch = [sagaId, http = &context.http]() -> QCoro::Task<BroadcastSaga> { return loadSaga(http, sagaId); };
    spec.title = [](const BroadcastSaga *) { return QStringLiteral("Broadcast Details"); };
    spec.sections = [&context, conversationId](const BroadcastSaga &loaded) -> QList<KeyedColumn::Entry> {
        QList<KeyedColumn::Entry> entries;
        // Adapts a builder that needs no parent to the form an entry takes. The print has to cover
        // whatever the builder draws from; data left out of it could change without the entry
        // looking any different.
        const auto add = [&entries](const QString &key, QByteArray print, std::function<QWidget *()> build) {
            entries.append({ key, std::move(print), [build = std::move(build)](QWidget *) { return build(); }, {} });
        };
        if (!loaded.saga) {
            add(QStringLiteral("saga:none"), {}, [] {
                auto *none = kit::text(TextRole::BodyLarge, QStringLiteral("No data available"), sagaSecondary);
                none->setObjectName(QStringLiteral("sagaNoData"));
                none->setAlignment(Qt::AlignCenter);
                return none;
            });
            return entries;
        }
        // Copied, since loaded is a reference that is good for this call while the builders below
        // may run later.
        const QJsonObject saga = *loaded.saga;
        const QString target = conversationTarget(conversationId, saga);
        const QByteArray print = QJsonDocument(saga).toJson(QJsonDocument::Compact);
        // The target is added to the print because it can come from the route and so need not be
        // in the JSON. QJsonObject keeps its keys sorted, so equal data gives equal bytes.
        add(QStringLiteral("saga:header"), print + target.toUtf8(),
            [&context, saga, target] { return header(context, saga, target); });
        QList<QJsonObject> posts;
        // What is not an object is dropped before the count and the numbering: three values with a
        // null in the middle give "POSTS (2)" and the cards 1 and 2. A missing "posts" reads as an
        // empty array and gives "POSTS (0)".
        for (const QJsonValue &value : saga.value(QStringLiteral("posts")).toArray())
            if (value.isObject())
                posts.append(value.toObject());
        const QString label = QStringLiteral("POSTS (") + QString::number(posts.size()) + u')';
        add(QStringLiteral("saga:postsLabel"), label.toUtf8(), [label] {
            auto *text = kit::text(TextRole::LabelSmall, label, sagaSecondary, 500);
            text->setObjectName(QStringLiteral("sagaPostsLabel"));
            return text;
        });
        // Keys go by position, so a post put in front moves the others one key on, and their
        // prints change with them.
        for (qsizetype i = 0; i < posts.size(); ++i) {
            const QJsonObject &post = posts.at(i);
            add(QStringLiteral("saga:post:") + QString::number(i), QJsonDocument(post).toJson(QJsonDocument::Compact),
                [i, post] { return postCard(int(i) + 1, post); });
        }
        return entries;
    };
    return spec;
}

QString BroadcastSagaPage::conversationTarget(const std::optional<QString> &fromRoute, const QJsonObject &saga)
{
    // Tested for presence, not content: an empty id from the route against "c7" in the broadcast
    // gives "", and the header then has no link.
    if (fromRoute)
        return *fromRoute;
    return textOf(saga, QStringLiteral("conversationId"));
}

// The id is the one the page was opened with, whatever the JSON holds.
QJsonObject BroadcastSagaPage::serialize(const QString &sagaId, const QJsonObject &saga)
{
    QJsonObject out { { QStringLiteral("id"), sagaId } };
    for (const char *key : { "status", "title", "message", "platform", "actionsCount" }) {
        const QJsonValue value = saga.value(QLatin1String(key));
        // Just missing and null values are left out; 0, false and "" are kept. A null title with
        // an actionsCount of 0 gives the id and the count, without a title.
        if (!value.isUndefined() && !value.isNull())
            out.insert(QLatin1String(key), value);
    }
    return out;
}

// An item without a type counts as a picture. Traced: an item with url "a", one of type "video"
// with url "b" and one without a url give ("image", "a") and ("other", "b").
QList<std::pair<QString, QString>> BroadcastSagaPage::mediaOf(const QJsonObject &post)
{
    QList<std::pair<QString, QString>> blocks;
    const QJsonObject content = post.value(QStringLiteral("content")).toObject();
    QList<QJsonObject> media;
    for (const QJsonValue &value : content.value(QStringLiteral("media")).toArray())
        if (value.isObject())
            media.append(value.toObject());
    // One object in the array is enough to put "mediaUrl" out of play, even if none of the items
    // has an address.
    if (!media.isEmpty()) {
        for (const QJsonObject &item : media) {
            const QString address = textOf(item, QStringLiteral("url"));
            if (address.isEmpty())
                continue;
            // The kind is compared exactly: "IMAGE" is not drawn as a picture.
            const QString kind = textOf(item, QStringLiteral("type"), QStringLiteral("image"));
            blocks.append(
                { kind == QLatin1String("image") ? QStringLiteral("image") : QStringLiteral("other"), address });
        }
        return blocks;
    }
    // No type is read for the single address, so it is taken for a picture.
    const QString single = textOf(content, QStringLiteral("mediaUrl"));
    if (!single.isEmpty())
        blocks.append({ QStringLiteral("image"), single });
    return blocks;
}
