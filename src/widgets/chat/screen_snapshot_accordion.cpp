/*
 * Shows which screen a conversation began from, as a painted accordion whose title names the
 * source and the capture time and whose body lists the modules on that screen. The functions in
 * snapshot_view turn raw snapshot data into text and hold no layout knowledge. Laying out the body
 * turns that text into positioned lines of several kinds, and painting and hit testing go by those
 * kinds. A module with many entries also gets a toggle line, whose open state lives in the
 * row-state store under a key made from the module's index.
 */
#include "widgets/chat/screen_snapshot_accordion.h"

#include "models/dashboard/home_widget_preview_item.h"
#include "theme/app_theme.h"
#include "utils/iso8601.h"
#include "utils/json_reader.h"
#include "widgets/chat/chat_style.h"
#include "widgets/chat/message_row_state_store.h"

#include <QHash>
#include <QJsonArray>
#include <QPainter>

namespace {

const char *const kMonths[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

// Booleans and numbers need their own path because QJsonValue::toString() gives an empty string
// for anything that is not a string.
QString scalarText(const QJsonValue &value)
{
    if (value.isBool() || value.isDouble())
        return json::textForm(value);
    return value.toString();
}

} // namespace

namespace snapshot_view {

// Looks for an exact entry first, then derives a label from the name's ending. The table is needed
// wherever the wording departs from the rule: decisions.detail reads "this rule", where the
// derived label would be "this decision".
QString sourceLabel(const QString &source)
{
    static const QHash<QString, QString> table {
        { "dashboard", "dashboard snapshot" },
        { "tasks.list", "tasks snapshot" },
        { "goals.list", "goals snapshot" },
        { "decisions.list", "decisions snapshot" },
        { "subjects.list", "subjects snapshot" },
        { "input_streams.list", "sources snapshot" },
        { "inputStreams.list", "sources snapshot" },
        { "notes.list", "notes snapshot" },
        { "messaging.list", "messaging snapshot" },
        { "updates.list", "updates snapshot" },
        { "reviews.list", "reviews snapshot" },
        { "ads.list", "ads snapshot" },
        { "mentions.list", "mentions snapshot" },
        { "strategies.list", "strategies snapshot" },
        { "reports.list", "reports snapshot" },
        { "calendar.events", "calendar snapshot" },
        { "analytics.dashboard", "analytics snapshot" },
        { "audit.dashboard", "audit snapshot" },
        { "tasks.detail", "this task" },
        { "goals.detail", "this goal" },
        { "subjects.detail", "this subject" },
        { "decisions.detail", "this rule" },
        { "notes.detail", "this note" },
        { "strategies.detail", "this strategy" },
        { "reports.detail", "this report" },
        { "reviews.detail", "this review" },
        { "updates.detail", "this update" },
        { "digests.detail", "this digest" },
        { "contacts.detail", "this contact" },
        { "contact_lists.detail", "this contact list" },
        { "audit.detail", "this audit" },
        { "competitors.detail", "this competitor" },
        { "tracked_pages.detail", "this tracked page" },
        { "pending_actions.detail", "this approval" },
        { "broadcasts.detail", "this broadcast" },
        { "team.detail", "this team member" },
        { "restaurant_floor.detail", "this floor zone" },
        { "retail_floor.detail", "this floor zone" },
    };
    const auto it = table.constFind(source);
    if (it != table.constEnd())
        return *it;
    const QLatin1String detail(".detail");
    if (source.endsWith(detail)) {
        // Drops the ending and one final s, then turns underscores into spaces:
        // "price_lists.detail" becomes "this price list".
        QString stem = source.chopped(detail.size());
        if (stem.endsWith(QLatin1Char('s')))
            stem.chop(1);
        return QStringLiteral("this ") + stem.replace(QLatin1Char('_'), QLatin1Char(' '));
    }
    QString stem = source;
    // At most one ending is removed: "price_lists.list" becomes "price lists snapshot". A name
    // with none of these endings keeps all its words, so "city_map" gives "city map snapshot".
    for (const QLatin1String suffix : { QLatin1String(".list"), QLatin1String(".dashboard"), QLatin1String(".events") })
        if (stem.endsWith(suffix)) {
            stem.chop(suffix.size());
            break;
        }
    return stem.replace(QLatin1Char('_'), QLatin1Char(' ')) + QStringLiteral(" snapshot");
}

// Takes the current time as a parameter, so the result depends on nothing but its arguments and
// the local time zone. An empty capture time reads "just now", and text that does not parse is
// returned unchanged.
QString formatTimestamp(const QString &capturedAt, const QDateTime &now)
{
    if (capturedAt.isEmpty())
        return QStringLiteral("just now");
    const std::optional<QDateTime> parsed = parseIso8601(capturedAt);
    if (!parsed || !parsed->isValid())
        return capturedAt;
    const QDateTime local = parsed->toLocalTime();
    const QDateTime localNow = now.toLocalTime();
    const QString hhmm = local.time().toString(QStringLiteral("HH:mm"));
    // Compares calendar days in local time, not elapsed hours: ten minutes after a capture at
    // 23:55, the label no longer says today.
    if (local.date() == localNow.date())
        return QStringLiteral("today, ") + hhmm;
    if (local.date() == localNow.addSecs(-24 * 3600).date())
        return QStringLiteral("yesterday, ") + hhmm;
    // Older captures, and those dated after today, get day and month without a year, such as "05
    // Mar 14:07". The last arg call fills %2 and %3 together, after %1 has been replaced.
    return QStringLiteral("%1 %2 %3")
        .arg(local.date().day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(kMonths[local.date().month() - 1]), hhmm);
}

// Tries the envelope's preview items first. When they give no line at all, the envelope's own
// plain fields are listed instead; the two are never mixed.
QStringList previewItemTitles(const QJsonObject &envelope, const QStringList &order)
{
    QStringList lines;
    const QJsonValue items = envelope.value(QStringLiteral("previewItems"));
    if (items.isArray()) {
        for (const QJsonValue &element : items.toArray()) {
            if (!element.isObject())
                continue;
            // The try sits inside the loop, so an item that cannot be read is skipped and the
            // others are kept.
            try {
                const HomeWidgetPreviewItem item = HomeWidgetPreviewItem::fromJson(element.toObject());
                const QString title = item.title.trimmed();
                if (title.isEmpty())
                    continue;
                const QString subtitle = item.subtitle.value_or(QString()).trimmed();
                // A title "Rent" with the subtitle "due Friday" gives "Rent — due Friday"; a blank
                // subtitle leaves the title alone, without the dash.
                lines.append(subtitle.isEmpty() ? title : title + QStringLiteral(" — ") + subtitle);
            } catch (const std::exception &) {
                continue; // an item without a text id or title
            }
        }
        if (!lines.isEmpty())
            return lines;
    }
    // The reply's order where it is known; keys it did not name (an
    // envelope built here) follow in sorted order.
    QStringList keys;
    // Names that the envelope lacks and repeats are passed over. For an envelope with a, b and c
    // and the order c, x, c, this loop yields c, and the next one adds a and b.
    for (const QString &key : order)
        if (envelope.contains(key) && !keys.contains(key))
            keys.append(key);
    for (auto it = envelope.begin(); it != envelope.end(); ++it)
        if (!keys.contains(it.key()))
            keys.append(it.key());
    for (const QString &key : std::as_const(keys)) {
        const QJsonValue value = envelope.value(key);
        if (key == QLatin1String("id") || key == QLatin1String("previewItems"))
            continue;
        // Nested and empty values have no one-line text. Zero and false are neither, so they do
        // get a line.
        if (value.isNull() || value.isUndefined() || value.isArray() || value.isObject())
            continue;
        if (value.isString() && value.toString().trimmed().isEmpty())
            continue;
        // The first line is the bare value and later ones carry their key: name "Ada" and role
        // "Chef" give "Ada", then "role: Chef". The test is on the lines made so far, so a skipped
        // field does not use up the bare place.
        lines.append(lines.isEmpty() ? scalarText(value) : key + QStringLiteral(": ") + scalarText(value));
    }
    return lines;
}

// Splits a module's text into what shows at once and what waits behind the toggle. The summary
// does not count towards the three previews, so up to four lines show. Five previews give three
// shown and two more.
ModuleLines moduleLines(const ScreenSnapshotModule &module)
{
    ModuleLines result;
    if (module.summary && !module.summary->trimmed().isEmpty())
        result.shown.append(*module.summary);
    const QStringList previews = previewItemTitles(module.envelope, module.envelopeOrder);
    result.shown.append(previews.mid(0, 3));
    if (previews.size() > 3)
        result.more = previews.mid(3);
    return result;
}

// The leading spaces and dot set the count apart from the title, since it is drawn right where the
// title ends. One gives "1 item"; zero and the rest take the plural.
QString moduleCountText(qint64 itemCount)
{
    return QStringLiteral("  ·  %1 item%2").arg(itemCount).arg(itemCount == 1 ? QString() : QStringLiteral("s"));
}

} // namespace snapshot_view

// Layout reads the open state under this key and a click toggles it, so both must use the same
// module index.
QString ScreenSnapshotAccordion::moduleKey(int index)
{
    return QStringLiteral("snapshot-module:") + QString::number(index);
}

ScreenSnapshotAccordion::ScreenSnapshotAccordion(
    ScreenSnapshot snapshot, MessageRowEnvironment environment, QDateTime now)
    : PaintedAccordionRow(QStringLiteral("screen-snapshot"), QLatin1String(kExpandedKey), 26, environment)
    , m_snapshot(std::move(snapshot))
{
    // An invalid time stands for the present moment. The title is worded here, from that one
    // instant, so "today" means the day on which the row was built.
    const QDateTime at = now.isValid() ? now : QDateTime::currentDateTime();
    setTitle(QStringLiteral("Started from %1 at %2")
                 .arg(snapshot_view::sourceLabel(m_snapshot.source),
                     snapshot_view::formatTimestamp(m_snapshot.capturedAt, at)));
}

// Places the lines from top downwards and returns the y below the last one plus a margin of 10,
// both in the coordinates that the caller passed in.
qreal ScreenSnapshotAccordion::layoutBody(qreal top, qreal left, qreal inner)
{
    qreal y = top;
    // Places a line at the current y but does not move y; each caller does that, which lets a
    // title and its count share one y. The returned reference holds until the next call, because
    // an append may move the list's storage.
    auto add = [&](const QString &text, const QFont &font, Line::Kind kind, qreal x, qreal w, int module) -> Line & {
        Line line { PaintedText(text, font), QPointF(x, y), kind, module };
        line.text.layout(w);
        m_lines.append(std::move(line));
        return m_lines.last();
    };
    if (m_snapshot.modules.isEmpty()) {
        y += add(QStringLiteral("No widgets were on screen when this conversation started."), chat_style::font(13),
            Line::Kind::Empty, left, inner, -1)
                 .text.height();
    }
    for (int i = 0; i < m_snapshot.modules.size(); ++i) {
        const ScreenSnapshotModule &module = m_snapshot.modules[i];
        if (i > 0)
            y += 10;
        // Held to 70% of the width so that a long title leaves room for the count beside it.
        Line &title = add(module.title, chat_style::font(13, 700), Line::Kind::Title, left, inner * 0.7, i);
        // Both sizes are copied before the count is added, since that append can invalidate the
        // title reference.
        const qreal titleWidth = title.text.naturalWidth();
        const qreal titleHeight = title.text.height();
        // Starts at the title's measured width and gets what is left: with 300 in all and a title
        // of 120, the count has 180.
        Line &count = add(snapshot_view::moduleCountText(module.itemCount), chat_style::font(11), Line::Kind::Count,
            left + titleWidth, inner - titleWidth, i);
        // The count's font is smaller, so from the same top it would sit too high beside the
        // title.
        count.origin.ry() += 2;
        y += titleHeight + 4;
        const snapshot_view::ModuleLines lines = snapshot_view::moduleLines(module);
        for (const QString &text : lines.shown)
            y += add(text, chat_style::font(13), Line::Kind::Bullet, left + 14, inner - 14, i).text.height() + 2;
        if (!lines.more.isEmpty()) {
            // Without a store the module stays folded, and the toggle still tells how many lines
            // are held back.
            const bool open = environment().state && environment().state->isExpanded(moduleKey(i));
            Line &toggle = add(QStringLiteral("%1 %2 more").arg(open ? "Hide" : "Show").arg(lines.more.size()),
                chat_style::font(12, 500), Line::Kind::Toggle, left + 14, inner - 14, i);
            // The target is 16 px wider than the text, to its right. The rectangle is stored on
            // the line, where the hit tests find it.
            toggle.hit = QRectF(toggle.origin, QSizeF(toggle.text.naturalWidth() + 16, toggle.text.height()));
            y += toggle.text.height() + 2;
            // The remaining lines go below the toggle, so it keeps its place when it is opened or
            // closed.
            if (open)
                for (const QString &text : lines.more)
                    y += add(text, chat_style::font(13), Line::Kind::Bullet, left + 14, inner - 14, i).text.height()
                        + 2;
        }
    }
    return y + 10;
}

// Sets neither pen nor brush, so the outline takes whatever the caller has set on the painter.
void ScreenSnapshotAccordion::paintMark(QPainter &painter) const
{
    // A small screen.
    const QRectF screen(card().left() + kPad, header().center().y() - 6, 16, 11);
    painter.drawRoundedRect(screen, 2, 2);
    painter.drawLine(QPointF(screen.center().x() - 3, screen.bottom() + 2.5),
        QPointF(screen.center().x() + 3, screen.bottom() + 2.5));
}

void ScreenSnapshotAccordion::paintBody(QPainter &painter) const
{
    // Scales the alpha the theme colour already has, so a translucent text colour becomes fainter
    // still and is not reset to 85%.
    const QColor body = AppTheme::withOpacity(AppTheme::txtPrimary(), AppTheme::txtPrimary().alphaF() * 0.85);
    for (const Line &line : m_lines) {
        switch (line.kind) {
        case Line::Kind::Title:
            line.text.draw(painter, line.origin, AppTheme::txtPrimary());
            break;
        case Line::Kind::Count:
        case Line::Kind::Empty:
            line.text.draw(painter, line.origin, AppTheme::txtSecondary());
            break;
        case Line::Kind::Bullet:
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppTheme::txtSecondary());
            // The dot lies 8 px left of the text, inside the 14 px indent that layoutBody gives
            // bullets. Its height is measured from the top of the text, so in a wrapped entry it
            // marks the first line.
            painter.drawEllipse(QPointF(line.origin.x() - 8, line.origin.y() + 9), 2, 2);
            line.text.draw(painter, line.origin, body);
            break;
        case Line::Kind::Toggle:
            line.text.draw(painter, line.origin, AppTheme::txtSecondary());
            break;
        }
    }
}

// Makes the same test as clickBody, so what is shown as clickable is what a click acts on. Change
// both together.
bool ScreenSnapshotAccordion::isBodyClickableAt(const QPointF &pos) const
{
    for (const Line &line : m_lines)
        if (line.kind == Line::Kind::Toggle && line.hit.contains(pos))
            return true;
    return false;
}

// Returns true when a toggle was hit and false for a click elsewhere in the body.
bool ScreenSnapshotAccordion::clickBody(const QPointF &pos)
{
    for (const Line &line : m_lines)
        if (line.kind == Line::Kind::Toggle && line.hit.contains(pos)) {
            environment().state->toggleExpanded(moduleKey(line.module));
            return true;
        }
    return false;
}
