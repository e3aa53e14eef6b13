#include "widgets/chat/setup_session_context_accordion.h"

#include "theme/app_theme.h"
#include "widgets/chat/chat_style.h"
#include "widgets/chat/message_row_state_store.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kMargin = 12; // around the card in the transcript
constexpr qreal kHeaderHeight = 44;
constexpr qreal kLabelColumn = 110;
constexpr qreal kPad = 16;

Message placeholderMessage()
{
    Message m;
    m.id = QStringLiteral("setup-session-context");
    return m;
}
} // namespace

namespace setup_context {

QString originLabel(const std::optional<QString> &originHint)
{
    const QString hint = originHint.value_or(QString());
    if (hint == QLatin1String("new"))
        return QStringLiteral("New");
    if (hint == QLatin1String("restrategize"))
        return QStringLiteral("Restrategize");
    if (hint == QLatin1String("edit"))
        return QStringLiteral("Edit");
    if (hint == QLatin1String("dashboard-typed"))
        return QStringLiteral("From dashboard");
    return QStringLiteral("Setup");
}

QString title(const SetupSessionContext &context)
{
    // The model keeps optional texts only when they are not empty, so an
    // empty strategy name already reads as absent here.
    const QString name
        = (context.existingStrategyName ? *context.existingStrategyName : context.goalName.value_or(QString()))
              .trimmed();
    QString text = originLabel(context.originHint) + QStringLiteral(" · ") + context.kindLabel();
    if (!name.isEmpty())
        text += QStringLiteral(" · ") + name;
    return text;
}

QList<QPair<QString, QString>> rows(const SetupSessionContext &context)
{
    QList<QPair<QString, QString>> list { { QStringLiteral("Kind"), context.kindLabel() },
        { QStringLiteral("Origin"), originLabel(context.originHint) } };
    if (context.goalName && !context.goalName->isEmpty())
        list.append({ QStringLiteral("Goal"), *context.goalName });
    if (context.existingStrategyName && !context.existingStrategyName->isEmpty())
        list.append({ QStringLiteral("Existing strategy"), *context.existingStrategyName });
    return list;
}

} // namespace setup_context

SetupSessionContextAccordion::SetupSessionContextAccordion(
    SetupSessionContext context, MessageRowEnvironment environment)
    : MessageRow(placeholderMessage(), environment)
    , m_context(std::move(context))
    , m_title(setup_context::title(m_context), chat_style::font(13, 500), 1)
{ }

bool SetupSessionContextAccordion::isExpanded() const
{
    return environment().state && environment().state->isExpanded(QLatin1String(kExpandedKey));
}

qreal SetupSessionContextAccordion::estimatedHeight(qreal) const
{
    return kHeaderHeight + 2 * kMargin;
}

qreal SetupSessionContextAccordion::doLayout(qreal width)
{
    const qreal cardWidth = qMax<qreal>(120, width - 2 * kMargin);
    m_card = QRectF(kMargin, kMargin, cardWidth, kHeaderHeight);
    m_header = m_card;
    // The title takes one line between the icon and the indicator.
    m_title.layout(cardWidth - 2 * kPad - 24 - 24);
    m_rows.clear();
    if (!isExpanded())
        return m_card.bottom() + kMargin;
    qreal y = m_card.top() + kHeaderHeight + 1 + 10;
    for (const auto &[label, value] : setup_context::rows(m_context)) {
        Row row { PaintedText(label, chat_style::font(13)), PaintedText(value, chat_style::font(13)), y };
        const qreal h1 = row.label.layout(kLabelColumn - 8);
        const qreal h2 = row.value.layout(cardWidth - 2 * kPad - kLabelColumn);
        y += qMax(h1, h2) + 6;
        m_rows.append(std::move(row));
    }
    m_card.setBottom(y + 6);
    return m_card.bottom() + kMargin;
}

void SetupSessionContextAccordion::paint(QPainter &painter, const QRectF &) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::bdrLight(), 1));
    painter.setBrush(AppTheme::bgCard());
    painter.drawRoundedRect(m_card.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    // A small leading mark: a target of two rings.
    const QPointF icon(m_card.left() + kPad + 8, m_header.center().y());
    painter.setPen(QPen(AppTheme::txtSecondary(), 1.3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(icon, 7, 7);
    painter.drawEllipse(icon, 3, 3);
    m_title.draw(painter, QPointF(m_card.left() + kPad + 24, m_header.center().y() - m_title.height() / 2),
        AppTheme::txtPrimary());
    const bool expanded = isExpanded();
    const QPointF c(m_card.right() - kPad - 6, m_header.center().y());
    QPainterPath chevron;
    chevron.moveTo(c + QPointF(-4, expanded ? 2 : -2));
    chevron.lineTo(c + QPointF(0, expanded ? -2 : 2));
    chevron.lineTo(c + QPointF(4, expanded ? 2 : -2));
    painter.setPen(QPen(AppTheme::txtTertiary(), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(chevron);
    if (expanded) {
        painter.setPen(QPen(AppTheme::dividerClr(), 1));
        painter.drawLine(QPointF(m_card.left(), m_header.bottom()), QPointF(m_card.right(), m_header.bottom()));
        for (const Row &row : m_rows) {
            row.label.draw(painter, QPointF(m_card.left() + kPad, row.y), AppTheme::txtSecondary());
            row.value.draw(painter, QPointF(m_card.left() + kPad + kLabelColumn, row.y), AppTheme::txtPrimary());
        }
    }
    painter.restore();
}

bool SetupSessionContextAccordion::click(const QPointF &pos)
{
    if (!m_header.contains(pos) || !environment().state)
        return false;
    environment().state->toggleExpanded(QLatin1String(kExpandedKey));
    invalidateLayout();
    return true;
}
