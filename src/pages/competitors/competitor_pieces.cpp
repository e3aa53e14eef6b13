/*
 * Turns the platform, handle, source and time values of competitor records into words, colours,
 * links and small painted widgets. Platform lookups share one constant table: rowOf finds the row,
 * and the accent, label and profile address are read from it, with a fallback for an absent row or
 * field. The two widgets store what they derive from their constructor arguments and paint from
 * that.
 */
#include "pages/competitors/competitor_pieces.h"

#include "pages/playbooks/playbook_pieces.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/tinted_svg.h"
#include "utils/display_initials.h"
#include "utils/path_segment.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
namespace competitor_words {

struct PlatformRow
{
    const char *platform;
    const char *label; // none: the word as received
    QRgb accent;
    const char *profileBase; // none: no public profile
};

// Keys must be upper-case, because rowOf upper-cases only the incoming word. Each profile base
// ends where the handle starts, so the handle is appended with nothing between them.
constexpr PlatformRow kPlatforms[] = {
    { "TWITTER", "X", 0xFF1DA1F2, "https://x.com/" },
    { "LINKEDIN", "LinkedIn", 0xFF0077B5, "https://www.linkedin.com/" },
    { "FACEBOOK", "Facebook", 0xFF4267B2, nullptr },
    { "INSTAGRAM", "Instagram", 0xFFE1306C, "https://www.instagram.com/" },
    { "YOUTUBE", "YouTube", 0xFFFF0000, "https://www.youtube.com/@" },
    { "NEWS", nullptr, 0xFF5F6368, nullptr },
    { "TIKTOK", "TikTok", 0xFF010101, "https://www.tiktok.com/@" },
    { "REDDIT", "Reddit", 0xFFFF4500, "https://www.reddit.com/user/" },
};

const PlatformRow *rowOf(const QString &platform)
{
    const QString upper = platform.toUpper();
    for (const PlatformRow &row : kPlatforms)
        if (upper == QLatin1String(row.platform))
            return &row;
    return nullptr;
}

const QColor kIndigo = QColor::fromRgba(0xFF3D4A94);
const QColor kViolet = QColor::fromRgba(0xFF6A3D94);

} // namespace competitor_words
} // namespace

using namespace competitor_words;

namespace competitorpieces {

QColor platformAccent(const QString &platform)
{
    const PlatformRow *row = rowOf(platform);
    return QColor::fromRgba(row ? row->accent : 0xFF0078D4);
}

QColor readableAccent(const QString &platform)
{
    const QColor accent = AppTheme::accentAdapted(platformAccent(platform));
    // Lightness runs from 0 to 255 and is tested after the theme's own adaptation, so a colour
    // already lifted to 64 or more is returned as it is. The TikTok row's 0xFF010101 has a
    // lightness of 1 before that step.
    if (AppTheme::isDark() && accent.lightness() < 64)
        return AppTheme::txtPrimary();
    return accent;
}

QString platformLabel(const QString &platform)
{
    const PlatformRow *row = rowOf(platform);
    // A row can lack a label: "News" finds the NEWS row and still comes back as "News", in the
    // caller's own case.
    return row && row->label ? QString::fromLatin1(row->label) : platform;
}

QString displayHandle(const QString &handle)
{
    // Returning on the first match removes one prefix at most: "in/company/a" becomes "company/a".
    // Case matters here.
    for (const QLatin1String start : { QLatin1String("in/"), QLatin1String("company/") })
        if (handle.startsWith(start))
            return handle.mid(start.size());
    return handle;
}

QString initials(const QString &name)
{
    return DisplayInitials::initials(name, { .none = QStringLiteral("?") });
}

QString channels(qsizetype count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" channel") : QStringLiteral(" channels"));
}

std::optional<QUrl> profileUrl(const CompetitorAccount &account)
{
    const PlatformRow *row = rowOf(account.platform);
    if (!row || !row->profileBase || account.platformHandle.trimmed().isEmpty())
        return std::nullopt;
    // A LinkedIn handle is a path ("in/<id>"): each of its parts one segment.
    QStringList segments;
    // Encoding part by part keeps the slashes as separators: "in/jane" becomes "in" and "jane",
    // then is joined again. One part that cannot be encoded gives up the whole address.
    for (const QString &part : account.platformHandle.split(u'/')) {
        const std::optional<QString> encoded = pathsegment::encode(part);
        if (!encoded)
            return std::nullopt;
        segments.append(*encoded);
    }
    const QUrl url(QString::fromLatin1(row->profileBase) + segments.join(u'/'), QUrl::TolerantMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QString sourceLabel(const QString &source)
{
    const QString upper = source.toUpper();
    if (upper == QLatin1String("NEW_TWEET"))
        return QStringLiteral("Tweet");
    if (upper == QLatin1String("NEW_NEWS"))
        return QStringLiteral("News mention");
    if (upper == QLatin1String("NEW_YOUTUBE_VIDEO"))
        return QStringLiteral("YouTube video");
    return QStringLiteral("Post");
}

QString relativeTime(const QDateTime &at, const QDateTime &now)
{
    // Negative for a future time, which the first test catches. The later integer divisions drop
    // the remainder: 119 seconds is "1m ago".
    const qint64 seconds = at.secsTo(now);
    if (seconds < 60)
        return QStringLiteral("just now");
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral("m ago");
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return QString::number(hours) + QStringLiteral("h ago");
    const qint64 days = hours / 24;
    if (days < 7)
        return QString::number(days) + QStringLiteral("d ago");
    const qint64 weeks = days / 7;
    // Days 28 to 34 still give 4 weeks; day 35 moves on to months, where 35 / 30 is 1, so the
    // month count is never 0.
    if (weeks <= 4)
        return QString::number(weeks) + QStringLiteral("w ago");
    return QString::number(days / 30) + QStringLiteral("mo ago");
}

qint64 windowDays(qint64 hours)
{
    // Dividing as a double keeps the fraction for llround: 36 hours is 1.5 and gives 2, not 1.
    return static_cast<qint64>(std::llround(static_cast<double>(hours) / 24.0));
}

PlatformGlyph::PlatformGlyph(const QString &platform, int size, QWidget *parent)
    : QWidget(parent)
    , m_platform(platform.toUpper())
    , m_size(size)
    , m_asset(AppTheme::providerIconAsset(platform.toLower()))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    tint();
}

void PlatformGlyph::tint()
{
    // Stored even without an icon, because paintEvent compares against it and draws the fallback
    // glyph in it.
    m_accent = readableAccent(m_platform);
    if (m_asset)
        m_image = tintedSvg(*m_asset, QSizeF(m_size, m_size), m_accent, devicePixelRatioF());
}

void PlatformGlyph::paintEvent(QPaintEvent *)
{
    // Comparing at paint time picks up a theme change without a signal, and tints again only when
    // the accent differs.
    if (readableAccent(m_platform) != m_accent)
        tint();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_image.isNull()) {
        painter.drawImage(QRectF(0, 0, m_size, m_size), m_image);
        return;
    }
    const char32_t glyph = m_platform == QLatin1String("NEWS") ? playbookglyph::kNewspaper : playbookglyph::kGlobe;
    Icon::paintGlyph(painter, glyph, m_accent, QRectF(rect()), m_size);
}

// The call is qualified because the member initials() hides the free function of the same name.
InitialsAvatar::InitialsAvatar(const QString &name, int size, qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_initials(competitorpieces::initials(name))
    , m_radius(radius)
{
    setObjectName(QStringLiteral("competitorAvatar"));
    setFixedSize(size, size);
}

void InitialsAvatar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(QPointF(0, 0), QPointF(width(), height()));
    gradient.setColorAt(0, kIndigo);
    gradient.setColorAt(1, kViolet);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    painter.fillPath(box, gradient);
    QFont font = AppTheme::textStyle(height() > 48 ? TextRole::HeadlineSmall : TextRole::BodyMedium).font();
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, m_initials);
}

} // namespace competitorpieces
