/*
 * Lays out and paints the card that tells what a setup conversation is for. The constructor keeps
 * the context and builds the title line from it; the base class is served through the overridden
 * hooks. layoutBody() measures the pairs that rows() gives and stores them with their vertical
 * positions, and paintBody() draws just those stored rows, so nothing of the body shows until a
 * layout pass has run.
 */
#include "widgets/chat/setup_session_context_accordion.h"

#include "theme/app_theme.h"
#include "widgets/chat/chat_style.h"

#include <QPainter>

namespace {
constexpr qreal kLabelColumn = 110;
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

// A stored strategy name wins over the goal name. Origin "edit" with only a goal "Grow" gives
// "Edit", the kind and "Grow", joined by dots. A name made of blanks trims to nothing and adds no
// third part.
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
    : PaintedAccordionRow(QStringLiteral("setup-session-context"), QLatin1String(kExpandedKey), 24, environment)
    , m_context(std::move(context))
{
    setTitle(setup_context::title(m_context));
}

qreal SetupSessionContextAccordion::layoutBody(qreal top, qreal left, qreal innerWidth)
{
    m_left = left;
    qreal y = top;
    // Rows are appended, so m_rows has to be empty on entry; clearBody() is what empties it.
    for (const auto &[label, value] : setup_context::rows(m_context)) {
        Row row { PaintedText(label, chat_style::font(13)), PaintedText(value, chat_style::font(13)), y };
        // Eight less than the column leaves a gap between label and value.
        const qreal h1 = row.label.layout(kLabelColumn - 8);
        const qreal h2 = row.value.layout(innerWidth - kLabelColumn);
        // The taller side sets the step: a row at 100 with heights 18 and 36 puts the next one at
        // 142.
        y += qMax(h1, h2) + 6;
        m_rows.append(std::move(row));
    }
    return y + 6;
}

void SetupSessionContextAccordion::paintMark(QPainter &painter) const
{
    // A small target of two rings.
    const QPointF icon(card().left() + kPad + 8, header().center().y());
    painter.drawEllipse(icon, 7, 7);
    painter.drawEllipse(icon, 3, 3);
}

void SetupSessionContextAccordion::paintBody(QPainter &painter) const
{
    for (const Row &row : m_rows) {
        row.label.draw(painter, QPointF(m_left, row.y), AppTheme::txtSecondary());
        row.value.draw(painter, QPointF(m_left + kLabelColumn, row.y), AppTheme::txtPrimary());
    }
}
