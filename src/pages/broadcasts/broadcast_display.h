#pragma once

#include "models/pagination/paginated_response.h"
#include "services/messaging/broadcast_reads.h"
#include "widgets/page/list_page.h"

#include <QColor>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class CleanContainer;
class QBoxLayout;

// What the broadcast pages draw alike: texts read from the service's plain
// objects, the status badges, platform names, colours and glyphs, the dates,
// the initial avatar, the card frame, the placeholders and the states.
namespace broadcastview {

// One object of a list reply with its place in the list, which keys its row
// (the service's ids may be missing or repeated).
struct Listed
{
    qint64 index = 0;
    QJsonObject json;
};

// A page of the service's reply as the list takes it: the rows numbered on
// from the pages before, and more while the page asked is below the count.
PaginatedResponse<Listed> listedPage(const broadcasts::Page &page, const PaginationParams &asked);

namespace glyph {
inline constexpr char32_t kCompleted = 0xE07C;
inline constexpr char32_t kInProgress = 0xE296;
inline constexpr char32_t kFailed = 0xE077;
inline constexpr char32_t kOther = 0xE082;
inline constexpr char32_t kClock = 0xE087;
inline constexpr char32_t kChevron = 0xE06F;
inline constexpr char32_t kPosts = 0xE235;
inline constexpr char32_t kSuccessful = 0xE241;
inline constexpr char32_t kAllStatuses = 0xE0DC;
inline constexpr char32_t kCompletedFilter = 0xE06C;
inline constexpr char32_t kInbox = 0xE059;
inline constexpr char32_t kPlatformFallback = 0xE156;
inline constexpr char32_t kConversation = 0xE116;
inline constexpr char32_t kLivePost = 0xE102;
inline constexpr char32_t kExternal = 0xE0B9;
inline constexpr char32_t kVideo = 0xE080;
} // namespace glyph

inline constexpr QRgb kGreen = 0xFF0F7B0F;
inline constexpr QRgb kIndigo = 0xFF3D4A94;
inline constexpr QRgb kRed = 0xFFE53E3E;
inline constexpr QRgb kOrange = 0xFFD97548;
inline constexpr QRgb kPurple = 0xFF6A3D94;

// A value through its text form; missing or null gives the default.
QString textOf(const QJsonObject &object, const QString &key, const QString &fallback = {});
// A whole count; missing, null or anything but a number gives 0.
qint64 countOf(const QJsonObject &object, const QString &key);
// The "name" of an object under key, else "Unknown User".
QString personName(const QJsonObject &object, const QString &key);

// "Just now", "5m ago", "3h ago", "2d ago", else "7/3/2025"; a text that is
// no time comes back as it is.
QString relativeDate(const QString &iso, const QDateTime &now);
// "7/3/2025 09:05"; a text that is no time comes back as it is.
QString absoluteDate(const QString &iso);

struct Badge
{
    char32_t glyph;
    // None: the theme's secondary text.
    std::optional<QColor> color;
    QString label;

    QColor resolved() const;
};
// "COMPLETED", "IN_PROGRESS", "FAILED" in any case; the rest neutral.
Badge sagaBadge(const QString &status);
// "SUCCESS", "EXECUTING", "FAILED", "PENDING_APPROVAL"; the rest neutral.
Badge postBadge(const QString &status);

QString platformName(const QString &platform);
QColor platformColor(const QString &platform);

// A glyph and a text in one colour, on an optional tinted pill with an
// optional border; either part may be empty.
class GlyphText : public QWidget
{
    Q_OBJECT
public:
    struct Look
    {
        std::function<QColor()> color;
        // Fill and border alpha of the colour (0: none).
        qreal fill = 0;
        qreal border = 0;
        int glyphPx = 14;
        int textPx = 13;
        int weight = 400;
        QMargins padding;
        qreal radius = 0;
        // A trailing glyph at the far end (link boxes).
        std::optional<char32_t> trailing;
    };

    GlyphText(std::optional<char32_t> glyph, QString text, Look look, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    QColor color() const { return m_look.color(); }
    std::optional<char32_t> glyph() const { return m_glyph; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<char32_t> m_glyph;
    QString m_text;
    Look m_look;
};

// The small pill of a status.
GlyphText *badgePill(const Badge &badge, bool smaller = false);
// The platform's provider drawing tinted in its colour, else the fallback glyph.
QWidget *platformGlyph(const QString &platform, int size);
// The first letter of the name, upper-cased, on the brand gradient.
QWidget *initialAvatar(const QString &name, int diameter);
// The small avatar beside the name, in the secondary colour on one line.
QBoxLayout *personRow(const QString &name);
// The list cards' last row: the clock and the age, the chevron at the far end.
QBoxLayout *footerRow(const QString &age);
// The card frame, its content column in `column`.
CleanContainer *card(QBoxLayout *&column);
// One placeholder card (the lists show five); a round mark on the activity list.
QWidget *skeletonCard(bool round);
QWidget *emptyState(char32_t glyph, const QString &title, const QString &text);
// How a list page fails, a further page as well as the first: the page's
// sentence and "Try Again", which loads page 1 again.
void failLikeTheLists(ListPageBase::Spec &spec, const QString &failure);

} // namespace broadcastview
