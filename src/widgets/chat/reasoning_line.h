#pragma once

#include "models/message.h"
#include "theme/ui/reasoning/reasoning_display.h"
#include "widgets/chat/painted_text.h"

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>

class MessageRowStateStore;
class QPainter;

// The one-line summary of what the assistant thought and ran for a
// message, painted above its text or card: the live line while the turn
// streams with no answer yet, else the settled "Thought for …" line.
QString reasoningLineText(const Message &message, bool live, const std::optional<QString> &statusMessage);

// What the assistant thought and ran for one message, as the transcript
// paints it: the summary line in a capsule and, on a tap when there is a
// timeline, the rows of reasoning and tool steps under it. A reasoning row
// unfolds to its full text, a tool step with a digest to its request,
// result, time and sources, a group of steps to its steps.
//
// What is unfolded lives in the view's row-state store under the message id,
// so it survives the row being rebuilt on every revision; a box that leaves
// the live state folds, as a settled box always starts folded. Without a
// store nothing unfolds.
class PaintedReasoning
{
public:
    PaintedReasoning() = default;
    PaintedReasoning(
        const Message &message, bool live, const std::optional<QString> &statusMessage, MessageRowStateStore *state);

    bool isEmpty() const { return m_summary.isEmpty(); }
    const QString &summaryText() const { return m_summary.text(); }
    bool hasTimeline() const { return !m_entries.isEmpty(); }
    bool isExpanded() const;

    // Lays out at the width; returns the height. Positions below are from
    // the box's top-left.
    qreal layout(qreal width);
    void paint(QPainter &painter, const QPointF &origin) const;
    bool isClickableAt(const QPointF &pos) const;
    // Unfolds or folds what is under the position; true when something did
    // (the row must be laid out again).
    bool click(const QPointF &pos);

    // The texts laid out under the capsule, in reading order, and the band
    // each one takes (where a tap on it lands).
    QStringList timelineTexts() const;
    QRectF timelineTextRect(qsizetype index) const;
    // Row-state keys: the box's own and those of its rows.
    static QString boxKey(const QString &messageId);

private:
    struct Line
    {
        PaintedText text;
        QPointF origin;
        QColor color;
        char32_t icon = 0; // a glyph left of the text
        qreal iconPx = 13;
        QColor iconColor;
        QString status; // "" none, "busy", "error", "ok": a mark right of the text
        std::optional<bool> chevron; // open or folded, when the line toggles
        QString toggleKey;
        QRectF hit;
        QRectF panel; // a digest's background, when it starts one
    };

    void layoutEntry(const reasoning_display::Entry &entry, bool last, qreal left, qreal width, qreal &y);
    void layoutStep(const ThinkingStep &step, const QString &key, qreal left, qreal width, qreal &y);
    void layoutDigest(const ThinkingStep &step, qreal left, qreal width, qreal &y);
    qreal addLine(Line line, qreal left, qreal width, qreal y);
    bool isOpen(const QString &key) const;

    QString m_messageId;
    bool m_live = false;
    MessageRowStateStore *m_state = nullptr;
    PaintedText m_summary;
    QList<reasoning_display::Entry> m_entries;
    bool m_minimal = false; // a status line alone, without a capsule
    QRectF m_capsule;
    QList<Line> m_lines;
    QList<QLineF> m_connectors;
};
