/*
 * Builds three kinds of list row, for conversations, notifications and updates, from labels and
 * small self-painted boxes. The first two derive from CleanTapRow, which paints the background and
 * pressed overlay and runs the tap callback. The update row instead holds a CleanTapRow inside a
 * rounded container, so that a relevance strip can sit below the tappable part. A row's texts are
 * set once in its constructor, so a relative time does not advance by itself; only an update's
 * picture arrives later, from loadImage() through setImage().
 */
#include "theme/ui/clean_list_rows.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/app_drawer.h" // app_scaffold.h needs it complete
#include "theme/ui/app_scaffold.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/media/cover_fit.h"
#include "theme/ui/media/image_loader.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/tinted_svg.h"
#include "utils/detached_task.h"
#include "utils/format_utils.h"

#include <QBoxLayout>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>
#include <cmath>
#include <variant>
#include <vector>

namespace {

constexpr QRgb kUnreadRgb = 0xFF8B7BB8;
constexpr char32_t kDefaultNotificationGlyph = 0xE059;
constexpr char32_t kChevronRight = 0xE06F;
constexpr char32_t kRelevanceGlyph = 0xE191;

ElegantLabel *label(const QString &text, TextStyle style, std::function<QColor()> color, int maxLines, QWidget *parent)
{
    auto *l = new ElegantLabel(text, style, std::move(color), parent);
    l->setMaxLines(maxLines);
    // A limit of one line also turns wrapping off; every other limit needs wrapping to have
    // further lines to fill.
    l->setWordWrap(maxLines != 1);
    return l;
}

// A glyph of the icon font, or a bundled SVG tinted, in a box and offset
// inside it.
class MarkBox : public QWidget
{
public:
    MarkBox(char32_t glyph, qreal px, QSize box, QPointF offset, std::function<QColor()> color, QWidget *parent)
        : MarkBox(std::variant<char32_t, QString>(glyph), px, box, offset, std::move(color), parent)
    { }
    MarkBox(QString asset, qreal px, QSize box, QPointF offset, std::function<QColor()> color, QWidget *parent)
        : MarkBox(std::variant<char32_t, QString>(std::move(asset)), px, box, offset, std::move(color), parent)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // m_color() is called on each paint instead of being stored as a colour, so a theme change
        // shows with the next repaint and the box need not be rebuilt.
        if (const auto *glyph = std::get_if<char32_t>(&m_mark))
            Icon::paintGlyph(p, *glyph, m_color(), QRectF(m_offset, QSizeF(m_px, m_px)), m_px);
        else
            p.drawImage(
                m_offset, tintedSvg(std::get<QString>(m_mark), QSizeF(m_px, m_px), m_color(), devicePixelRatioF()));
    }

private:
    MarkBox(std::variant<char32_t, QString> mark, qreal px, QSize box, QPointF offset, std::function<QColor()> color,
        QWidget *parent)
        : QWidget(parent)
        , m_mark(std::move(mark))
        , m_px(px)
        , m_offset(offset)
        , m_color(std::move(color))
    {
        // The box does not grow with the mark, so offset plus px should stay within it. A 22 px
        // mark at (0, 2) in a 22 by 24 box covers y from 2 to 24 and just fits.
        setFixedSize(box);
    }

    std::variant<char32_t, QString> m_mark;
    qreal m_px;
    QPointF m_offset;
    std::function<QColor()> m_color;
};

// The picture under an update: the image cropped to fill, or the image
// glyph when there is none to show.
class PictureBox : public QWidget
{
public:
    // `failed` is true when it is known from the start that no picture will come. With false and
    // no image yet, the box is a plain fill, which serves as the loading state.
    PictureBox(bool failed, QWidget *parent)
        : QWidget(parent)
        , m_failed(failed)
    {
        setObjectName(QStringLiteral("updatePicture"));
        setFixedHeight(100);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void setImage(const QImage &image)
    {
        m_image = image;
        // A null image is how a failed load is reported, and it brings up the glyph. A valid image
        // set afterwards clears the failure again.
        m_failed = image.isNull();
        update();
    }
    bool failed() const { return m_failed; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        const QPainterPath clip = roundedRectPath(QRectF(rect()), 4);
        // Painted first in every state, so it is also what shows behind a picture with transparent
        // parts.
        p.fillPath(clip, AppTheme::bgSecondary());
        if (!m_image.isNull()) {
            p.setClipPath(clip);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            // The whole image is drawn into a rectangle that can reach past the widget, and the
            // clip set above cuts off the excess and rounds the corners. A 960 by 540 image
            // covering a 400 by 100 box is scaled to 400 by 225, so 125 px of its height are lost.
            p.drawImage(coverRect(QSizeF(m_image.size()), QRectF(rect())), m_image);
        } else if (m_failed) {
            // Half of the 24 px glyph is taken off the centre on both axes to place it in the
            // middle.
            p.drawImage(QPointF(width() / 2.0 - 12, height() / 2.0 - 12),
                tintedSvg(QStringLiteral("assets/icons/media.svg"), QSizeF(24, 24), AppTheme::txtSecondary(),
                    devicePixelRatioF()));
        }
    }

private:
    bool m_failed;
    QImage m_image;
};

// The relevance strip: square top, rounded bottom like its card.
class RelevanceStrip : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        QPainterPath path;
        const QRectF r(rect());
        path.moveTo(r.topLeft());
        path.lineTo(r.topRight());
        // Each bottom corner starts 16 px before the edge and bends towards the corner as its
        // control point. The 16 matches the radius of the container around the strip; changing one
        // without the other would let the outlines part.
        path.lineTo(r.right(), r.bottom() - 16);
        path.quadTo(r.bottomRight(), QPointF(r.right() - 16, r.bottom()));
        path.lineTo(r.left() + 16, r.bottom());
        path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - 16));
        path.closeSubpath();
        p.fillPath(path, AppTheme::bgSecondary());
    }
};

// For colours that are the same in every theme. It reads the alpha byte too, so a constant needs
// 0xFF in front to be opaque.
QColor fixed(QRgb rgba)
{
    return QColor::fromRgba(rgba);
}

} // namespace

QString cleanListRelativeTime(const QDateTime &timestamp, const QDateTime &now)
{
    // If either time is missing there is no age to compute, and the row still gets a readable
    // text.
    if (!timestamp.isValid() || !now.isValid())
        return QStringLiteral("Just now");
    // Both sides are counted from the epoch, so the two times may carry different time zones
    // without changing the age.
    const qint64 ms = now.toMSecsSinceEpoch() - timestamp.toMSecsSinceEpoch();
    // The division drops the fraction: 59,999 ms count as 59 seconds. An empty result means that
    // the age has no relative wording, and the date is used instead.
    if (const std::optional<QString> ago = agoWithinAWeek(ms / 1000))
        return *ago;
    // Fixed English names keep the text the same whatever the system's locale is.
    static const char *months[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    const QDate day = timestamp.toLocalTime().date();
    // The day is padded to two digits and month() starts at 1, hence the minus one: 5 March reads
    // "05 Mar". The year is not shown, so dates from different years can look alike.
    return QStringLiteral("%1 %2").arg(day.day(), 2, 10, QLatin1Char('0')).arg(QLatin1String(months[day.month() - 1]));
}

char32_t notificationGlyphFor(const std::optional<QString> &type)
{
    // Built once, on the first call, and only read afterwards.
    static const QHash<QString, char32_t> table = [] {
        // Keys must be upper case, because the lookup converts the type to upper case first; a key
        // with a small letter would never match. Only case is evened out, which is why the hyphen
        // and underscore spellings of an approval are both listed.
        const std::pair<std::vector<const char *>, char32_t> rows[] = {
            { { "NEW_CONVERSATION", "CONVERSATION" }, 0xE116 },
            { { "CONTENT_READY", "DIGEST_READY", "ARTICLE" }, 0xE0CC },
            { { "PENDING_APPROVAL", "PENDING-APPROVAL", "APPROVAL" }, 0xE07C },
            { { "CONTENT_PROPOSAL_READY", "CONTENT_PROPOSAL" }, 0xE412 },
            { { "NEW_TWEET", "TWEET", "TWITTER", "X" }, 0xE0EF },
            { { "NEW_NEWS", "NEWS", "NEWSPAPER" }, 0xE348 },
            { { "ONBOARDING", "WELCOME" }, 0xE286 },
            { { "ACCOUNT", "PROFILE" }, 0xE19F },
            { { "NEW_YOUTUBE_VIDEO", "YOUTUBE", "VIDEO" }, 0xE080 },
            { { "NEW_FACEBOOK_POST", "FACEBOOK" }, 0xE1A4 },
            { { "NEW_INSTAGRAM_POST", "INSTAGRAM", "NEW_REEL", "REEL" }, 0xE064 },
            { { "NEW_REDDIT_POST", "REDDIT" }, 0xE40D },
            { { "NEW_LINKEDIN_POST", "LINKEDIN" }, 0xE062 },
            { { "RESPONSE_SUGGESTION", "SUGGESTION" }, 0xE1C2 },
            { { "WHATSAPP", "MESSAGE" }, 0xE117 },
            { { "TELEGRAM" }, 0xE152 },
            { { "EMAIL", "MAIL" }, 0xE10F },
            { { "TASK", "TODO" }, 0xE07C },
            { { "CALENDAR", "EVENT" }, 0xE063 },
            { { "REMINDER", "ALERT" }, 0xE03A },
            { { "ANALYTICS", "STATS" }, 0xE2A3 },
        };
        QHash<QString, char32_t> out;
        // insert() replaces an existing key, so if a word were listed in two rows the later row
        // would win.
        for (const auto &[words, glyph] : rows)
            for (const char *word : words)
                out.insert(QString::fromLatin1(word), glyph);
        return out;
    }();
    if (!type)
        return kDefaultNotificationGlyph;
    // "new_tweet" is looked up as "NEW_TWEET" and gets that row's glyph. An unknown type gets the
    // same default as a missing one.
    return table.value(type->toUpper(), kDefaultNotificationGlyph);
}

QString formatAuthorAndDate(const std::optional<QString> &author, const QString &date)
{
    // An empty author counts as none, since otherwise the line would start with a bare " | ".
    if (author && !author->isEmpty())
        return *author + QStringLiteral(" | ") + date;
    return date;
}

QString platformIconPath(const QString &platform)
{
    // "news" in any letter case is looked up as "newspaper". Other names go on unchanged, with the
    // website icon passed along as the fallback.
    const QString word = platform.toLower() == QStringLiteral("news") ? QStringLiteral("newspaper") : platform;
    return AppTheme::providerIconAsset(word, QStringLiteral("assets/icons/website.svg")).value();
}

std::optional<QString> relevanceText(double score)
{
    // NaN and infinity have no sensible text. The update row takes the empty result as a reason to
    // leave the strip out.
    if (!std::isfinite(score))
        return std::nullopt;
    // One decimal, half away from zero: 7.25 reads 7.3 whatever printf does.
    const double rounded = std::round(score * 10) / 10;
    // One decimal is kept even for whole scores, so 7 reads "Relevance: 7.0/10". The score is not
    // limited to 10: 12 would read "12.0/10".
    return QStringLiteral("Relevance: ") + QString::number(rounded, 'f', 1) + QStringLiteral("/10");
}

// --- tap row ---

CleanTapRow::CleanTapRow(qreal radius, QWidget *parent)
    : PressTracked(parent)
    , m_radius(radius)
{
    setCursor(Qt::PointingHandCursor);
}

void CleanTapRow::setOnTap(std::function<void()> onTap)
{
    // An empty function is allowed; the row still shows presses, and releasing it runs nothing.
    m_onTap = std::move(onTap);
}

void CleanTapRow::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    paintFilledRoundedRect(p, QRectF(rect()), fill(), m_radius);
    if (isPressed()) {
        // Laid over the fill with the same rectangle and radius, so the tint ends exactly at the
        // row's own outline.
        p.setBrush(AppTheme::subtleOverlay(0.06));
        p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }
}

void CleanTapRow::pressReleased()
{
    if (m_onTap)
        m_onTap();
}

// --- conversation row ---

CleanChatListItem::CleanChatListItem(Params params, QWidget *parent, QDateTime now)
    : CleanTapRow(6, parent)
{
    setObjectName(QStringLiteral("cleanChatListItem"));
    setOnTap(std::move(params.onTap));
    auto *row = kit::rowLayout(this, { 20, 20, 20, 20 }, 0);
    row->addWidget(
        new MarkBox(
            params.iconAsset, 22, QSize(22, 24), QPointF(0, 2), [] { return AppTheme::txtSecondary(); }, this),
        0, Qt::AlignTop);
    row->addSpacing(16);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(12);
    m_title = label(
        params.title, TextStyle { 16, 600, -0.1, 1.3, {} }, [] { return AppTheme::txtPrimary(); }, 1, this);
    m_title->setObjectName(QStringLiteral("cleanChatTitle"));
    // The title takes all the width left over and the time keeps its own, so a long title cannot
    // push the time out of the row.
    heading->addWidget(m_title, 1);
    m_time = label(
        cleanListRelativeTime(params.updatedAt, now), TextStyle { 11, 400, 0.6, 1.4, {} },
        [] { return AppTheme::txtTertiary(); }, 1, this);
    m_time->setObjectName(QStringLiteral("cleanChatTime"));
    heading->addWidget(m_time, 0, Qt::AlignTop);
    column->addLayout(heading);
    // With no message, neither the label nor the 6 px gap above it is made, and the row gets
    // shorter.
    if (params.lastMessage && !params.lastMessage->isEmpty()) {
        column->addSpacing(6);
        m_message = label(
            *params.lastMessage, TextStyle { 14, 300, 0.1, 1.45, {} }, [] { return AppTheme::txtSecondary(); }, 2,
            this);
        m_message->setObjectName(QStringLiteral("cleanChatMessage"));
        column->addWidget(m_message);
    }
    row->addLayout(column, 1);
    // A 20 px glyph at (8, 8) ends flush with the right and bottom of its 28 px box. The offset
    // thus serves as an 8 px gap to the text, which is why no spacing is added before it.
    row->addWidget(new MarkBox(
                       kChevronRight, 20, QSize(28, 28), QPointF(8, 8),
                       [] { return AppTheme::withOpacity(AppTheme::txtTertiary(), 0.5); }, this),
        0, Qt::AlignTop);
}

// --- notification row ---

CleanNotificationListItem::CleanNotificationListItem(Params params, QWidget *parent, QDateTime now)
    : CleanTapRow(0, parent)
    , m_read(params.isRead)
    , m_glyph(notificationGlyphFor(params.type))
{
    setObjectName(QStringLiteral("cleanNotificationListItem"));
    setOnTap(std::move(params.onTap));
    auto *row = kit::rowLayout(this, { 20, 20, 20, 20 }, 0);
    // Copied into a local so that the colour function holds the value itself and not a pointer to
    // the row.
    const bool read = m_read;
    row->addWidget(new MarkBox(
                       m_glyph, 22, QSize(22, 24), QPointF(0, 2),
                       [read] { return read ? AppTheme::txtTertiary() : fixed(kUnreadRgb); }, this),
        0, Qt::AlignTop);
    row->addSpacing(16);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    // An unread title is set in weight 500, a read one in 400.
    m_title = label(
        params.title, TextStyle { 17, read ? 400 : 500, 0.2, 1.3, {} }, [] { return AppTheme::txtPrimary(); }, 2, this);
    m_title->setObjectName(QStringLiteral("cleanNotificationTitle"));
    column->addWidget(m_title);
    column->addSpacing(6);
    column->addWidget(label(
        params.body, TextStyle { 14, 300, 0.25, 1.5, {} }, [] { return AppTheme::txtSecondary(); }, 2, this));
    column->addSpacing(8);
    column->addWidget(label(
        cleanListRelativeTime(params.timestamp, now), TextStyle { 11, 300, 0.6, 1.4, {} },
        [] { return AppTheme::txtTertiary(); }, 1, this));
    row->addLayout(column, 1);
    // This widget paints nothing; it only reserves 20 by 16 px for the dot, which paintEvent()
    // draws on the row itself. The object name is the link between the two, so renaming it here
    // alone would make the dot vanish. A read row has no slot, and its text gets those 20 px.
    if (!read) {
        auto *dot = new QWidget(this);
        dot->setObjectName(QStringLiteral("unreadDot"));
        dot->setFixedSize(20, 16);
        row->addWidget(dot, 0, Qt::AlignTop);
    }
}

QColor CleanNotificationListItem::fill() const
{
    return m_read ? QColor(Qt::transparent) : AppTheme::bgSecondary();
}

void CleanNotificationListItem::paintEvent(QPaintEvent *event)
{
    // The base class must paint first, because its background would otherwise cover the dot.
    CleanTapRow::paintEvent(event);
    if (m_read)
        return;
    if (const QWidget *slot = findChild<QWidget *>(QStringLiteral("unreadDot"))) {
        SmoothPainter p(this);
        p.setPen(Qt::NoPen);
        p.setBrush(fixed(kUnreadRgb));
        // The slot is a direct child, so its position is already in the row's coordinates and
        // follows the layout after a resize. The 8 px circle at (12, 8) fills the bottom right
        // corner of the 20 by 16 slot.
        p.drawEllipse(QRectF(slot->x() + 12, slot->y() + 8, 8, 8));
    }
}

// --- update row ---

CleanUpdateListItem::CleanUpdateListItem(Params params, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cleanUpdateListItem"));
    // The body stacks the tappable card and, below it, the optional strip. Only the card is a
    // CleanTapRow, so its callback does not run for presses on the strip.
    auto [body, bodyColumn] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 0);

    auto *tap = new CleanTapRow(16, body);
    tap->setOnTap(std::move(params.onTap));
    auto *column = kit::columnLayout(tap, { 20, 16, 20, 16 }, 0);
    auto *header = new QHBoxLayout;
    header->setSpacing(0);
    auto *badge = new QWidget(tap);
    badge->setFixedSize(32, 32);
    // Margins of 6 px on each side of the 32 px badge leave exactly the 20 px that the icon box
    // needs.
    auto *badgeLayout = kit::rowLayout(badge, { 6, 6, 6, 6 });
    badgeLayout->addWidget(new MarkBox(
        platformIconPath(params.platform), 20, QSize(20, 20), QPointF(0, 0), [] { return fixed(AppTheme::accentRgb); },
        badge));
    badge->setObjectName(QStringLiteral("platformBadge"));
    // Style sheets also reach child widgets; the #platformBadge selector keeps the tint off the
    // icon box inside, so the two names must stay equal.
    badge->setStyleSheet(
        QStringLiteral("#platformBadge { background: rgba(217, 117, 72, 0.15); border-radius: 4px; }"));
    badge->setAttribute(Qt::WA_StyledBackground);
    header->addWidget(badge, 0, Qt::AlignTop);
    header->addSpacing(12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(label(
        params.title, TextStyle { 13, 600, 0.5, 1.4, {} }, [] { return AppTheme::txtPrimary(); }, 2, tap));
    m_meta = label(
        formatAuthorAndDate(params.author, params.date), TextStyle { 11, 300, 0.25, 1.4, {} },
        [] { return AppTheme::txtTertiary(); }, 1, tap);
    m_meta->setObjectName(QStringLiteral("updateMeta"));
    titles->addWidget(m_meta);
    header->addLayout(titles, 1);
    header->addWidget(new MarkBox(
                          kChevronRight, 18, QSize(18, 18), QPointF(0, 0), [] { return AppTheme::txtTertiary(); }, tap),
        0, Qt::AlignTop);
    column->addLayout(header);
    column->addSpacing(12);
    column->addWidget(label(
        params.summary, TextStyle { 14, 400, 0.2, 1.4, {} }, [] { return AppTheme::txtPrimary(); }, 2, tap));
    // No address at all means no picture box, unlike an empty address, which still gets one.
    // setImage() and showsImageFailure() allow for the missing box.
    if (params.imageUrl) {
        column->addSpacing(12);
        // An empty address has nothing to fetch: the failure glyph at once.
        m_picture = new PictureBox(params.imageUrl->trimmed().isEmpty(), tap);
        column->addWidget(m_picture);
    }
    bodyColumn->addWidget(tap);

    // The strip needs a score that gives a text; a reason without a score is not shown anywhere.
    if (params.relevanceScore) {
        if (const std::optional<QString> text = relevanceText(*params.relevanceScore)) {
            m_strip = new RelevanceStrip(body);
            m_strip->setObjectName(QStringLiteral("relevanceStrip"));
            auto *strip = kit::rowLayout(m_strip, { 16, 8, 16, 8 }, 0);
            strip->addWidget(new MarkBox(
                kRelevanceGlyph, 16, QSize(16, 16), QPointF(0, 0), [] { return fixed(AppTheme::accentRgb); }, m_strip));
            strip->addSpacing(6);
            auto *score = label(
                *text, TextStyle { 12, 600, 0, 1.4, {} }, [] { return fixed(AppTheme::accentRgb); }, 1, m_strip);
            score->setObjectName(QStringLiteral("relevanceScore"));
            strip->addWidget(score);
            if (params.relevanceReason) {
                strip->addSpacing(8);
                strip->addWidget(label(
                                     *params.relevanceReason, TextStyle { 11, 300, 0, 1.4, {} },
                                     [] { return AppTheme::txtSecondary(); }, 1, m_strip),
                    1);
            } else {
                // Takes up the spare width that the reason label would otherwise fill, so the
                // glyph and the score stay together on the left.
                strip->addStretch(1);
            }
            bodyColumn->addWidget(m_strip);
        }
    }

    auto *container = new CleanContainer(body, this);
    // Without padding the card and the strip reach the container's edges, where their own 16 px
    // corners meet its radius.
    container->setPadding({});
    container->setRadius(16);
    auto *layout = kit::columnLayout(this, { 0, 0, 0, 0 });
    layout->addWidget(container);
}

void CleanUpdateListItem::setImage(const QImage &image)
{
    // The cast is unchecked and holds because the constructor assigns nothing but a PictureBox to
    // m_picture. Storing another kind of widget there would make both casts undefined behaviour.
    if (auto *picture = static_cast<PictureBox *>(m_picture))
        picture->setImage(image);
}

bool CleanUpdateListItem::showsImageFailure() const
{
    // Also false while a picture is still loading and when the row has no picture box.
    return m_picture && static_cast<PictureBox *>(m_picture)->failed();
}

// clang-tidy 16 takes this plain function, which starts a coroutine, for one.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
void CleanUpdateListItem::loadImage(const QString &address)
{
    ImageLoader *loader = ImageLoader::current();
    // Leaves the box as the constructor made it: the plain fill, or the glyph if the update's own
    // address was blank.
    if (!loader || address.isEmpty())
        return;
    // The lambda captures nothing, and all it needs is passed as parameters, which the coroutine
    // keeps for itself. The lambda object is gone at the end of this statement while the load may
    // still be running, so captures would dangle, as would the `address` reference.
    detachTask(
        [](ImageLoader *images, QUrl url, QPointer<CleanUpdateListItem> into) -> QCoro::Task<void> {
            const QImage image = co_await images->load(url, QSize(960, 540));
            // The row may have been deleted during the load, for instance when its list was
            // rebuilt; the image is then dropped. A null image is passed on as well and shows the
            // failure glyph.
            if (into)
                into->setImage(image);
        }(loader, QUrl(address), QPointer<CleanUpdateListItem>(this)),
        this, "loading an update's picture");
}
