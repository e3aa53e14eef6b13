/*
 * Turns loosely typed JSON from the service into texts, badges and the small widgets that
 * broadcast cards are made of. textOf, countOf and personName read a value whatever its type, and
 * the date, badge and platform helpers take such plain texts on to labels, glyphs and colours.
 * badgePill and footerRow wrap the results in GlyphText, which measures and paints with one shared
 * font helper. Widgets and rows come back without a parent, so the caller has to put them where
 * something takes ownership.
 */
#include "pages/broadcasts/broadcast_display.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/tinted_svg.h"
#include "utils/display_initials.h"
#include "utils/format_utils.h"
#include "utils/iso8601.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace broadcastview {

namespace {

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// GlyphText calls this for measuring and again for painting; a different font in either place
// would make its sizeHint wrong.
QFont textFont(int px, int weight)
{
    QFont font(AppTheme::fontFamily());
    font.setPixelSize(px);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// Matches in upper case, so the table's words must be upper case, but the label keeps the status
// as sent: "in_progress" gets the kInProgress glyph and the label "in progress". An unlisted or
// empty status ends at kOther without a colour, which Badge::resolved fills from the theme.
Badge badgeOf(const QString &status, const QList<std::tuple<const char *, char32_t, QRgb>> &table)
{
    const QString word = status.toUpper();
    QString label = status;
    label.replace(u'_', u' ');
    for (const auto &[known, glyph, color] : table)
        if (word == QLatin1String(known))
            return { glyph, QColor::fromRgba(color), label };
    return { glyph::kOther, std::nullopt, label };
}

// The activity page's round mark and the requests page's square, beside two
// bars and a third under them.
class SkeletonCard : public QWidget
{
public:
    explicit SkeletonCard(bool round)
        : m_round(round)
    {
        setFixedHeight(72);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(AppTheme::shimmerBg());
        const QRectF mark(0, 0, 40, 40);
        if (m_round)
            painter.drawEllipse(mark);
        else
            painter.drawRoundedRect(mark, 8, 8);
        const qreal left = 52;
        // Held at 0 so that a very narrow card gives no negative bar widths. At a width of 352 the
        // room is 300 and the bars are 180 and 120 wide.
        const qreal room = std::max<qreal>(0, width() - left);
        painter.drawRoundedRect(QRectF(left, 4, room * 0.6, 12), 4, 4);
        painter.setBrush(AppTheme::shimmerHl());
        painter.drawRoundedRect(QRectF(left, 24, room * 0.4, 10), 4, 4);
        painter.drawRoundedRect(QRectF(0, 54, width() * 0.8, 10), 4, 4);
    }

private:
    bool m_round;
};

class InitialAvatar : public QWidget
{
public:
    InitialAvatar(const QString &name, int diameter)
        : m_letter(DisplayInitials::initials(name, DisplayInitials::InitialsRule::firstLetter(QStringLiteral("?"))))
    {
        setObjectName(QStringLiteral("broadcastAvatar"));
        setFixedSize(diameter, diameter);
        setAccessibleName(m_letter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient brand(0, 0, width(), 0);
        brand.setColorAt(0, QColor::fromRgba(kIndigo));
        brand.setColorAt(1, QColor::fromRgba(kPurple));
        painter.setPen(Qt::NoPen);
        painter.setBrush(brand);
        painter.drawEllipse(rect());
        painter.setPen(Qt::white);
        // Two fifths of the width in whole pixels, but at least 10: a 40 pixel avatar gets 16,
        // while the 24 pixel one of personRow works out at 9 and is raised to 10.
        painter.setFont(textFont(std::max(10, width() * 2 / 5), 600));
        painter.drawText(rect(), Qt::AlignCenter, m_letter);
    }

private:
    QString m_letter;
};

// Settles at construction what it will paint: the drawing is tinted once into m_image, and a null
// image, be it for want of an asset or of a drawing, means the fallback glyph.
class PlatformMark : public QWidget
{
public:
    PlatformMark(const QString &platform, int size)
        : m_color(platformColor(platform))
    {
        setFixedSize(size, size);
        if (const std::optional<QString> asset = AppTheme::providerIconAsset(platform))
            m_image = tintedSvg(*asset, QSizeF(size, size), m_color, devicePixelRatioF());
        setObjectName(m_image.isNull() ? QStringLiteral("platformFallbackGlyph") : QStringLiteral("platformAsset"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!m_image.isNull()) {
            painter.drawImage(QRectF(rect()), m_image);
            return;
        }
        Icon::paintGlyph(painter, glyph::kPlatformFallback, m_color, rect(), height());
    }

private:
    QColor m_color;
    QImage m_image;
};

} // namespace

// Pages count from 1. For page 3 with a limit of 20, first is 40 and the rows are numbered 40, 41
// and on; with 5 pages in all, hasNext is true. The numbers stay unique across pages as long as no
// page holds more rows than the limit.
PaginatedResponse<Listed> listedPage(const broadcasts::Page &page, const PaginationParams &asked)
{
    PaginatedResponse<Listed> out;
    const qint64 first = (asked.page - 1) * asked.limit;
    for (qsizetype i = 0; i < page.items.size(); ++i)
        out.items.append({ first + i, page.items.at(i) });
    out.pagination.page = asked.page;
    out.pagination.limit = asked.limit;
    out.pagination.totalPages = page.totalPages;
    out.pagination.hasNext = asked.page < page.totalPages;
    out.pagination.hasPrevious = asked.page > 1;
    return out;
}

// A missing key reads as Undefined and so reaches the default branch together with null. An empty
// string is a value: it comes back empty, not as the fallback.
QString textOf(const QJsonObject &object, const QString &key, const QString &fallback)
{
    const QJsonValue value = object.value(key);
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        // JSON has one number type, so whole numbers are written as integers: 1234567 gives
        // "1234567", where the plain double form would give "1.23457e+06". 2.5 stays "2.5".
        return number == double(qint64(number)) ? QString::number(qint64(number)) : QString::number(number);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    default:
        return fallback;
    }
}

qint64 countOf(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isDouble())
        return qint64(value.toDouble());
    // A count sent as text ("9") is that number; any other text is none.
    bool whole = false;
    // toString gives an empty text for a value that is not a string, so null, booleans, objects
    // and arrays fail the parse and end at 0, as does "9.5".
    const qint64 number = value.toString().trimmed().toLongLong(&whole);
    return whole ? number : 0;
}

QString personName(const QJsonObject &object, const QString &key)
{
    // Anything but an object becomes an empty one here and so reaches the fallback. A name that is
    // present but empty stays empty.
    const QJsonObject person = object.value(key).toObject();
    return textOf(person, QStringLiteral("name"), QStringLiteral("Unknown User"));
}

QString relativeDate(const QString &iso, const QDateTime &now)
{
    if (iso.isEmpty())
        return {};
    const std::optional<QDateTime> parsed = parseIso8601(iso);
    if (!parsed)
        return iso;
    // The seconds run from the parsed time to now, so the past is positive. Without a wording for
    // them the date is written out, day first and unpadded: 7 March 2025 is "7/3/2025".
    if (const std::optional<QString> ago = agoWithinAWeek(parsed->secsTo(now)))
        return *ago;
    const QDate date = parsed->date();
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

QString absoluteDate(const QString &iso)
{
    if (iso.isEmpty())
        return {};
    const std::optional<QDateTime> parsed = parseIso8601(iso);
    if (!parsed)
        return iso;
    const QDate date = parsed->date();
    const QTime time = parsed->time();
    return QStringLiteral("%1/%2/%3 %4:%5")
        .arg(date.day())
        .arg(date.month())
        .arg(date.year())
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

// Looked up at each call instead of stored, so a badge without a colour follows the theme in force
// when it is painted.
QColor Badge::resolved() const
{
    return color ? *color : AppTheme::txtSecondary();
}

Badge sagaBadge(const QString &status)
{
    return badgeOf(status,
        { { "COMPLETED", glyph::kCompleted, kGreen }, { "IN_PROGRESS", glyph::kInProgress, kIndigo },
            { "FAILED", glyph::kFailed, kRed } });
}

Badge postBadge(const QString &status)
{
    return badgeOf(status,
        { { "SUCCESS", glyph::kCompleted, kGreen }, { "EXECUTING", glyph::kInProgress, kIndigo },
            { "FAILED", glyph::kFailed, kRed }, { "PENDING_APPROVAL", glyph::kClock, kOrange } });
}

QString platformName(const QString &platform)
{
    const QString word = platform.toLower();
    if (word == QLatin1String("twitter"))
        return QStringLiteral("Twitter/X");
    if (word == QLatin1String("instagram"))
        return QStringLiteral("Instagram");
    if (word == QLatin1String("facebook"))
        return QStringLiteral("Facebook");
    if (word == QLatin1String("linkedin"))
        return QStringLiteral("LinkedIn");
    if (word == QLatin1String("youtube"))
        return QStringLiteral("YouTube");
    if (platform.isEmpty())
        return QStringLiteral("Unknown");
    // Cuts from the text as sent, not from the lower-cased word, so the case of the rest survives:
    // "myNetwork" gives "MyNetwork".
    return platform.left(1).toUpper() + platform.mid(1);
}

QColor platformColor(const QString &platform)
{
    const QString word = platform.toLower();
    if (word == QLatin1String("twitter"))
        return QColor::fromRgba(0xFF1DA1F2);
    if (word == QLatin1String("instagram"))
        return QColor::fromRgba(0xFFE4405F);
    if (word == QLatin1String("facebook"))
        return QColor::fromRgba(0xFF1877F2);
    if (word == QLatin1String("linkedin"))
        return QColor::fromRgba(0xFF0A66C2);
    if (word == QLatin1String("youtube"))
        return QColor::fromRgba(0xFFFF0000);
    return QColor::fromRgba(kIndigo);
}

GlyphText::GlyphText(std::optional<char32_t> glyph, QString text, Look look, QWidget *parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_text(std::move(text))
    , m_look(std::move(look))
{
    // color() and paintEvent call this without a test, and calling an empty std::function throws,
    // so a look without a colour gets one here.
    if (!m_look.color)
        m_look.color = [] { return AppTheme::txtSecondary(); };
    setAccessibleName(m_text);
    // A line in a column takes the column's width; beside a stretch or in a
    // flow it keeps its own.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Adds up the parts that paintEvent takes away again, so the two must change together. A normal
// badgePill with a text 40.2 wide needs 16 of padding, 13 for the glyph, 6 of gap and 41 + 6 for
// the text, 82 in all; painting then has a text box of 47.
QSize GlyphText::sizeHint() const
{
    const QFontMetricsF text(textFont(m_look.textPx, m_look.weight));
    int width = m_look.padding.left() + m_look.padding.right();
    // The gap counts only when a text follows, so a lone glyph such as the chevron of footerRow is
    // just its 12 pixels wide.
    if (m_glyph)
        width += m_look.glyphPx + (m_text.isEmpty() ? 0 : 6);
    // Rounded up with pixels to spare (shaping may draw wider than the sum of advances), so a text that fits is never
    // elided.
    if (!m_text.isEmpty())
        width += int(std::ceil(text.horizontalAdvance(m_text))) + 6;
    if (m_look.trailing)
        width += 12 + m_look.glyphPx;
    const int height
        = std::max(int(std::ceil(text.height())), m_look.glyphPx) + m_look.padding.top() + m_look.padding.bottom();
    return { width, height };
}

QSize GlyphText::minimumSizeHint() const
{
    // A link box may take the whole row; a pill keeps its text whole.
    return m_look.trailing ? QSize(0, sizeHint().height()) : sizeHint();
}

void GlyphText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_look.color();
    // Half a pixel in on each side, so that a border one pixel wide, drawn centred on its path,
    // falls within the widget and is not clipped.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_look.fill > 0 || m_look.border > 0) {
        painter.setPen(m_look.border > 0 ? QPen(withAlpha(color, m_look.border), 1) : QPen(Qt::NoPen));
        painter.setBrush(m_look.fill > 0 ? QBrush(withAlpha(color, m_look.fill)) : QBrush(Qt::NoBrush));
        painter.drawRoundedRect(box, m_look.radius, m_look.radius);
    }
    const QRect inner = rect().marginsRemoved(m_look.padding);
    int x = inner.left();
    // drawText paints with the pen, and the pill above may have left a faint one or none.
    painter.setPen(color);
    if (m_glyph) {
        Icon::paintGlyph(
            painter, *m_glyph, color, QRect(x, inner.top(), m_look.glyphPx, inner.height()), m_look.glyphPx);
        x += m_look.glyphPx + 6;
    }
    int right = inner.right();
    if (m_look.trailing) {
        Icon::paintGlyph(painter, *m_look.trailing, color,
            QRect(right - m_look.glyphPx, inner.top(), m_look.glyphPx, inner.height()), m_look.glyphPx);
        right -= m_look.glyphPx + 12;
    }
    const QFont font = textFont(m_look.textPx, m_look.weight);
    painter.setFont(font);
    // QRect::right() is the last column inside, not the one past it, hence the + 1. The width is
    // held at 0 when glyphs and padding use up the whole widget.
    const QRect textBox(x, inner.top(), std::max(0, right - x + 1), inner.height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(font).elidedText(m_text, Qt::ElideRight, textBox.width()));
}

GlyphText *badgePill(const Badge &badge, bool smaller)
{
    GlyphText::Look look;
    // Captured by copy because the pill calls this at each paint, when the caller's badge, which
    // may be a temporary, can be long gone.
    look.color = [badge] { return badge.resolved(); };
    look.fill = 0.1;
    look.glyphPx = smaller ? 11 : 13;
    look.textPx = smaller ? 10 : 11;
    look.weight = 600;
    look.padding = smaller ? QMargins(6, 2, 6, 2) : QMargins(8, 4, 8, 4);
    look.radius = smaller ? 8 : 10;
    auto *pill = new GlyphText(badge.glyph, badge.label, look);
    pill->setObjectName(QStringLiteral("statusBadge"));
    return pill;
}

QWidget *platformGlyph(const QString &platform, int size)
{
    return new PlatformMark(platform, size);
}

QWidget *initialAvatar(const QString &name, int diameter)
{
    return new InitialAvatar(name, diameter);
}

QBoxLayout *personRow(const QString &name)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(initialAvatar(name, 24));
    auto *label = kit::text(TextRole::BodyMedium, name, [] { return AppTheme::txtSecondary(); });
    label->setObjectName(QStringLiteral("broadcastPerson"));
    label->setMaxLines(1);
    row->addWidget(label, 1);
    return row;
}

QBoxLayout *footerRow(const QString &age)
{
    auto *row = new QHBoxLayout;
    GlyphText::Look small;
    small.glyphPx = 12;
    small.textPx = 11;
    auto *when = new GlyphText(glyph::kClock, age, small);
    when->setObjectName(QStringLiteral("broadcastAge"));
    row->addWidget(when);
    row->addStretch(1);
    row->addWidget(new GlyphText(glyph::kChevron, {}, small));
    return row;
}

// The layout belongs to body, so the caller fills `column` but does not delete it. What `column`
// pointed to before is overwritten, not freed.
CleanContainer *card(QBoxLayout *&column)
{
    auto *body = new QWidget;
    column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *frame = new CleanContainer(body);
    frame->setPadding(QMargins(16, 14, 16, 14));
    return frame;
}

QWidget *skeletonCard(bool round)
{
    auto *frame = new CleanContainer(new SkeletonCard(round));
    frame->setObjectName(QStringLiteral("broadcastSkeleton"));
    frame->setPadding(QMargins(16, 14, 16, 14));
    return frame;
}

QWidget *emptyState(char32_t glyph, const QString &title, const QString &text)
{
    auto *state = new ElegantEmptyState(glyph, title, text);
    state->setObjectName(QStringLiteral("broadcastEmpty"));
    return state;
}

// Writes into a spec still being built, so call it before the spec goes to the list page; the same
// fields set afterwards would replace these.
void failLikeTheLists(ListPageBase::Spec &spec, const QString &failure)
{
    spec.failure.title = failure;
    spec.failure.message = QString();
    spec.failure.actionLabel = QStringLiteral("Try Again");
    spec.failedPageReplacesRows = true;
}

} // namespace broadcastview
