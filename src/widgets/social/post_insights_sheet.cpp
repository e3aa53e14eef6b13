/*
 * Shows a post's engagement counts and, below them, the metrics its platform reports. The view
 * takes those metrics from the request when it carries any, otherwise fetches them in a detached
 * coroutine if a platform user id is given. Either way they end up in m_insights, and redraw()
 * rebuilds the lower area from that, m_loading and m_error, so the state must be set before it is
 * called. Parsing turns the platforms' different JSON layouts into one list of label and whole
 * count, where a label occurs once and counts below one are dropped.
 */
#include "widgets/social/post_insights_sheet.h"

#include "services/social/sm_account_service.h"
#include "theme/app_theme.h"
#include "theme/responsive_utils.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/format_utils.h"
#include "widgets/social/social_cards.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr QRgb kInsightsAccent = 0xFFD97548;

struct FixedLabel
{
    const char *key;
    const char *label;
};

// Keys are matched exactly, case included, and several may share a label, such as "reach" and
// "membersReached". Names in camel case need an entry here, since the fallback in metricLabel()
// splits only at underscores and would turn "viewCount" into "ViewCount".
constexpr FixedLabel kFixedLabels[] = {
    { "post_media_view", "Views" },
    { "post_total_media_view_unique", "Reach" },
    { "post_clicks", "Clicks" },
    { "post_reactions_by_type_total", "Reactions" },
    { "total_video_views", "Video Views" },
    { "total_video_views_unique", "Unique Viewers" },
    { "total_video_avg_time_watched", "Avg Watch Time" },
    { "total_video_complete_views", "Completions" },
    { "blue_reels_play_count", "Plays" },
    { "reach", "Reach" },
    { "saved", "Saves" },
    { "total_interactions", "Interactions" },
    { "views", "Views" },
    { "impressions", "Impressions" },
    { "membersReached", "Reach" },
    { "reshares", "Reshares" },
    { "reactions", "Reactions" },
    { "retweet_count", "Retweets" },
    { "reply_count", "Replies" },
    { "like_count", "Likes" },
    { "quote_count", "Quotes" },
    { "impression_count", "Impressions" },
    { "bookmark_count", "Bookmarks" },
    { "viewCount", "Views" },
    { "likeCount", "Likes" },
    { "commentCount", "Comments" },
    { "favoriteCount", "Favorites" },
};

// A metric's number as a whole count; none for what is no finite number.
// A number past the integer range is held at its end rather than cast.
std::optional<qint64> wholeOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number))
        return std::nullopt;
    // Casting a double outside the integer's range is undefined behaviour. The limit sits a little
    // below 2^63, about 9.223e18, so whatever passes both tests fits: 1e19 becomes the largest
    // qint64, while 5e18 is converted normally.
    if (number >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (number <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    // Fractions are cut toward zero, so 3.9 gives 3 and 0.4 gives 0.
    return qint64(std::trunc(number));
}

// Keeps labels unique: a repeated label overwrites the count but stays at its first position. With
// "viewCount" 5 followed by "views" 7, the list holds a single "Views" of 7. The search is linear,
// which suits the short lists here.
void put(QList<QPair<QString, qint64>> &entries, const QString &label, qint64 value)
{
    for (auto &entry : entries) {
        if (entry.first == label) {
            entry.second = value;
            return;
        }
    }
    entries.append({ label, value });
}

// Reads an object that maps metric keys straight to numbers; anything other than an object gives
// an empty list. QJsonObject iterates in key order, so the tiles follow the sorted keys and not
// the order in which the answer listed them.
QList<QPair<QString, qint64>> flatMetrics(const QJsonValue &value)
{
    QList<QPair<QString, qint64>> entries;
    if (!value.isObject())
        return entries;
    const QJsonObject map = value.toObject();
    for (auto it = map.begin(); it != map.end(); ++it) {
        const std::optional<qint64> count = wholeOf(it.value());
        // Both the raw number and its whole part must be positive. A value of 0.4 passes the first
        // test but is cut to 0, and is left out rather than shown as an empty metric.
        if (!count || it.value().toDouble() <= 0 || *count <= 0)
            continue;
        put(entries, postinsights::metricLabel(it.key()), *count);
    }
    return entries;
}

// Reads a "data" array whose elements each have a "name" and a "values" array, and uses only the
// first entry of "values". The metrics keep the array's order. Elements that are not objects are
// skipped, and without the array the result is empty.
QList<QPair<QString, qint64>> facebookMetrics(const QJsonObject &insights)
{
    QList<QPair<QString, qint64>> entries;
    const QJsonValue data = insights.value(QLatin1String("data"));
    if (!data.isArray())
        return entries;
    for (const QJsonValue &element : data.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject metric = element.toObject();
        const QString name = metric.value(QLatin1String("name")).toString();
        // Starting from 0 lets an element with missing or empty "values" take the ordinary number
        // path, where the check for counts below one drops it. A first entry without "value" is
        // treated the same way.
        QJsonValue raw(0);
        if (const QJsonValue values = metric.value(QLatin1String("values"));
            values.isArray() && !values.toArray().isEmpty()) {
            const QJsonValue first = values.toArray().first().toObject().value(QLatin1String("value"));
            raw = first.isUndefined() ? QJsonValue(0) : first;
        }
        qint64 count = 0;
        if (raw.isObject()) {
            // A breakdown (reactions by kind): its parts summed.
            const QJsonObject parts = raw.toObject();
            // Parts that are not finite numbers count as 0, so { "like": 4, "love": 2, "x": null }
            // adds up to 6.
            for (auto it = parts.begin(); it != parts.end(); ++it)
                count += wholeOf(it.value()).value_or(0);
        } else if (raw.isDouble()) {
            if (!std::isfinite(raw.toDouble()))
                continue;
            if (name == QLatin1String("total_video_avg_time_watched")) {
                // The raw time is divided by 1000 and rounded to whole seconds before it becomes a
                // count: 12600 gives 13, and 400 gives 0 and is dropped below. redraw() later adds
                // the "s" to this metric.
                const std::optional<qint64> seconds = wholeOf(QJsonValue(std::round(raw.toDouble() / 1000.0)));
                count = seconds.value_or(0);
            } else {
                count = wholeOf(raw).value_or(0);
            }
        } else {
            // Strings, booleans and null carry no count, so the metric is passed over.
            continue;
        }
        if (count < 1)
            continue;
        put(entries, postinsights::metricLabel(name), count);
    }
    return entries;
}

// Builds the bare contents of a tile: an optional glyph, the value and its caption. The number's
// object name is the tile's name plus "Value", which lets the two be looked up separately.
QWidget *tile(const QString &label, const QString &value, std::optional<char32_t> glyph, const QString &name)
{
    auto *box = new QWidget;
    box->setObjectName(name);
    box->setAttribute(Qt::WA_StyledBackground, false);
    auto *column = kit::columnLayout(box, { 8, 12, 8, 12 }, 2);
    if (glyph) {
        column->addWidget(
            new SocialGlyph(*glyph, 16, [] { return QColor::fromRgba(kInsightsAccent); }), 0, Qt::AlignHCenter);
        column->addSpacing(2);
    }
    auto *number = kit::text(TextRole::BodyLarge, value, {}, 700);
    number->setObjectName(name + QStringLiteral("Value"));
    number->setAlignment(Qt::AlignHCenter);
    column->addWidget(number);
    auto *caption = kit::text(TextRole::LabelSmall, label, [] { return AppTheme::txtSecondary(); });
    caption->setAlignment(Qt::AlignHCenter);
    column->addWidget(caption);
    return box;
}

// The tiles' rounded secondary background, painted behind the tile.
class TileBox : public QWidget
{
public:
    explicit TileBox(QWidget *content)
    {
        // The box takes over the content's object name and clears it there, so a lookup by name
        // finds one widget, the outer box with the background.
        setObjectName(content->objectName());
        content->setObjectName(QString());
        auto *layout = kit::columnLayout(this, { 0, 0, 0, 0 });
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        painter.fillPath(roundedRectPath(QRectF(rect()), 8), AppTheme::bgSecondary());
    }
};

QWidget *sectionLabel(const QString &text)
{
    auto *label = kit::text(
        TextRole::LabelLarge, text, [] { return AppTheme::txtSecondary(); }, 700);
    TextStyle style = AppTheme::textStyle(TextRole::LabelLarge);
    style.weight = 700;
    style.letterSpacing = 0.5;
    label->setStyle(style);
    label->setColorFunction([] { return AppTheme::txtSecondary(); });
    return label;
}

} // namespace

QString postinsights::metricLabel(const QString &key)
{
    // The fixed labels come first because the rules below would give other words for many of these
    // keys, for example "Saved" instead of "Saves" for "saved".
    for (const FixedLabel &fixed : kFixedLabels)
        if (key == QLatin1String(fixed.key))
            return QLatin1String(fixed.label);
    QString text = key;
    // These fragments are removed wherever they occur, not only at the ends. This and the two
    // replacements must come before the split, as they look for underscores:
    // "post_video_views_unique" becomes "video_views_unique", then "video_views (Unique)", and
    // finally "Video Views (Unique)".
    for (const char *gone : { "post_", "total_video_", "blue_reels_", "_count" })
        text.remove(QLatin1String(gone));
    text.replace(QLatin1String("_unique"), QLatin1String(" (Unique)"));
    text.replace(QLatin1String("_by_type_total"), QLatin1String(" Breakdown"));
    QStringList pieces = text.split(u'_');
    // Neighbouring underscores produce empty pieces, which have no first letter to raise.
    for (QString &piece : pieces)
        if (!piece.isEmpty())
            piece[0] = piece[0].toUpper();
    text = pieces.join(u' ');
    // One pass only halves a long run of spaces, four becoming two, so it repeats until no pair is
    // left.
    while (text.contains(QLatin1String("  ")))
        text.replace(QLatin1String("  "), QLatin1String(" "));
    return text.trimmed();
}

// The platform name is compared without regard to case. Instagram's metrics sit one level down
// under "insights", while LinkedIn, Twitter and YouTube have theirs at the top level. An unlisted
// platform gives an empty list.
QList<QPair<QString, qint64>> postinsights::parse(const QString &platform, const QJsonObject &insights)
{
    const QString word = platform.toUpper();
    if (word == QLatin1String("FACEBOOK"))
        return facebookMetrics(insights);
    if (word == QLatin1String("INSTAGRAM"))
        return flatMetrics(insights.value(QLatin1String("insights")));
    if (word == QLatin1String("LINKEDIN") || word == QLatin1String("TWITTER") || word == QLatin1String("YOUTUBE"))
        return flatMetrics(insights);
    return {};
}

PostInsightsView::PostInsightsView(DioClient &http, PostInsightsRequest request, bool withHeader, QWidget *parent)
    : QWidget(parent)
    , m_http(http)
    , m_request(std::move(request))
{
    setObjectName(QStringLiteral("postInsightsSheet"));
    auto *column = kit::columnLayout(this, { 24, 24, 24, 24 }, 0);
    // show() asks for this header only in the draggable sheet; the side panel gets its title
    // through its options.
    if (withHeader) {
        auto *header = new QHBoxLayout;
        header->addWidget(kit::text(TextRole::HeadlineSmall, QStringLiteral("Post Insights"), {}, 700), 1);
        auto *close = new TextActionButton(QString(QChar(0x2715)), [this] { closeModal(this); });
        close->setObjectName(QStringLiteral("insightsClose"));
        close->setToolTip(QStringLiteral("Close"));
        header->addWidget(close);
        column->addLayout(header);
    }
    if (m_request.postText && !m_request.postText->isEmpty()) {
        column->addSpacing(12);
        auto *text = kit::text(
            TextRole::BodyMedium, *m_request.postText, [] { return AppTheme::txtSecondary(); }, 300);
        text->setObjectName(QStringLiteral("insightsPostText"));
        text->setMaxLines(3);
        column->addWidget(text);
    }
    column->addSpacing(24);
    column->addWidget(sectionLabel(QStringLiteral("Engagement")));
    column->addSpacing(12);
    auto *engagement = new QHBoxLayout;
    engagement->setSpacing(12);
    engagement->addWidget(new TileBox(tile(QStringLiteral("Likes"), formatCount(m_request.likeCount),
                              socialglyph::kHeart, QStringLiteral("engagement:Likes"))),
        1);
    engagement->addWidget(new TileBox(tile(QStringLiteral("Comments"), formatCount(m_request.commentCount),
                              socialglyph::kComment, QStringLiteral("engagement:Comments"))),
        1);
    // Likes and comments are shown even at zero, but shares only when there are some.
    if (m_request.shareCount > 0)
        engagement->addWidget(new TileBox(tile(QStringLiteral("Shares"), formatCount(m_request.shareCount),
                                  socialglyph::kShare, QStringLiteral("engagement:Shares"))),
            1);
    column->addLayout(engagement);
    // A container of its own for everything redraw() replaces, so clearing it leaves the header
    // and the engagement tiles in place. m_below has to be set before the fetch starts below.
    auto *below = new QWidget;
    m_below = kit::columnLayout(below, { 0, 0, 0, 0 }, 0);
    column->addWidget(below);
    column->addStretch(1);

    // Metrics that came with the request take precedence, and no network call is made for them.
    // With neither metrics nor a user id, loading ends at once and redraw() adds nothing below the
    // tiles.
    if (m_request.localMetrics && !m_request.localMetrics->isEmpty()) {
        m_insights = *m_request.localMetrics;
        m_loading = false;
    } else if (m_request.platformUserId) {
        // A QCoro task begins running inside this call. For a platform that fetch() makes no
        // request for, it reaches its own redraw() before the constructor does; the call at the
        // end then simply rebuilds the same area.
        detachTask(fetch(QPointer<PostInsightsView>(this)), this, "loading post insights");
    } else {
        m_loading = false;
    }
    redraw();
}

ModalOverlay *PostInsightsSheet::show(QWidget *context, DioClient &http, PostInsightsRequest request)
{
    if (ResponsiveUtils::isExpanded(context)) {
        ElegantSidePanelOptions options;
        options.title = QStringLiteral("Post Insights");
        options.width = 380;
        // A stray click beside the metrics leaves them open; the close
        // button and Escape close the panel.
        options.barrierLabel = QStringLiteral("Close insights");
        // The request may be moved here because this branch returns; the sheet below takes a copy
        // instead.
        return openElegantSidePanel(context, new PostInsightsView(http, std::move(request), false), options);
    }
    // The builder holds the client by address and the request by value, so the client must still
    // exist when the sheet asks for its content.
    return openElegantDraggableSheet(context, [client = &http, request](ElegantDraggableSheet *sheet) -> QWidget * {
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(new PostInsightsView(*client, request, true));
        sheet->attachScrollArea(scroll);
        return scroll;
    });
}

QCoro::Task<void> PostInsightsView::fetch(QPointer<PostInsightsView> self)
{
    // Copied into the coroutine's frame along with the owner id, so the call's arguments do not
    // depend on the view, which may be closed during the wait.
    const PostInsightsRequest request = self->m_request;
    const QString word = request.platform.toUpper();
    // Dereferenced without a check: the constructor starts this coroutine only when the user id is
    // present.
    const QString owner = *request.platformUserId;
    SMAccountService service(self->m_http);
    QJsonObject answer;
    std::exception_ptr failure;
    try {
        // Other platforms match no branch and leave the answer empty, for which redraw() adds
        // nothing.
        if (word == QLatin1String("FACEBOOK"))
            answer = co_await service.getFacebookPostInsights(owner, request.postId, request.contentType);
        else if (word == QLatin1String("INSTAGRAM"))
            answer = co_await service.getInstagramPostInsights(owner, request.postId);
        else if (word == QLatin1String("LINKEDIN"))
            answer = co_await service.getLinkedInPostInsights(owner, request.postId);
    } catch (...) {
        // The failure is kept rather than handled here so that it can be logged even if the view
        // is gone, while the view's state changes only after the check below.
        failure = std::current_exception();
    }
    if (failure)
        qDebug().noquote() << QStringLiteral("[PostInsights] Fetch error: ") + exceptionText(failure);
    // The view may have been destroyed while the answer was on its way; from here on its members
    // are used, so a null pointer ends the task.
    if (!self)
        co_return;
    if (failure) {
        self->m_error = QStringLiteral("Could not load insights");
        self->m_loading = false;
        self->redraw();
        co_return;
    }
    self->m_insights = answer;
    // The flag must be cleared before redraw(), which otherwise would show the spinner again and
    // ignore the new metrics.
    self->m_loading = false;
    self->redraw();
}

void PostInsightsView::redraw()
{
    // Deleting a layout item does not delete the widget it holds, so the two are released
    // separately. Spacings have no widget, hence the check.
    while (QLayoutItem *item = m_below->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    if (m_loading) {
        m_below->addSpacing(24);
        auto *spinner = new CircularLoader(nullptr, 20, 2, QColor::fromRgba(kInsightsAccent));
        spinner->setObjectName(QStringLiteral("insightsLoading"));
        m_below->addWidget(spinner, 0, Qt::AlignHCenter);
        return;
    }
    if (m_error) {
        m_below->addSpacing(24);
        auto *error = kit::text(
            TextRole::BodyMedium, *m_error, [] { return AppTheme::txtTertiary(); }, 300);
        error->setObjectName(QStringLiteral("insightsError"));
        m_below->addWidget(error);
        return;
    }
    // An empty object leaves the area blank, without even a heading. That differs from an object
    // with no usable counts, which gets the heading and a "No insights data available" line.
    if (m_insights.isEmpty())
        return;
    m_below->addSpacing(24);
    // The same test the constructor used to skip the fetch, so the heading tells whether the
    // metrics came with the request or from the network.
    const bool local = m_request.localMetrics && !m_request.localMetrics->isEmpty();
    auto *heading = sectionLabel(local ? QStringLiteral("Public Metrics") : QStringLiteral("Performance"));
    heading->setObjectName(QStringLiteral("insightsHeading"));
    m_below->addWidget(heading);
    m_below->addSpacing(12);
    const QList<QPair<QString, qint64>> metrics = postinsights::parse(m_request.platform, m_insights);
    if (metrics.isEmpty()) {
        auto *none = kit::text(
            TextRole::BodyMedium, QStringLiteral("No insights data available"), [] { return AppTheme::txtTertiary(); },
            300);
        none->setObjectName(QStringLiteral("insightsNone"));
        m_below->addWidget(none);
        return;
    }
    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("insightsGrid"));
    auto *flow = new FlowLayout(grid, 12, 12);
    QList<QWidget *> tiles;
    int tallest = 0;
    for (const auto &[label, count] : metrics) {
        // The unit depends on the label's exact text, so renaming "Avg Watch Time" in the label
        // table would lose the "s" unless it is changed here too.
        const QString value
            = formatCount(count) + (label == QLatin1String("Avg Watch Time") ? QStringLiteral("s") : QString());
        auto *box = new TileBox(tile(label, value, std::nullopt, QStringLiteral("insight:") + label));
        // A two-line label ("Avg Watch Time") takes its height; every tile takes the tallest's.
        const int height = box->hasHeightForWidth() ? box->heightForWidth(100) : 0;
        tallest = std::max({ tallest, height, box->sizeHint().height() });
        tiles.append(box);
    }
    // A second pass is needed because the common height is known only after every tile has been
    // measured. The width of 100 must equal the one given to heightForWidth() above, or captions
    // could wrap differently from what was measured.
    for (QWidget *box : tiles) {
        box->setFixedSize(100, tallest);
        flow->addWidget(box);
    }
    m_below->addWidget(grid);
}
