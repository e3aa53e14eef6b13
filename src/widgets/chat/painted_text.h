#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <memory>

class QPainter;

// A run of plain text laid out for painting in a row (no widget): wrapped at
// a width, optionally cut after a number of lines with an ellipsis.
class PaintedText
{
public:
    PaintedText() = default;
    PaintedText(QString text, const QFont &font, int maxLines = 0, qreal lineHeight = 0);

    const QString &text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }

    // Lays out at the width; returns the height.
    qreal layout(qreal width);
    qreal height() const { return m_height; }
    // The widest laid-out line.
    qreal naturalWidth() const { return m_naturalWidth; }
    int lineCount() const;

    void draw(QPainter &painter, const QPointF &origin, const QColor &color) const;

    // A guess at the height without layout: characters per line from the
    // font's average width.
    static qreal estimate(const QString &text, const QFont &font, qreal width, int maxLines = 0);

private:
    QString m_text;
    QFont m_font;
    int m_maxLines = 0;
    qreal m_lineHeight = 0; // a multiple of the font's height; 0 for the font's own
    std::shared_ptr<QTextLayout> m_layout;
    qreal m_width = 0;
    qreal m_height = 0;
    qreal m_naturalWidth = 0;
    bool m_elided = false;
};
