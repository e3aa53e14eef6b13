#pragma once

#include <QColor>
#include <QLabel>
#include <QString>
#include <functional>

// Labels for the chat cards. Server and user text always goes in as plain
// text; the colour is a theme token read when the label is built and again
// when the palette changes.
class CardLabel : public QLabel
{
    Q_OBJECT
public:
    CardLabel(const QString &text, qreal px, int weight, std::function<QColor()> color, QWidget *parent = nullptr);

    void setItalic(bool italic);
    // At most this many lines; longer text is cut with an ellipsis.
    void setMaxLines(int lines);
    // One line, cut with an ellipsis at the available width.
    void setElided(bool elided);
    QString fullText() const { return m_fullText; }
    // Replaces the text (QLabel::setText would bypass the line limits).
    void setFullText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyStyle();
    void relayoutText();

    QString m_fullText;
    std::function<QColor()> m_color;
    int m_maxLines = 0;
    bool m_elided = false;
};

// The first-person sentence a card shows when it cannot read its payload
// (16 px, secondary text colour).
CardLabel *cardFallbackSentence(const QString &text, QWidget *parent = nullptr);
