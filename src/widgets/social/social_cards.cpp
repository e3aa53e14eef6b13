/*
 * Builds the pieces of a social account's page: platform marks, a retry card, the profile header
 * and the post card. PostCard does the most: its constructor stacks text, media, counts and, when
 * expanded, the comments, all from the inputs it keeps in m_in. Its media cells call back into
 * openPicture() or openVideo(), which read m_in again at tap time to choose what to open. The
 * cards are laid out once, at construction, while colours are mostly passed as functions instead
 * of fixed values.
 */
#include "widgets/social/social_cards.h"

#include "theme/app_theme.h"
#include "theme/responsive_utils.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/letter_avatar.h"
#include "theme/ui/media/media_tile.h"
#include "theme/ui/media/media_viewer.h"
#include "theme/ui/media/picture_avatar.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/tinted_svg.h"
#include "utils/format_utils.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

constexpr QRgb kSocialAccent = 0xFFD97548;

// The comments under an open post: a click on their blank parts must not
// reach the card, whose tap closes the post.
class CommentsHolder : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // QWidget's own handlers ignore mouse presses and releases, and Qt then offers an ignored
    // event to the parent; accepting both halves of the click ends it here.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
};

// The dark veil over the last cell of the grid with the count of the
// pictures it does not show; follows its cell's size.
class MoreVeil : public QWidget
{
public:
    MoreVeil(QString label, QWidget *cell)
        : QWidget(cell)
        , m_label(std::move(label))
    {
        setObjectName(QStringLiteral("morePictures"));
        // Clicks fall through to the tile underneath, so a tap on the veiled cell still opens its
        // picture.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The veil is a plain child and sits in no layout, so it learns of the cell's size by
        // filtering its events. The filter sees later resizes only, hence the first geometry is
        // set by hand.
        cell->installEventFilter(this);
        setGeometry(cell->rect());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            setGeometry(static_cast<QWidget *>(watched)->rect());
        // False lets the cell handle its own resize as well; true would swallow the event.
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        // The radius matches the one pictureCell() gives its tiles, so the veil's corners do not
        // stick out past the picture's.
        painter.fillPath(roundedRectPath(QRectF(rect()), 8), QColor(0, 0, 0, 115));
        QFont font = AppTheme::textStyle(TextRole::HeadlineMedium).font();
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter, m_label);
    }

private:
    QString m_label;
};

// A picture that fills its cell (cropped), with the placeholder box while it
// loads or when it cannot be shown.
MediaTile *pictureCell(const QString &url, QSize size, std::function<void()> onTap, bool video = false)
{
    MediaAsset asset;
    asset.type = video ? MediaAssetType::video : MediaAssetType::image;
    asset.url = url;
    auto *tile = new MediaTile(asset, size, std::move(onTap));
    tile->setRadius(8);
    // As wide as the card gives; the height is the cell's.
    tile->setMinimumWidth(40);
    tile->setMaximumWidth(QWIDGETSIZE_MAX);
    // Sideways the tile takes what its layout offers; upwards it keeps its hinted height and is
    // not stretched.
    tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return tile;
}

QWidget *countEntry(char32_t glyph, qint64 count, const QString &name)
{
    auto [entry, line] = kit::rowBox(name, { 0, 0, 0, 0 }, 4);
    line->addWidget(new SocialGlyph(glyph, 16, [] { return AppTheme::txtSecondary(); }));
    auto *value = kit::text(TextRole::BodySmall, formatCount(count), [] { return AppTheme::txtSecondary(); });
    value->setObjectName(name + QStringLiteral("Count"));
    line->addWidget(value);
    return entry;
}

} // namespace

// The side is rounded up to whole pixels: a 16 px glyph gets a square of 20, an 18 px one 22.5 and
// so 23.
SocialGlyph::SocialGlyph(char32_t glyph, qreal px, std::function<QColor()> color, QWidget *parent)
    : GlyphView(glyph, px, std::move(color), int(std::ceil(px * 1.25)), parent)
{ }

PlatformMark::PlatformMark(QString icon, int side, int markSide, QWidget *parent)
    : QLabel(parent)
    , m_icon(std::move(icon))
    , m_markSide(markSide)
{
    setObjectName(QStringLiteral("platformMark"));
    setFixedSize(side, side);
    setAlignment(Qt::AlignCenter);
    paintMark();
}

void PlatformMark::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // The tint is baked into the pixmap, so a new palette or style does not reach it until the
    // mark is rendered again.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        paintMark();
}

void PlatformMark::paintMark()
{
    const qreal ratio = devicePixelRatioF();
    QImage image = tintedSvg(QStringLiteral("assets/icons/") + m_icon + QStringLiteral(".svg"),
        QSizeF(m_markSide, m_markSide), AppTheme::txtSecondary(), ratio);
    // Tells Qt how dense the image's pixels are, so the label shows it in logical size; without
    // it, an image rendered for a high-density screen would appear enlarged.
    image.setDevicePixelRatio(ratio);
    setPixmap(QPixmap::fromImage(image));
}

// The card is made without a parent, so the caller has to put it in a layout or give it one.
QWidget *socialRetryCard(const QString &name, const QString &message, std::function<void()> onRetry)
{
    auto *card = new ElegantCard;
    card->setObjectName(name);
    auto *line = new QHBoxLayout;
    line->setSpacing(10);
    line->addWidget(new SocialGlyph(socialglyph::kWarning, 18, [] { return AppTheme::warningClr(); }));
    auto *text = kit::text(TextRole::BodyMedium, message);
    text->setObjectName(name + QStringLiteral("Text"));
    line->addWidget(text, 1);
    auto *retry = new TextActionButton(QStringLiteral("Retry"), std::move(onRetry));
    retry->setObjectName(name + QStringLiteral("Retry"));
    retry->setTextStyleColor([] { return QColor::fromRgba(kSocialAccent); });
    line->addWidget(retry);
    card->contentLayout()->addLayout(line);
    return card;
}

ProfileHeader::ProfileHeader(std::optional<QString> pictureUrl, const QString &name,
    const std::optional<QString> &subtitle, const QList<ProfileStat> &stats, QWidget *parent, QWidget *below)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("profileHeader"));
    auto *outer = kit::columnLayout(this, { 0, 0, 0, 0 });
    auto *card = new ElegantCard;
    card->setRadius(16);
    outer->addWidget(card);
    auto *top = new QHBoxLayout;
    top->setSpacing(16);
    // The picture once it has loaded; the initial until then and when the
    // picture cannot be had.
    auto *avatar = new PictureAvatar(name, pictureUrl ? PictureAvatar::pictureUrl(*pictureUrl) : std::nullopt, 28,
        LetterAvatar::accentLook(QColor::fromRgba(kSocialAccent)));
    avatar->setObjectName(QStringLiteral("profileAvatar"));
    top->addWidget(avatar, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *title = kit::text(TextRole::HeadlineSmall, name, {}, 700);
    title->setObjectName(QStringLiteral("profileName"));
    texts->addWidget(title);
    if (subtitle && !subtitle->isEmpty()) {
        auto *line = kit::text(TextRole::BodyMedium, *subtitle, [] { return AppTheme::txtSecondary(); });
        line->setObjectName(QStringLiteral("profileSubtitle"));
        line->setMaxLines(2);
        texts->addWidget(line);
    }
    // Takes up the spare height, keeping the name and subtitle at the top when the picture is
    // taller than they are.
    texts->addStretch(1);
    top->addLayout(texts, 1);
    card->contentLayout()->addLayout(top);
    if (!stats.isEmpty())
        addStats(card, stats);
    if (below) {
        card->contentLayout()->addSpacing(16);
        // Adding it to the card's layout makes it a child of the card, which then deletes it.
        card->contentLayout()->addWidget(below);
    }
}

void ProfileHeader::addStats(ElegantCard *card, const QList<ProfileStat> &stats)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 12, 0, 0);
    for (const ProfileStat &stat : stats) {
        auto *cell = new QVBoxLayout;
        cell->setSpacing(2);
        auto *value = kit::text(TextRole::BodyLarge, stat.value, {}, 700);
        // The label is part of the object name, so "Followers" is found as "stat:Followers";
        // labels within one header should differ for the lookup to be unambiguous.
        value->setObjectName(QStringLiteral("stat:") + stat.label);
        value->setAlignment(Qt::AlignHCenter);
        cell->addWidget(value);
        auto *label = kit::text(TextRole::LabelSmall, stat.label, [] { return AppTheme::txtSecondary(); });
        label->setAlignment(Qt::AlignHCenter);
        cell->addWidget(label);
        // Equal stretch shares the row's spare width evenly between the counts.
        row->addLayout(cell, 1);
    }
    card->contentLayout()->addLayout(row);
}

// The inputs are moved into m_in first, so the body must read m_in and not the emptied parameter.
// The card does not change with later state: opening or closing a post takes a new card with
// another expanded flag.
PostCard::PostCard(Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_in(std::move(inputs))
{
    setObjectName(QStringLiteral("postCard:") + m_in.post.id);
    auto *outer = kit::columnLayout(this, { 0, 0, 0, 0 });
    auto *card = new ElegantCard;
    card->setRadius(16);
    if (m_in.onTap)
        card->setOnTap(m_in.onTap);
    outer->addWidget(card);
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(12);

    if (m_in.post.text) {
        auto *text = kit::text(TextRole::BodyMedium, *m_in.post.text);
        text->setObjectName(QStringLiteral("postText"));
        // Zero lifts the line limit for the open post.
        text->setMaxLines(m_in.expanded ? 0 : 6);
        column->addWidget(text);
    } else {
        auto *none
            = kit::text(TextRole::BodyMedium, QStringLiteral("(no text)"), [] { return AppTheme::txtTertiary(); });
        none->setObjectName(QStringLiteral("postText"));
        none->setItalic(true);
        column->addWidget(none);
    }
    // Null means the post has nothing to show, and then no empty row is added to the column.
    if (QWidget *shown = media())
        column->addWidget(shown);
    column->addWidget(metrics());
    if (!m_in.expanded && m_in.post.comments > 0) {
        auto *hint = kit::text(TextRole::LabelSmall, QStringLiteral("Tap to view comments"),
            [] { return QColor::fromRgba(kSocialAccent); });
        hint->setObjectName(QStringLiteral("commentsHint"));
        column->addWidget(hint);
    }
    if (m_in.expanded && m_in.comments) {
        column->addWidget(new ElegantDivider);
        auto *holder = new CommentsHolder;
        auto *holding = kit::columnLayout(holder, { 0, 0, 0, 0 });
        holding->addWidget(m_in.comments);
        column->addWidget(holder);
    }
}

// Picks one of four outcomes: a video thumbnail, a single picture, a grid, or null. It fills
// m_cells and m_more as it goes, so a second call on the same card would append the cells again.
QWidget *PostCard::media()
{
    const SocialPost &post = m_in.post;
    const QStringList pictures = post.pictures();
    const bool hasVideoUrl = post.videoUrl && !post.videoUrl->isEmpty();
    // A video needs a still or an address to get a thumbnail. With an address alone, value(0)
    // yields an empty string where first() would fail on the empty list. A video with neither has
    // no pictures, so it ends at the null return below.
    if (post.isVideo && (!pictures.isEmpty() || hasVideoUrl)) {
        auto *thumb = pictureCell(
            pictures.value(0), { 600, 200 }, [this] { openVideo(); }, true);
        thumb->setObjectName(QStringLiteral("videoThumbnail"));
        return thumb;
    }
    if (pictures.isEmpty())
        return nullptr;
    if (pictures.size() == 1) {
        auto *single = pictureCell(pictures.first(), { 600, 200 }, [this] { openPicture(0); });
        single->setObjectName(QStringLiteral("singlePicture"));
        return single;
    }
    const int cells = int(std::min<qsizetype>(pictures.size(), 4));
    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("pictureGrid"));
    grid->setFixedHeight(220);
    auto *layout = kit::rowLayout(grid, { 0, 0, 0, 0 }, 2);
    auto *first = pictureCell(pictures.first(), { 300, 220 }, [this] { openPicture(0); });
    m_cells.append(first);
    layout->addWidget(first, 1);
    auto *right = new QVBoxLayout;
    right->setSpacing(2);
    const int rest = cells - 1;
    // Height of the cells stacked right of the first picture, less the 2 px gaps between them: two
    // pictures leave one cell of 220, three leave two of (220 - 2) / 2 = 109, four or more leave
    // three of (220 - 4) / 3 = 72. The divisor is at least 1, because a single picture has already
    // returned.
    const int cellHeight = (220 - 2 * (rest - 1)) / rest;
    for (int i = 1; i < cells; ++i) {
        // The index is captured by value, as i changes and is gone by the time of the tap.
        auto *cell = pictureCell(pictures.at(i), { 300, cellHeight }, [this, i] { openPicture(i); });
        m_cells.append(cell);
        // Index 3 is the last cell there can be. The count leaves out the four pictures that have
        // cells, the veiled one included: seven pictures give "+3".
        if (i == 3 && pictures.size() > 4) {
            m_more = QStringLiteral("+") + QString::number(pictures.size() - 4);
            // The veil over the last cell: the pictures not shown.
            new MoreVeil(*m_more, cell);
        }
        right->addWidget(cell, 1);
    }
    layout->addLayout(right, 1);
    return grid;
}

QWidget *PostCard::metrics()
{
    auto [row, line] = kit::rowBox(QStringLiteral("postMetrics"), { 0, 0, 0, 0 }, 16);
    line->addWidget(countEntry(socialglyph::kHeart, m_in.post.likes, QStringLiteral("likes")));
    line->addWidget(countEntry(socialglyph::kComment, m_in.post.comments, QStringLiteral("comments")));
    // Likes and comments are shown even at zero; shares appear only when there are some.
    if (m_in.post.shares > 0)
        line->addWidget(countEntry(socialglyph::kShare, m_in.post.shares, QStringLiteral("shares")));
    if (m_in.onInsights) {
        auto *insights = new ElegantCard;
        insights->setObjectName(QStringLiteral("postInsights"));
        insights->setElevation(ElegantElevation::Flat);
        insights->setPadding({ 4, 2, 4, 2 });
        insights->setToolTip(QStringLiteral("Insights"));
        insights->contentLayout()->addWidget(new SocialGlyph(
            socialglyph::kInsights, 16, [] { return AppTheme::withOpacity(QColor::fromRgba(kSocialAccent), 0.7); }));
        insights->setOnTap(m_in.onInsights);
        line->addWidget(insights);
    }
    line->addStretch(1);
    if (m_in.post.timestamp) {
        // The age is measured against the time handed in, not the clock, and is written once, so
        // it does not advance while the card stays on screen.
        auto *age = kit::text(TextRole::BodySmall, socialtext::ago(*m_in.post.timestamp, m_in.now),
            [] { return AppTheme::txtTertiary(); });
        age->setObjectName(QStringLiteral("postAge"));
        line->addWidget(age);
    }
    return row;
}

// The index counts in the order of pictures(), the same list the cells were built from. All
// pictures are handed over, not just the four with cells, so those behind the "+N" can be reached
// too.
void PostCard::openPicture(int index)
{
    QList<MediaAsset> assets;
    for (const QString &url : m_in.post.pictures()) {
        MediaAsset asset;
        asset.url = url;
        assets.append(asset);
    }
    MediaViewer::open(this, assets, index);
}

// Tries the side panel, then the dialog, then the media viewer, and stops at the first that
// applies. Without an address a tap does nothing, even though the thumbnail may be showing a
// still.
void PostCard::openVideo()
{
    if (!m_in.post.videoUrl || m_in.post.videoUrl->isEmpty())
        return;
    // The width is asked at tap time, so a window resized since the card was built still gets the
    // right player. On a narrow layout a panel callback is passed over for the dialog.
    if (m_in.playInPanel && ResponsiveUtils::isExpanded(this)) {
        m_in.playInPanel(*m_in.post.videoUrl);
        return;
    }
    if (m_in.playInDialog) {
        m_in.playInDialog(*m_in.post.videoUrl);
        return;
    }
    MediaAsset video;
    video.type = MediaAssetType::video;
    video.url = *m_in.post.videoUrl;
    const QStringList pictures = m_in.post.pictures();
    if (!pictures.isEmpty())
        video.thumbnailUrl = pictures.first();
    MediaViewer::open(this, { video }, 0);
}
