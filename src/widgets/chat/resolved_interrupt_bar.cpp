/*
 * Turns the metadata of a resolved interrupt into display text and paints it as a title row that
 * unfolds. The free functions read a message and return plain values: a word with a colour, a
 * date, an answer line, entity rows. The row calls them while laying out and keeps positioned
 * lines, and painting, hit testing and clicking read those lines, so a layout must come first.
 * Each line that belongs to an entity holds an index into the stored detail, so the two must be
 * rebuilt together. Studio links that are being opened are held in one process-wide set of keys,
 * which painting, clicking and the opening coroutine all consult.
 */
#include "widgets/chat/resolved_interrupt_bar.h"

#include "models/chat_substrate_contract/question_card.h"
#include "models/chat_substrate_contract/strategy_draft.h"
#include "services/navigator.h"
#include "services/work/projects_service.h"
#include "theme/app_theme.h"
#include "utils/detached_task.h"
#include "utils/iso8601.h"
#include "widgets/chat/chat_style.h"
#include "widgets/chat/message_row_state_store.h"

#include <QDebug>
#include <QJsonArray>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QUrl>

namespace {

constexpr qreal kTitleRowHeight = 32;
constexpr qreal kPadding = 2;
constexpr QRgb kGreen = 0xFF4CAF50;
constexpr QRgb kRed = 0xFFF44336;
constexpr QRgb kOrange = 0xFFFF9800;
constexpr QRgb kLinkColor = 0xFF6A3D94;

// A message without metadata reads as an empty object, so a lookup on it gives an undefined value
// and callers need no check of their own.
QJsonObject metaOf(const Message &message)
{
    return message.metadata.value_or(QJsonObject());
}

// Nothing comes back for a missing key or a value that is no string. An empty string still counts
// as present, so callers that mind must test for it.
std::optional<QString> metaText(const Message &message, const char *key)
{
    const QJsonValue value = metaOf(message).value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// A value that is no array gives an empty list, and entries that are not strings are dropped.
// Positions in the result therefore count the strings alone: ["a", 7, "b"] gives "a" at 0 and "b"
// at 1.
QStringList textEntries(const QJsonValue &value)
{
    QStringList texts;
    for (const QJsonValue &entry : value.toArray())
        if (entry.isString())
            texts.append(entry.toString());
    return texts;
}

// A function-local static, built on first use and shared by all rows. A row that is rebuilt while
// its link opens still finds the key here, which a member of the row could not offer. There is no
// lock, so use it from one thread.
QSet<QString> &openingLinks()
{
    static QSet<QString> links;
    return links;
}

// Percent-encoding leaves dots as they are, so "." and ".." would reach the route as path steps
// and must be turned away before encoding.
bool usableSegment(const QString &id)
{
    return !id.isEmpty() && id != QStringLiteral(".") && id != QStringLiteral("..");
}

} // namespace

// An unset kind and a value that matches no case both end as a plain "Resolved". The switch has no
// default, which lets a compiler warn when the enum gains a value that has no word here.
ResolutionWord resolutionWord(std::optional<ChatInterruptResolutionKind> kind)
{
    using K = ChatInterruptResolutionKind;
    const QString check = QStringLiteral("✅");
    const QString clock = QStringLiteral("⏰");
    // U+FE0F after the pencil asks for its emoji form; without it a font may draw the plain text
    // glyph.
    const QString pencil = QStringLiteral("\u270F\uFE0F");
    if (!kind)
        return { check, QStringLiteral("Resolved"), std::nullopt };
    switch (*kind) {
    case K::answered:
        return { check, QStringLiteral("Answered"), kGreen };
    case K::skipped:
        return { QStringLiteral("\u23ED"), QStringLiteral("Skipped"), std::nullopt };
    case K::approved:
        return { check, QStringLiteral("Approved"), kGreen };
    case K::declined:
        return { QStringLiteral("❌"), QStringLiteral("Declined"), kRed };
    case K::refined:
        return { pencil, QStringLiteral("Refined"), std::nullopt };
    case K::finalized:
        return { check, QStringLiteral("Finalized"), kGreen };
    case K::refining:
        return { pencil, QStringLiteral("Refining"), kOrange };
    case K::expired:
        return { clock, QStringLiteral("Expired"), std::nullopt };
    case K::superseded:
        return { clock, QStringLiteral("Overridden"), std::nullopt };
    case K::blocked:
        return { QStringLiteral("🚫"), QStringLiteral("Blocked"), std::nullopt };
    }
    return { check, QStringLiteral("Resolved"), std::nullopt };
}

// Text that does not parse gives an empty string, not the text itself, so a caller that adds the
// result as a line gets a blank one.
QString formatResolvedDate(const QString &text)
{
    const std::optional<QDateTime> parsed = parseIso8601(text);
    if (!parsed || !parsed->isValid())
        return {};
    static const char *const months[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    // Converted before any field is read, because the zone can move the day as well as the hour:
    // 23:30 UTC on the 5th is 01:30 on the 6th at UTC+2.
    const QDateTime local = parsed->toLocalTime();
    const int hour = local.time().hour();
    // Hours 0 and 12 both leave remainder 0 and must read as 12: 0 gives 12 AM, 12 gives 12 PM, 15
    // gives 3 PM.
    const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1 %2 %3 at %4:%5 %6")
        .arg(local.date().day())
        .arg(QLatin1String(months[local.date().month() - 1]))
        .arg(local.date().year())
        .arg(hour12)
        .arg(local.time().minute(), 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

// Needs a known payload kind, a known resolution and an answer that is an object; otherwise there
// is no line. Question cards and strategy drafts have their own branches, and any other pairing
// falls through to the empty result.
std::optional<QString> resolvedAnswerLine(const Message &message)
{
    const QJsonObject meta = metaOf(message);
    const std::optional<ChatPayloadKind> kind = chatPayloadKindFromWire(metaText(message, "payloadKind"));
    const std::optional<ChatInterruptResolutionKind> resolution
        = chatInterruptResolutionKindFromWire(metaText(message, "resolutionKind"));
    const QJsonValue answer = meta.value(QLatin1String(chat_metadata_keys::resolutionPayload));
    if (!kind || !resolution || !answer.isObject())
        return std::nullopt;
    // The fromJson calls may throw on a payload of the wrong shape. The outer catch logs that and
    // lets the function end without a line, so the rest of the bar still lays out.
    try {
        if (*kind == ChatPayloadKind::questionCardV1 && *resolution == ChatInterruptResolutionKind::answered) {
            const QuestionCardResolutionPayload payload = QuestionCardResolutionPayload::fromJson(answer.toObject());
            std::optional<QuestionCardPayloadV1> question;
            const QJsonValue questionJson = meta.value(QLatin1String(chat_metadata_keys::payload));
            if (questionJson.isObject()) {
                // The question serves just to turn values into labels, so a failure to read it is
                // caught here and does not cost the answer line.
                try {
                    question = QuestionCardPayloadV1::fromJson(questionJson.toObject());
                } catch (const std::exception &) {
                    question.reset(); // values stay as they are
                }
            }
            QStringList parts;
            if (!payload.selectedValues.isEmpty()) {
                QStringList labels;
                // Each value keeps its place and falls back to itself when no option matches. With
                // an option a labelled "Alpha", the values a and b give "Alpha • b".
                for (const QString &value : payload.selectedValues) {
                    QString label = value;
                    if (question)
                        for (const QuestionCardOption &option : question->options)
                            if (option.value == value) {
                                label = option.label;
                                break;
                            }
                    labels.append(label);
                }
                parts.append(labels.join(QStringLiteral(" • ")));
            }
            if (payload.freeText && !payload.freeText->trimmed().isEmpty())
                parts.append(QLatin1Char('"') + payload.freeText->trimmed() + QLatin1Char('"'));
            // Tests whether the field is present, not whether it is true: an explicit false still
            // adds a part, "Declined".
            if (payload.confirmed)
                parts.append(*payload.confirmed ? QStringLiteral("Confirmed") : QStringLiteral("Declined"));
            if (parts.isEmpty())
                return std::nullopt;
            // With all three parts the line reads: Alpha • b — "after lunch" — Confirmed. A part
            // that is missing leaves no stray separator, since it was never appended.
            return parts.join(QStringLiteral(" — "));
        }
        if (isStrategyDraft(*kind) && *resolution == ChatInterruptResolutionKind::refining) {
            const StrategyDraftResolutionPayload payload = StrategyDraftResolutionPayload::fromJson(answer.toObject());
            if (payload.refinementNote && !payload.refinementNote->trimmed().isEmpty())
                return QLatin1Char('"') + payload.refinementNote->trimmed() + QLatin1Char('"');
        }
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[ResolvedInterruptBar] unreadable resolution of %1: %2")
                                  .arg(message.id, QString::fromUtf8(error.what()));
    }
    return std::nullopt;
}

// The payload kind picks one shape, and each name becomes a row of that shape. Rows follow the
// names, not the ids: ids without names give the gap and no rows.
ResolvedEntityDetail resolvedEntityDetail(const Message &message)
{
    const std::optional<ChatPayloadKind> kind = chatPayloadKindFromWire(metaText(message, "payloadKind"));
    if (!kind)
        return {};
    const QJsonObject meta = metaOf(message);
    const QStringList ids = textEntries(meta.value(QStringLiteral("resolvedEntityIds")));
    const QStringList names = textEntries(meta.value(QStringLiteral("resolvedEntityNames")));
    if (ids.isEmpty() && names.isEmpty())
        return {};
    using K = ChatPayloadKind;
    struct Shape
    {
        QString linkLabel;
        QString route;
        QString tag;
        bool studio = false;
        bool updated = false;
    };
    // Stays unset for kinds that have no case below, which then return an empty detail without a
    // gap.
    std::optional<Shape> shape;
    switch (*kind) {
    case K::goalProposalV1:
        shape = Shape { QStringLiteral("Open in Goals"), QStringLiteral("/goals") };
        break;
    case K::mandateProposalV1:
        shape = Shape { QStringLiteral("Open in Decisions"), QStringLiteral("/decisions") };
        break;
    case K::inputStreamProposalV1:
        shape = Shape { QStringLiteral("Open in Sources"), QStringLiteral("/input-streams") };
        break;
    case K::widgetProposalV1:
        shape = Shape { {}, {}, QStringLiteral("Pinned") };
        break;
    case K::subjectProposalV1:
        shape = Shape { {}, {}, QStringLiteral("Watching") };
        break;
    case K::playbookProposalV1:
        shape = Shape { QStringLiteral("Open in Playbooks"), QStringLiteral("/profile/playbooks") };
        break;
    case K::subjectCreatePrerequisiteV1:
        shape = Shape { {}, {}, QStringLiteral("Created") };
        break;
    case K::sourceAdapterPrerequisiteV1:
    case K::connectionPrerequisiteV1:
        shape = Shape { {}, {}, QStringLiteral("Connected") };
        break;
    case K::routineProposalV1:
        shape = Shape { {}, {}, QStringLiteral("Scheduled") };
        break;
    case K::sequenceProposalV1:
        shape = Shape { {}, {}, QStringLiteral("Set up") };
        break;
    case K::projectProposalV1:
        shape = Shape { QStringLiteral("Open in Projects"), QStringLiteral("/projects") };
        break;
    case K::storyProjectProposalV1:
        // The fields are positional: the fourth is studio, the fifth updated. A studio row has a
        // link label but no route, because its route is known only once the project has been read.
        shape = Shape { QStringLiteral("Open studio"), {}, {}, true };
        break;
    case K::manuscriptEditProposalV1:
        shape = Shape { {}, {}, {}, false, true };
        break;
    default:
        break;
    }
    if (!shape)
        return {};
    ResolvedEntityDetail detail;
    detail.gap = true;
    for (int i = 0; i < names.size(); ++i) {
        ResolvedEntityRow row;
        row.text = shape->updated ? QStringLiteral("Updated \"%1\"").arg(names[i]) : names[i];
        row.linkLabel = shape->linkLabel;
        row.route = shape->route;
        row.tag = shape->tag;
        row.studio = shape->studio;
        // Ids pair with names by position, and only for studio rows. For names A and B with the
        // single id p1, A gets p1 and B gets none; openStudioLink then sends B to the projects
        // page.
        if (shape->studio && i < ids.size())
            row.projectId = ids[i];
        detail.rows.append(row);
    }
    return detail;
}

QString studioRouteFor(const std::optional<Project> &project)
{
    // The order matters: the later tests look into the project, so an empty optional has to stop
    // the chain first.
    if (!project || !project->hasManuscript || !project->manuscriptFileUploadId)
        return QStringLiteral("/projects");
    const QString id = *project->manuscriptFileUploadId;
    // The id becomes one path segment; anything that would change the
    // route's shape goes to the projects page instead.
    if (!usableSegment(id) || id.contains(QLatin1Char('/')) || id.contains(QLatin1Char('?'))
        || id.contains(QLatin1Char('#')) || id.contains(QLatin1Char('\\')))
        return QStringLiteral("/projects");
    // Encoding covers what remains, such as spaces: an id "a b" becomes
    // /documents/manuscript/a%20b/editor.
    return QStringLiteral("/documents/manuscript/%1/editor").arg(QString::fromUtf8(QUrl::toPercentEncoding(id)));
}

bool isStudioLinkOpening(const QString &key)
{
    return openingLinks().contains(key);
}

// key and projectId are taken by value, so the coroutine owns them while it is suspended and does
// not depend on the row or the detail they came from.
QCoro::Task<void> openStudioLink(DioClient *http, Navigator *navigator, QString key, std::optional<QString> projectId)
{
    // Without an id there is nothing to read, so this goes straight to the list and never marks
    // the key as opening.
    if (!projectId || projectId->isEmpty()) {
        if (navigator)
            navigator->go(QStringLiteral("/projects"));
        co_return;
    }
    if (openingLinks().contains(key))
        co_return;
    // Marked before the first suspension, so a second call with the same key that arrives during
    // the read returns at the test above.
    openingLinks().insert(key);
    std::optional<Project> project;
    // A missing client counts as a failed read, which sends the link to the projects list without
    // a request.
    bool failed = !http;
    try {
        if (http) {
            // The service is a local of the block that awaits, so it lives in the coroutine's
            // frame until the read has finished.
            ProjectsService projects(*http);
            QCoro::Task<std::optional<Project>> fetching = projects.getProject(*projectId);
            project = co_await std::move(fetching);
        }
    } catch (const std::exception &error) {
        failed = true;
        qDebug().noquote() << QStringLiteral("[ResolvedInterruptBar] project %1 could not be read: %2")
                                  .arg(*projectId, QString::fromUtf8(error.what()));
    }
    // Stands after the try block so that the key is released when the read threw a std::exception
    // as well as when it succeeded. A key left in the set would keep the link drawn as opening and
    // deaf to taps.
    openingLinks().remove(key);
    if (!navigator)
        co_return;
    const QString route = failed ? QStringLiteral("/projects") : studioRouteFor(project);
    // Any other route comes from studioRouteFor having seen a project, which is what makes reading
    // project->id below valid. Changing the fallback route in one place would break that link.
    if (route == QStringLiteral("/projects"))
        navigator->go(route);
    else
        navigator->push(route, QVariantMap { { QStringLiteral("projectId"), project->id } });
}

// ---- the row ----

ResolvedInterruptBarRow::ResolvedInterruptBarRow(
    Message message, QString interruptStatus, MessageRowEnvironment environment)
    : MessageRow(std::move(message), environment)
    , m_status(std::move(interruptStatus))
    , m_word(resolutionWord(chatInterruptResolutionKindFromWire(metaText(this->message(), "resolutionKind"))))
{ }

// Also the stem of the studio link keys, which add the entity's index: for a message id abc the
// first row's key is "resolved:abc0".
QString ResolvedInterruptBarRow::expandedKey(const Message &message)
{
    return QStringLiteral("resolved:") + message.id;
}

// Without a row-state store the bar counts as collapsed.
bool ResolvedInterruptBarRow::isExpanded() const
{
    return environment().state && environment().state->isExpanded(expandedKey(message()));
}

// 32 + 2 * 2 = 36, the same height doLayout returns for a collapsed bar. Keep the two in step, or
// the row changes height once it is laid out.
qreal ResolvedInterruptBarRow::estimatedHeight(qreal) const
{
    // Collapsed is the usual case; an expanded bar is laid out anyway.
    return kTitleRowHeight + 2 * kPadding;
}

// Rebuilds the lines from nothing and returns the row's full height. The title rectangle is set
// before the early return, since painting and clicking need it in a collapsed bar too. In that
// case the stored detail is left as it was, but no line remains that could index it.
qreal ResolvedInterruptBarRow::doLayout(qreal width)
{
    m_lines.clear();
    m_titleRect = QRectF(0, kPadding, width, kTitleRowHeight);
    qreal y = kPadding + kTitleRowHeight;
    if (!isExpanded())
        return y + kPadding;
    const qreal left = 48;
    // The text keeps 48 px on the left and 12 on the right: a width of 400 leaves 340. The floor
    // of 40 keeps the layout width positive in a very narrow view.
    const qreal inner = qMax<qreal>(40, width - left - 12);
    const QColor titleColor = m_word.color ? QColor::fromRgba(*m_word.color) : AppTheme::txtSecondary();
    // Moves y down by the space above, lays the text out, appends it and moves y past it. The
    // returned reference points into m_lines, so it holds only until the next append.
    auto add = [&](PaintedText text, const QColor &color, qreal above, qreal x = 48, qreal w = -1) -> Line & {
        y += above;
        text.layout(w < 0 ? inner : w);
        Line line { std::move(text), QPointF(x, y), color };
        y += line.text.height();
        m_lines.append(std::move(line));
        return m_lines.last();
    };
    const QColor faded = AppTheme::withOpacity(titleColor, titleColor.alphaF() * 0.85);
    // An expired interrupt has one fixed line in place of who resolved it and when.
    if (m_status == QStringLiteral("EXPIRED")) {
        add(PaintedText(QStringLiteral("Action expired (no response)"), chat_style::font(12)), faded, 0);
    } else {
        if (const std::optional<QString> by = metaText(message(), "resolvedBy"))
            add(PaintedText(m_word.title + QStringLiteral(" by ") + *by, chat_style::font(12)), faded, 0);
        if (const std::optional<QString> at = metaText(message(), "resolvedAt"))
            add(PaintedText(formatResolvedDate(*at), chat_style::font(11)), AppTheme::txtTertiary(), 2);
    }
    m_answer = resolvedAnswerLine(message());
    if (m_answer)
        add(PaintedText(*m_answer, chat_style::font(12, 400, 0, true)), AppTheme::txtSecondary(), 4);
    m_detail = resolvedEntityDetail(message());
    if (m_detail.gap)
        y += 6;
    for (int i = 0; i < m_detail.rows.size(); ++i) {
        const ResolvedEntityRow &row = m_detail.rows[i];
        const QFont trailingFont = chat_style::font(11, 500, 0, row.linkLabel.isEmpty() && !row.tag.isEmpty());
        // A link label wins over a tag. Rows with neither have no trailing text and get no second
        // line entry.
        const QString trailing = !row.linkLabel.isEmpty() ? row.linkLabel + QStringLiteral(" ↗") : row.tag;
        const qreal trailingWidth = trailing.isEmpty() ? 0 : QFontMetricsF(trailingFont).horizontalAdvance(trailing);
        // The name gets its own width plus 1, but no more than leaves room for the trailing text
        // and an 8 px gap, and never under 20. With 340 to share and a trailing text of 90, a long
        // name is held to 242.
        Line &text = add(PaintedText(row.text, chat_style::font(12, 500), 1), AppTheme::txtPrimary(), 4, left,
            qMax<qreal>(20,
                qMin(inner - trailingWidth - 8,
                    QFontMetricsF(chat_style::font(12, 500)).horizontalAdvance(row.text) + 1)));
        text.entity = i;
        if (!trailing.isEmpty()) {
            // Placed after the name's measured width, not at the right edge, so the link follows a
            // short name directly.
            const qreal x = left + text.text.naturalWidth() + 8;
            Line tail { PaintedText(trailing, trailingFont, 1), QPointF(x, text.origin.y()),
                row.linkLabel.isEmpty() ? AppTheme::txtTertiary() : QColor::fromRgba(kLinkColor) };
            tail.text.layout(trailingWidth + 2);
            // Tags keep the null rectangle, which contains no point, so they cannot be tapped.
            if (!row.linkLabel.isEmpty())
                tail.linkRect = QRectF(tail.origin, QSizeF(trailingWidth + 2, tail.text.height()));
            tail.entity = i;
            // The append may move the list's storage, so the reference to the name's line must not
            // be used after this.
            m_lines.append(std::move(tail));
        }
    }
    const QString content = message().content;
    // Content that starts with the alarm clock is left out, as is empty content.
    if (!content.isEmpty() && !content.startsWith(QStringLiteral("⏰"))) {
        // Shifted right by 12 and narrowed by 12, so the right edge stays in line with the other
        // texts. Paint draws the rule 12 px left of this origin, in the space freed here.
        Line &block
            = add(PaintedText(content, chat_style::font(11), 5), AppTheme::txtTertiary(), 6, left + 12, inner - 12);
        block.rule = true;
    }
    return y + 8 + kPadding;
}

void ResolvedInterruptBarRow::paint(QPainter &painter, const QRectF &) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor titleColor = m_word.color ? QColor::fromRgba(*m_word.color) : AppTheme::txtSecondary();
    const QFont emojiFont = chat_style::font(14);
    const QFont titleFont = chat_style::font(12, 500);
    const qreal midY = m_titleRect.center().y();
    painter.setFont(emojiFont);
    painter.setPen(titleColor);
    // The emoji takes x from 12 to 34 and the title starts at 38. Taking 80 off the title's width
    // ends it 42 px before the right edge, clear of the chevron, which spans 24 to 16 px from it.
    const QRectF emojiRect(12, m_titleRect.top(), 22, m_titleRect.height());
    painter.drawText(emojiRect, Qt::AlignVCenter | Qt::AlignLeft, m_word.emoji);
    painter.setFont(titleFont);
    painter.drawText(QRectF(38, m_titleRect.top(), m_titleRect.width() - 80, m_titleRect.height()),
        Qt::AlignVCenter | Qt::AlignLeft, m_word.title);
    // The expand indicator: a chevron that points down when collapsed.
    const bool expanded = isExpanded();
    const QPointF c(m_titleRect.right() - 20, midY);
    QPainterPath chevron;
    // y grows downwards, so for an expanded bar the ends at +2 and the middle at -2 make the
    // chevron point up.
    chevron.moveTo(c + QPointF(-4, expanded ? 2 : -2));
    chevron.lineTo(c + QPointF(0, expanded ? -2 : 2));
    chevron.lineTo(c + QPointF(4, expanded ? 2 : -2));
    painter.setPen(QPen(AppTheme::txtTertiary(), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(chevron);
    for (const Line &line : m_lines) {
        if (line.rule) {
            painter.fillRect(QRectF(line.origin.x() - 12, line.origin.y(), 2, line.text.height()),
                AppTheme::withOpacity(AppTheme::txtTertiary(), 0.40));
        }
        const ResolvedEntityRow *entity = line.entity >= 0 ? &m_detail.rows[line.entity] : nullptr;
        // While a studio link opens, an arc stands in for the link text. The name's line has the
        // same entity index but a null linkRect, so it is still drawn.
        if (entity && entity->studio && !line.linkRect.isNull()
            && isStudioLinkOpening(expandedKey(message()) + QString::number(line.entity))) {
            painter.setPen(QPen(AppTheme::accent(), 1.5));
            // drawArc takes sixteenths of a degree, so 270 * 16 is three quarters of a circle.
            painter.drawArc(QRectF(line.origin + QPointF(0, 2), QSizeF(11, 11)), 0, 270 * 16);
            continue;
        }
        line.text.draw(painter, line.origin, line.color);
    }
    painter.restore();
}

// A collapsed bar holds no lines, so there the title row is the one target.
bool ResolvedInterruptBarRow::isClickableAt(const QPointF &pos) const
{
    if (m_titleRect.contains(pos))
        return true;
    for (const Line &line : m_lines)
        if (line.linkRect.contains(pos))
            return true;
    return false;
}

// Returns true when the bar toggled or a studio link was started, both of which change how the row
// looks. Plain navigation returns false, as the row stays the same.
bool ResolvedInterruptBarRow::click(const QPointF &pos)
{
    if (m_titleRect.contains(pos)) {
        if (!environment().state)
            return false;
        environment().state->toggleExpanded(expandedKey(message()));
        // The body's lines are made during layout, so the flag alone would change the chevron but
        // not the content.
        invalidateLayout();
        return true;
    }
    for (const Line &line : m_lines) {
        if (!line.linkRect.contains(pos) || line.entity < 0)
            continue;
        const ResolvedEntityRow &row = m_detail.rows[line.entity];
        if (row.studio) {
            // Must be built exactly as in paint, or the arc would not appear for the link that was
            // tapped.
            const QString key = expandedKey(message()) + QString::number(line.entity);
            if (isStudioLinkOpening(key))
                return false;
            // Runs detached, so the click returns without waiting for the project to be read.
            detachTask(openStudioLink(environment().http, environment().navigator, key, row.projectId), nullptr,
                "open studio");
            return true;
        }
        if (Navigator *navigator = environment().navigator)
            navigator->go(row.route);
        return false;
    }
    return false;
}
