/*
 * Turns a pending post's record into a column of cards for the user to decide on: a header saying
 * who asks, a preview of the content, and a closing card. buildPostContent is the way in and works
 * out the platform's display name once for the header and the actions. The closing card holds
 * buttons while the post is open and only the status once it has been processed. Text, media and
 * flags are read while the widgets are built, so a later change of the record or of the busy and
 * downloading flags shows only after building again. Pictures are the exception: each tile starts
 * as a placeholder and swaps its pixmap when its load finishes.
 */
#include "widgets/pending_action/post_layout.h"

#include "services/pending_actions/pending_action_record.h"
#include "services/pending_actions/pending_review_controller.h"
#include "services/pending_actions/review_downloads.h"
#include "theme/app_theme.h"
#include "theme/ui/app_drawer.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "widgets/chat/cards/preview_image_loader.h"
#include "widgets/pending_action/reply_layouts.h"
#include "widgets/pending_action/review_blocks.h"

#include <QHBoxLayout>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace reviewblocks;
using MediaKind = PendingReviewController::MediaKind;

namespace {

// Side of a media tile in pixels, also the size asked of the image loader. The play triangle in
// roundedTile has fixed coordinates for a side of 100, so change both together.
constexpr int kTile = 100;

// Paints a picture, or a flat background when source is null, into a square with rounded corners,
// and lays the play mark over it for videos.
QPixmap roundedTile(const QImage &source, bool playMark)
{
    // A new QImage holds undefined pixels, so it is filled with transparent first; the corners
    // outside the rounded clip then stay see-through, which needs a format with alpha.
    QImage tile(kTile, kTile, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    SmoothPainter painter(&tile);
    painter.setClipPath(roundedRectPath(QRectF(0, 0, kTile, kTile), 8));
    if (!source.isNull()) {
        // The loader only shrinks a picture to cover the tile: a smaller one
        // is grown here. Either way the middle is kept.
        const QImage cover = source.width() >= kTile && source.height() >= kTile
            ? source
            : source.scaled(kTile, kTile, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // Centres the crop on both axes. A 50 by 80 source grows to 100 by 160, so the crop starts
        // at (0, 30) and drops 30 rows at the top and 30 at the bottom. Both sides of cover are at
        // least kTile here, so the offsets are never negative.
        const QRect crop((cover.width() - kTile) / 2, (cover.height() - kTile) / 2, kTile, kTile);
        painter.drawImage(QRect(0, 0, kTile, kTile), cover, crop);
    } else {
        painter.fillRect(tile.rect(), AppTheme::bgTertiary());
    }
    if (playMark) {
        painter.setClipping(false);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 140));
        painter.drawEllipse(QPointF(kTile / 2.0, kTile / 2.0), 18, 18);
        painter.setBrush(Qt::white);
        // The corners average to (50, 50), so the triangle's centre of mass, not its bounding box,
        // sits in the middle of the circle.
        const QPointF triangle[3] = { { 44, 39 }, { 44, 61 }, { 62, 50 } };
        painter.drawPolygon(triangle, 3);
    }
    return QPixmap::fromImage(tile);
}

// One 100 by 100 tile: the picture when it loads, the placeholder glyph
// otherwise. Only web addresses are fetched, without our credentials; a
// service path is read from the API host, as its download is.
QWidget *mediaTile(const QString &pictureAddress, const QString &placeholderGlyph, bool video)
{
    auto *tile = new QLabel;
    tile->setObjectName(QStringLiteral("mediaTile"));
    tile->setFixedSize(kTile, kTile);
    tile->setAlignment(Qt::AlignCenter);
    tile->setTextFormat(Qt::PlainText);
    // A video starts with the painted play tile and ignores placeholderGlyph; other tiles start as
    // a text label styled to look like the same rounded square.
    if (video) {
        tile->setPixmap(roundedTile({}, true));
    } else {
        tile->setText(placeholderGlyph);
        tile->setStyleSheet(
            QStringLiteral("background:%1;border-radius:8px;font-size:28px;").arg(AppTheme::bgTertiary().name()));
    }
    // Without a usable address no load starts and the placeholder stays for good.
    if (const std::optional<QUrl> pictureUrl = reviewdownloads::downloadUrl(pictureAddress)) {
        QCoro::Task<std::optional<QImage>> loading
            = PreviewImageLoader::instance().load(pictureUrl->toString(), { kTile, kTile });
        // The callback works on the raw tile pointer after the load, so it must not run once the
        // label is gone; the tile is handed over along with the task.
        detachTask(std::move(loading), tile, "load a post picture", [tile, video](std::optional<QImage> image) {
            // A failed load leaves the placeholder as it was.
            if (!image)
                return;
            // The placeholder's background and font must go first, or the background would still
            // be painted behind the picture.
            tile->setStyleSheet(QString());
            tile->setPixmap(roundedTile(*image, video));
        });
    }
    return tile;
}

// Puts the tiles in one row that scrolls sideways instead of wrapping. The row's layout takes the
// tiles over as children, so the caller must not delete them.
QWidget *tileStrip(const QList<QWidget *> &tiles)
{
    auto [strip, row] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 8);
    for (QWidget *t : tiles)
        row->addWidget(t);
    // The scroll area widens the strip to its own width; the stretch takes up that spare room and
    // keeps a few tiles at the left.
    row->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Gives 116 pixels for tiles of 100. The vertical bar is off, so taller content would be cut
    // off with no bar to reach it.
    scroll->setFixedHeight(kTile + 16);
    scroll->setWidget(strip);
    return scroll;
}

// A glyph and name in the platform's colour on a rounded background of the same colour at 12
// percent opacity.
QWidget *platformChip(const QString &platform, const QString &name)
{
    const QColor colour = postPlatformColor(platform);
    auto [inner, row] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 6);
    row->addWidget(platformGlyph(platform, colour, 16));
    ElegantLabel *label = text(name, false, 600, 13);
    label->setWordWrap(false);
    label->setColorFunction([colour] { return colour; });
    row->addWidget(label);
    auto *chip = new CleanContainer(inner);
    chip->setPadding(QMargins(10, 4, 10, 4));
    chip->setRadius(12);
    QColor tint = colour;
    tint.setAlphaF(0.12);
    chip->setBackgroundColor(tint);
    // The outer row ends in a stretch so that the chip keeps to the width of its content instead
    // of filling the card.
    auto *host = new QWidget;
    auto *line = kit::rowLayout(host, { 0, 0, 0, 0 });
    line->addWidget(chip);
    line->addStretch(1);
    return host;
}

QWidget *headerCard(const QJsonObject &record, const QString &name)
{
    ElegantCard *box = card();
    QVBoxLayout *c = box->contentLayout();
    c->addWidget(platformChip(pendingaction::field(record, QStringLiteral("platform")), name));
    // The user id stands in only when leaderName is missing or null. A leaderName that is there
    // but empty does not fall back, and the title becomes the plain "Approval requested".
    const QJsonValue leader = record.value(QStringLiteral("leaderName"));
    const QString who = pendingaction::text(
        leader.isUndefined() || leader.isNull() ? record.value(QStringLiteral("invokingUserId")) : leader);
    c->addWidget(text(
        who.isEmpty() ? QStringLiteral("Approval requested") : who + QStringLiteral(" is requesting your approval"),
        false, 600, 18));
    // Empty parts are left out before joining, so no stray bullet appears: action "post", no
    // campaign and status "pending" give "POST • pending".
    QStringList parts;
    for (const QString &part : { pendingaction::field(record, QStringLiteral("action")).toUpper(),
             pendingaction::field(record, QStringLiteral("campaignName")),
             pendingaction::field(record, QStringLiteral("status")) }) {
        if (!part.isEmpty())
            parts.append(part);
    }
    if (!parts.isEmpty())
        c->addWidget(text(parts.join(QStringLiteral(" • ")), true, 500, 12));
    const QString reason = pendingaction::field(record, QStringLiteral("reason"));
    // Reason codes are for the service, not sentences for the user.
    if (!reason.isEmpty() && reason != QLatin1String("sensitive_supporter")
        && reason != QLatin1String("platform_limitation"))
        c->addWidget(text(reason));
    const QString expires = pendingaction::field(record, QStringLiteral("expiresAt"));
    if (!expires.isEmpty())
        c->addWidget(text(QStringLiteral("🕒 Expires: ") + expires, true, 400, 13));
    return box;
}

// Returns null when the record has no text, images, videos or documents, so no empty card is made.
// Media of any other kind is not shown and does not count as content.
QWidget *previewCard(const QJsonObject &record)
{
    const QString body = pendingaction::contentText(record);
    QList<pendingaction::MediaItem> images;
    QList<pendingaction::MediaItem> videos;
    for (const pendingaction::MediaItem &m : pendingaction::media(record)) {
        if (m.kind == pendingaction::MediaItem::Kind::Image)
            images.append(m);
        else if (m.kind == pendingaction::MediaItem::Kind::Video)
            videos.append(m);
    }
    const QList<pendingaction::DocumentItem> documents = pendingaction::documents(record);
    if (body.isEmpty() && images.isEmpty() && videos.isEmpty() && documents.isEmpty())
        return nullptr;
    ElegantCard *box = card();
    QVBoxLayout *c = box->contentLayout();
    c->addWidget(makeElegantSectionLabel(QStringLiteral("Content Preview")));
    if (!body.isEmpty())
        c->addWidget(tintedBox(body));
    if (!images.isEmpty()) {
        c->addWidget(text(QStringLiteral("Images (%1)").arg(images.size()), true, 600, 12));
        QList<QWidget *> tiles;
        // An image without a thumbnail falls back to its full address, since that is a picture
        // too.
        for (const pendingaction::MediaItem &m : std::as_const(images))
            tiles.append(mediaTile(m.thumbnailUrl.isEmpty() ? m.url : m.thumbnailUrl, QStringLiteral("🖼"), false));
        c->addWidget(tileStrip(tiles));
    }
    if (!videos.isEmpty()) {
        c->addWidget(text(QStringLiteral("Videos (%1)").arg(videos.size()), true, 600, 12));
        QList<QWidget *> tiles;
        // A video's own address is no picture: only its thumbnail is shown.
        for (const pendingaction::MediaItem &m : std::as_const(videos))
            tiles.append(mediaTile(m.thumbnailUrl, QString(), true));
        c->addWidget(tileStrip(tiles));
    }
    if (!documents.isEmpty()) {
        c->addWidget(text(QStringLiteral("Documents (%1)").arg(documents.size()), true, 600, 12));
        // Counts named documents as well, so a third document without a filename reads "Document
        // 3" even when the first two have names.
        int position = 0;
        for (const pendingaction::DocumentItem &d : documents) {
            ++position;
            ElegantLabel *line = text(QStringLiteral("📄 ")
                + (d.filename.isEmpty() ? QStringLiteral("Document %1").arg(position) : d.filename));
            line->setMaxLines(1);
            c->addWidget(line);
        }
    }
    return box;
}

CleanButton *helperButton(const QString &label, const char *name, std::function<void()> onTap)
{
    auto *button = new CleanButton(label, CleanButtonVariant::Outline, std::move(onTap));
    button->setObjectName(QString::fromLatin1(name));
    // The helps of a post by hand stand as one column of equal bars.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

// Decline and a primary button, pushed to the right. While busy both get an empty callback, so
// neither can send a second decision, and only the primary one shows the loading state.
QWidget *decisionPair(const QString &primary, const char *primaryName, bool busy, std::function<void()> onDecline,
    std::function<void()> onPrimary)
{
    auto [row, layout] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 12);
    layout->addStretch(1);
    auto *decline = new CleanButton(
        QStringLiteral("Decline"), CleanButtonVariant::Outline, busy ? std::function<void()> {} : std::move(onDecline));
    decline->setObjectName(QStringLiteral("declineButton"));
    auto *go
        = new CleanButton(primary, CleanButtonVariant::Primary, busy ? std::function<void()> {} : std::move(onPrimary));
    go->setObjectName(QString::fromLatin1(primaryName));
    go->setLoading(busy);
    layout->addWidget(decline);
    layout->addWidget(go);
    return row;
}

// Offers one of two ways to finish: a single "Post Now" when the platform can be posted to
// directly, or else the helps for posting by hand followed by "Mark as posted".
QWidget *actionCard(const PendingReviewController &review, const ReviewLayoutActions &actions, const QString &name)
{
    const QJsonObject &record = review.record();
    const bool busy = review.busy();
    ElegantCard *box = card();
    QVBoxLayout *c = box->contentLayout();
    // A missing platformConfig reads as an empty object, so such a record takes the path by hand.
    const QJsonValue api
        = record.value(QStringLiteral("platformConfig")).toObject().value(QStringLiteral("supportsApiPosting"));
    // Only a real JSON true counts; the string "true" or the number 1 leads to posting by hand.
    if (api.isBool() && api.toBool()) {
        c->addWidget(decisionPair(busy ? QStringLiteral("Posting...") : QStringLiteral("Post Now"), "postNowButton",
            busy, actions.declinePost, actions.postNow));
        return box;
    }
    if (!pendingaction::contentText(record).isEmpty())
        c->addWidget(helperButton(QStringLiteral("📋 Copy Text"), "copyTextButton", actions.copyText));
    int images = 0;
    int videos = 0;
    for (const pendingaction::MediaItem &m : pendingaction::media(record)) {
        // The comparison adds 1 for a match and 0 otherwise.
        images += m.kind == pendingaction::MediaItem::Kind::Image;
        videos += m.kind == pendingaction::MediaItem::Kind::Video;
    }
    const int documents = int(pendingaction::documents(record).size());
    const bool downloading = review.downloading();
    // Gives an empty callback while a download runs or when no handler was set. The lambda refers
    // to actions, which is fine only because it is used within this call; the callback it returns
    // outlives the call and therefore holds its own copy of the handler.
    const auto download = [&actions, downloading](MediaKind kind) -> std::function<void()> {
        if (downloading || !actions.download)
            return {};
        return [run = actions.download, kind] { run(int(kind)); };
    };
    const struct
    {
        int count;
        const char *label;
        const char *name;
        MediaKind kind;
    } downloads[] = {
        { images, "Download Images (%1)", "downloadImagesButton", MediaKind::Images },
        { videos, "Download Videos (%1)", "downloadVideosButton", MediaKind::Videos },
        { documents, "Download Documents (%1)", "downloadDocumentsButton", MediaKind::Documents },
    };
    // Kinds with nothing to fetch get no button. Two images and one document give "Download Images
    // (2)" and "Download Documents (1)".
    for (const auto &d : downloads) {
        if (d.count == 0)
            continue;
        CleanButton *button
            = helperButton(QStringLiteral("⬇ ") + QString::fromLatin1(d.label).arg(d.count), d.name, download(d.kind));
        // There is one downloading flag for all kinds, so every download button shows loading
        // together, whichever was tapped.
        button->setLoading(downloading);
        c->addWidget(button);
    }
    c->addWidget(new ElegantDivider);
    auto *open = new CleanButton(QStringLiteral("Open ") + name, CleanButtonVariant::Secondary, actions.openPlatform);
    open->setObjectName(QStringLiteral("openPlatformButton"));
    c->addWidget(open);
    // The name can be empty when the record carries an empty platformName, hence the wording
    // without it.
    c->addWidget(text(name.isEmpty()
            ? QStringLiteral("Once you have posted this on the platform, mark it done here so I can track it.")
            : QStringLiteral("Once you have posted this on ") + name
                + QStringLiteral(", mark it done here so I can track it."),
        true, 400, 13));
    c->addWidget(decisionPair(busy ? QStringLiteral("Saving...") : QStringLiteral("Mark as posted"), "markPostedButton",
        busy, actions.declinePost, actions.markAsPosted));
    return box;
}

} // namespace

// A platformName in the config wins even when it is empty. Without one, the platform's key in
// capitals is used, such as "TWITTER" for "twitter", and "Platform" when that is empty as well.
QString postPlatformName(const PendingReviewController &review)
{
    const QJsonValue name
        = review.record().value(QStringLiteral("platformConfig")).toObject().value(QStringLiteral("platformName"));
    if (!name.isUndefined() && !name.isNull())
        return pendingaction::text(name);
    const QString platform = pendingaction::field(review.record(), QStringLiteral("platform")).toUpper();
    return platform.isEmpty() ? QStringLiteral("Platform") : platform;
}

// Looks the key up in lower case, so "LinkedIn" finds the "linkedin" entry. Keys in the table must
// stay lower case; an unknown or empty platform gets the default colour.
QColor postPlatformColor(const QString &platform)
{
    static const QHash<QString, QRgb> colours {
        { QStringLiteral("twitter"), 0xFF1DA1F2 },
        { QStringLiteral("instagram"), 0xFFE4405F },
        { QStringLiteral("facebook"), 0xFF1877F2 },
        { QStringLiteral("linkedin"), 0xFF0A66C2 },
        { QStringLiteral("youtube"), 0xFFFF0000 },
    };
    return QColor::fromRgba(colours.value(platform.toLower(), 0xFF3D4A94));
}

QWidget *buildPostContent(const PendingReviewController &review, const ReviewLayoutActions &actions)
{
    const QJsonObject &record = review.record();
    const QString name = postPlatformName(review);
    // A processed post gets no buttons, so it cannot be decided a second time from here.
    QWidget *closing = review.processed() ? alreadyProcessedCard(pendingaction::field(record, QStringLiteral("status")))
                                          : actionCard(review, actions, name);
    // The preview may be null at this point, so column has to cope with a null entry.
    return column({ headerCard(record, name), previewCard(record), closing });
}
