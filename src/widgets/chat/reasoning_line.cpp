#include "widgets/chat/reasoning_line.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/sliced_box.h"
#include "widgets/chat/chat_style.h"
#include "widgets/chat/message_row_state_store.h"

#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <algorithm>

using namespace reasoning_display;

namespace {

constexpr qreal kCapsulePadX = 12;
constexpr qreal kCapsulePadY = 8;
constexpr qreal kChevronPx = 14;
constexpr qreal kIconCell = 16;
constexpr qreal kIconGap = 8;
constexpr qreal kChildIndent = kIconCell + kIconGap;
constexpr qreal kMarkPx = 11;
constexpr char32_t kChevronUp = 0xE070;
constexpr char32_t kChevronDown = 0xE06D;
constexpr char32_t kCheck = 0xE06C;
constexpr char32_t kCross = 0xE1B2;

char32_t reasoningIconFor(const std::optional<QString> &key)
{
    static const QHash<QString, char32_t> icons = {
        { QStringLiteral("thinking"), 0xE412 },
        { QStringLiteral("calendar"), 0xE063 },
        { QStringLiteral("search"), 0xE151 },
        { QStringLiteral("analytics"), 0xE2A3 },
        { QStringLiteral("social"), 0xE0EF },
        { QStringLiteral("task"), 0xE4C3 },
        { QStringLiteral("profile"), 0xE461 },
        { QStringLiteral("contact"), 0xE116 },
        { QStringLiteral("team"), 0xE1A4 },
        { QStringLiteral("news"), 0xE348 },
        { QStringLiteral("post"), 0xE152 },
        { QStringLiteral("settings"), 0xE154 },
    };
    return icons.value(key.value_or(QString()), 0xE154);
}

QString stepMark(const std::optional<QString> &status)
{
    if (!status || *status == QLatin1String("executing"))
        return QStringLiteral("busy");
    return *status == QLatin1String("error") ? QStringLiteral("error") : QStringLiteral("ok");
}

QString sourceMark(const QJsonObject &source)
{
    static const QStringList inProgress { QStringLiteral("fetching"), QStringLiteral("querying"),
        QStringLiteral("planning"), QStringLiteral("sending"), QStringLiteral("analyzing") };
    const QString state = source.value(QStringLiteral("state")).toString(QStringLiteral("fetching"));
    if (inProgress.contains(state))
        return QStringLiteral("busy");
    return state == QLatin1String("failed") ? QStringLiteral("error") : QStringLiteral("ok");
}

QFont monospaceFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(11);
    return font;
}

QColor muted(qreal alpha = 1)
{
    return AppTheme::withOpacity(AppTheme::warmTextMutedClr(), alpha);
}

// Where a settled box was live when its row was last built: leaving the
// live state folds it.
QString liveKey(const QString &messageId)
{
    return QStringLiteral("reasoning-live:") + messageId;
}

// The reasoning line's capsule, blitted from a copy per look (see
// SlicedBox): drawn in place its antialiased edges are enough spans for
// the raster engine to hand the fill to its helper threads.
void paintCapsule(QPainter &painter, const QRectF &capsule)
{
    constexpr qreal kRadius = 8;
    constexpr qreal kPen = 0.5;
    const QColor border = AppTheme::warmBorderSubtleClr();
    const QColor fill = AppTheme::withOpacity(AppTheme::warmSurfaceMutedClr(), 0.5);
    SlicedBox::Look look;
    look.key = QStringLiteral("reasoningCapsule:%1:%2").arg(border.rgba(), 0, 16).arg(fill.rgba(), 0, 16);
    look.corner = kRadius + 1;
    look.outset = QMarginsF(1, 1, 1, 1);
    SlicedBox::paint(painter, capsule, look, [&](QPainter &p, const QRectF &box) {
        p.setPen(QPen(border, kPen));
        p.setBrush(fill);
        p.drawRoundedRect(box.adjusted(0.25, 0.25, -0.25, -0.25), kRadius, kRadius);
    });
}

} // namespace

QString reasoningLineText(const Message &message, bool live, const std::optional<QString> &statusMessage)
{
    if (live)
        return reasoning_display::liveCapsuleText(message.thinkingRounds(), statusMessage);
    return reasoning_display::composeSettledLine(
        message.thinkingRounds(), int(message.toolProgressSources().size()), message.thinkingDurationLabel());
}

QString PaintedReasoning::boxKey(const QString &messageId)
{
    return QStringLiteral("reasoning:") + messageId;
}

PaintedReasoning::PaintedReasoning(
    const Message &message, bool live, const std::optional<QString> &statusMessage, MessageRowStateStore *state)
    : m_messageId(message.id)
    , m_live(live)
    , m_state(state)
    , m_summary(reasoningLineText(message, live, statusMessage), chat_style::font(13, 500, -0.1), 1, 1.35)
    , m_entries(buildTimelineEntries(message.thinkingRounds()))
    , m_minimal(m_entries.isEmpty() && statusMessage && !statusMessage->isEmpty())
{
    if (!m_state)
        return;
    if (live) {
        m_state->setExpanded(liveKey(m_messageId), true);
    } else if (m_state->isExpanded(liveKey(m_messageId))) {
        m_state->setExpanded(liveKey(m_messageId), false);
        m_state->setExpanded(boxKey(m_messageId), false);
    }
}

bool PaintedReasoning::isOpen(const QString &key) const
{
    return m_state && m_state->isExpanded(key);
}

bool PaintedReasoning::isExpanded() const
{
    return hasTimeline() && isOpen(boxKey(m_messageId));
}

qreal PaintedReasoning::addLine(Line line, qreal left, qreal width, qreal y)
{
    const qreal textLeft = left + (line.icon ? kChildIndent : 0);
    const qreal trailing = (line.status.isEmpty() ? 0 : 6 + kMarkPx) + (line.chevron ? 4 + 12 : 0);
    const qreal h = line.text.layout(std::max<qreal>(20, width - (textLeft - left) - trailing));
    line.origin = QPointF(textLeft, y);
    line.hit = QRectF(left, y - 2, width, h + 4);
    m_lines.append(std::move(line));
    return h;
}

void PaintedReasoning::layoutDigest(const ThinkingStep &step, qreal left, qreal width, qreal &y)
{
    const qreal top = y + 6;
    qreal at = top + 8;
    const qreal inner = width - 16;
    bool any = false;
    const auto label = [&](const QString &text) {
        at += addLine({ PaintedText(text, chat_style::font(10, 600, 0.4), 1), {}, muted(0.7) }, left + 8, inner, at);
        at += 2;
    };
    const auto digest = [&](const QString &text) {
        at += addLine({ PaintedText(text, monospaceFont(), 6), {}, AppTheme::warmTextBodyClr() }, left + 8, inner, at);
        at += 4;
        any = true;
    };
    if (step.argsDigest && !step.argsDigest->isEmpty()) {
        label(QStringLiteral("Request"));
        digest(*step.argsDigest);
    }
    if (step.resultDigest && !step.resultDigest->isEmpty()) {
        label(QStringLiteral("Result"));
        digest(*step.resultDigest);
    }
    if (step.durationMs) {
        at += 2;
        at += addLine(
            { PaintedText(QStringLiteral("Took ") + formatDurationMs(*step.durationMs), chat_style::font(10.5), 1), {},
                muted(0.6) },
            left + 8, inner, at);
        any = true;
    }
    if (!step.progressSources.isEmpty())
        at += 4;
    for (const QJsonObject &source : step.progressSources) {
        QString text = source.value(QStringLiteral("label")).toString();
        const QString title = source.value(QStringLiteral("title")).toString();
        if (!title.isEmpty())
            text += QLatin1Char(' ') + title;
        const QString mark = sourceMark(source);
        Line line { PaintedText(text, monospaceFont(), 1), {},
            mark == QLatin1String("error") ? muted(0.6) : AppTheme::warmTextBodyClr() };
        line.status = mark;
        at += addLine(std::move(line), left + 8, inner, at) + 2;
        any = true;
    }
    if (!any)
        return;
    for (Line &line : m_lines) {
        if (line.origin.y() >= top) {
            line.panel = QRectF(left, top, width, at + 8 - top);
            break;
        }
    }
    y = at + 8;
}

void PaintedReasoning::layoutStep(const ThinkingStep &step, const QString &key, qreal left, qreal width, qreal &y)
{
    Line title { PaintedText(step.message, chat_style::font(12), 1, 1.4), {}, muted() };
    title.icon = reasoningIconFor(step.icon);
    title.iconPx = 13;
    title.iconColor = muted(0.45);
    title.status = stepMark(step.status);
    const bool toggles = hasDigest(step);
    if (toggles) {
        title.toggleKey = key;
        title.chevron = isOpen(key);
    }
    y += 2 + addLine(std::move(title), left, width, y + 2) + 2;
    if (toggles && isOpen(key))
        layoutDigest(step, left + kChildIndent, width - kChildIndent, y);
}

void PaintedReasoning::layoutEntry(const Entry &entry, bool last, qreal left, qreal width, qreal &y)
{
    const QString key = boxKey(m_messageId) + QLatin1Char('/') + entry.key;
    const qreal top = y;
    if (entry.kind == EntryKind::SoloStep) {
        layoutStep(entry.steps.constFirst(), key, left, width, y);
    } else {
        const bool reasoning = entry.kind == EntryKind::Reasoning;
        const bool inFlight = std::any_of(entry.steps.begin(), entry.steps.end(), isInFlight);
        const QString text = reasoning ? firstLine(entry.reasoning)
                                       : (inFlight ? liveBatchLabel(entry.steps) : settledBatchLabel(entry.steps));
        Line title { PaintedText(text, chat_style::font(12), 1, 1.4), {}, muted() };
        title.icon = reasoningIconFor(reasoning ? QStringLiteral("thinking") : QStringLiteral("settings"));
        title.iconColor = muted(0.45);
        title.status = !reasoning && inFlight ? QStringLiteral("busy") : QString();
        title.toggleKey = key;
        title.chevron = isOpen(key);
        y += 2 + addLine(std::move(title), left, width, y + 2) + 2;
        if (isOpen(key) && reasoning) {
            y += 6;
            const QFont font = m_live ? chat_style::font(12.5) : chat_style::font(12);
            y += addLine({ PaintedText(entry.reasoning, font, 0, 1.45), {}, muted() }, left + kChildIndent,
                width - kChildIndent, y);
        } else if (isOpen(key)) {
            y += 6;
            const QStringList keys = [&] {
                QStringList raw;
                for (const ThinkingStep &step : entry.steps)
                    raw.append(stepKey(step));
                return uniqueKeys(raw);
            }();
            for (int i = 0; i < entry.steps.size(); ++i)
                layoutStep(entry.steps.at(i), key + QStringLiteral("/child_") + keys.at(i), left + kChildIndent,
                    width - kChildIndent, y);
        }
    }
    if (!last)
        m_connectors.append(QLineF(left + kIconCell / 2, top + 2 + kIconCell, left + kIconCell / 2, y + 2));
}

qreal PaintedReasoning::layout(qreal width)
{
    m_lines.clear();
    m_connectors.clear();
    if (isEmpty())
        return 0;
    const qreal chevron = hasTimeline() ? 6 + kChevronPx : 0;
    const qreal textHeight = m_summary.layout(std::max<qreal>(20, width - 2 * kCapsulePadX - chevron));
    m_capsule = QRectF(0, 0, width, textHeight + 2 * kCapsulePadY);
    qreal y = m_capsule.bottom();
    if (isExpanded()) {
        y += 8;
        for (int i = 0; i < m_entries.size(); ++i)
            layoutEntry(m_entries.at(i), i + 1 == m_entries.size(), 0, width, y);
    }
    return y;
}

void PaintedReasoning::paint(QPainter &painter, const QPointF &origin) const
{
    if (isEmpty())
        return;
    painter.save();
    painter.translate(origin);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_minimal) {
        // Only a status to show: the bare line, no capsule.
        m_summary.draw(painter, QPointF(0, kCapsulePadY), AppTheme::warmTextMutedClr());
        painter.restore();
        return;
    }
    paintCapsule(painter, m_capsule);
    m_summary.draw(
        painter, QPointF(kCapsulePadX, kCapsulePadY), m_live ? AppTheme::warmTextMutedClr() : AppTheme::txtTertiary());
    if (hasTimeline()) {
        const QRectF chevron(m_capsule.right() - kCapsulePadX - kChevronPx, m_capsule.center().y() - kChevronPx / 2,
            kChevronPx, kChevronPx);
        Icon::paintGlyph(
            painter, isExpanded() ? kChevronUp : kChevronDown, AppTheme::warmTextMutedClr(), chevron, kChevronPx);
    }
    painter.setPen(QPen(AppTheme::withOpacity(AppTheme::warmBorderSubtleClr(), 0.5), 1));
    for (const QLineF &connector : m_connectors)
        painter.drawLine(connector);
    for (const Line &line : m_lines) {
        if (!line.panel.isNull()) {
            paintFilledRoundedRect(painter, line.panel, AppTheme::withOpacity(AppTheme::warmSurfaceMutedClr(), 0.6), 6);
        }
        const qreal midY = line.origin.y() + line.text.height() / 2;
        if (line.icon) {
            const QRectF cell(line.hit.left(), midY - kIconCell / 2, kIconCell, kIconCell);
            Icon::paintGlyph(painter, line.icon, line.iconColor, cell, line.iconPx);
        }
        line.text.draw(painter, line.origin, line.color);
        qreal x = line.origin.x() + std::min(line.text.naturalWidth(), line.hit.right() - line.origin.x()) + 6;
        if (line.status == QLatin1String("busy")) {
            painter.setPen(QPen(muted(0.5), 1.2));
            painter.setBrush(Qt::NoBrush);
            painter.drawArc(QRectF(x, midY - 5, 10, 10), 90 * 16, -270 * 16);
            x += 10 + 4;
        } else if (!line.status.isEmpty()) {
            const bool failed = line.status == QLatin1String("error");
            Icon::paintGlyph(painter, failed ? kCross : kCheck, failed ? muted(0.5) : muted(),
                QRectF(x, midY - kMarkPx / 2, kMarkPx, kMarkPx), kMarkPx);
            x += kMarkPx + 4;
        }
        if (line.chevron)
            Icon::paintGlyph(
                painter, *line.chevron ? kChevronUp : kChevronDown, muted(0.6), QRectF(x, midY - 6, 12, 12), 12);
    }
    painter.restore();
}

bool PaintedReasoning::isClickableAt(const QPointF &pos) const
{
    if (!m_state || isEmpty())
        return false;
    if (hasTimeline() && m_capsule.contains(pos))
        return true;
    return std::any_of(m_lines.begin(), m_lines.end(),
        [&](const Line &line) { return !line.toggleKey.isEmpty() && line.hit.contains(pos); });
}

bool PaintedReasoning::click(const QPointF &pos)
{
    if (!m_state || isEmpty())
        return false;
    if (hasTimeline() && m_capsule.contains(pos)) {
        m_state->toggleExpanded(boxKey(m_messageId));
        return true;
    }
    for (const Line &line : m_lines) {
        if (!line.toggleKey.isEmpty() && line.hit.contains(pos)) {
            m_state->toggleExpanded(line.toggleKey);
            return true;
        }
    }
    return false;
}

QStringList PaintedReasoning::timelineTexts() const
{
    QStringList texts;
    for (const Line &line : m_lines)
        texts.append(line.text.text());
    return texts;
}

QRectF PaintedReasoning::timelineTextRect(qsizetype index) const
{
    return index >= 0 && index < m_lines.size() ? m_lines.at(index).hit : QRectF();
}
