#include "widgets/chat/painted_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLine>
#include <cmath>

PaintedText::PaintedText(QString text, const QFont &font, int maxLines, qreal lineHeight)
    : m_text(std::move(text))
    , m_font(font)
    , m_maxLines(maxLines)
    , m_lineHeight(lineHeight)
{ }

qreal PaintedText::layout(qreal width)
{
    m_width = width;
    m_layout = std::make_shared<QTextLayout>(m_text, m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);
    const QFontMetricsF metrics(m_font);
    const qreal step = m_lineHeight > 0 ? metrics.height() * m_lineHeight : metrics.height();
    const qreal lead = (step - metrics.height()) / 2;
    qreal y = 0;
    m_naturalWidth = 0;
    m_elided = false;
    m_layout->beginLayout();
    while (true) {
        QTextLine line = m_layout->createLine();
        if (!line.isValid())
            break;
        if (m_maxLines > 0 && line.lineNumber() >= m_maxLines) {
            m_elided = true;
            line.setLineWidth(width);
            line.setPosition(QPointF(0, -10000)); // laid out but never drawn
            break;
        }
        line.setLineWidth(qMax<qreal>(1, width));
        line.setPosition(QPointF(0, y + lead));
        m_naturalWidth = qMax(m_naturalWidth, line.naturalTextWidth());
        y += step;
    }
    m_layout->endLayout();
    m_height = m_text.isEmpty() ? step : y;
    return m_height;
}

int PaintedText::lineCount() const
{
    if (!m_layout)
        return 0;
    const int count = m_layout->lineCount();
    return m_elided ? m_maxLines : count;
}

void PaintedText::draw(QPainter &painter, const QPointF &origin, const QColor &color) const
{
    if (!m_layout)
        return;
    painter.save();
    painter.setPen(color);
    painter.setFont(m_font);
    const int visible = lineCount();
    for (int i = 0; i < visible; ++i) {
        const QTextLine line = m_layout->lineAt(i);
        if (m_elided && i == visible - 1) {
            // The last shown line carries the rest of the text, cut.
            const QString rest = m_text.mid(line.textStart()).simplified();
            const QString cut = QFontMetricsF(m_font).elidedText(rest, Qt::ElideRight, m_width);
            painter.drawText(QPointF(origin.x(), origin.y() + line.y() + line.ascent()), cut);
            continue;
        }
        line.draw(&painter, origin);
    }
    painter.restore();
}

qreal PaintedText::estimate(const QString &text, const QFont &font, qreal width, int maxLines)
{
    const QFontMetricsF metrics(font);
    const qreal perLine = qMax<qreal>(1, width / qMax<qreal>(1, metrics.averageCharWidth()));
    int lines = 0;
    for (const QStringView paragraph : QStringView(text).split(QLatin1Char('\n')))
        lines += qMax(1, int(std::ceil(qreal(paragraph.size()) / perLine)));
    if (maxLines > 0)
        lines = qMin(lines, maxLines);
    return lines * metrics.height();
}
