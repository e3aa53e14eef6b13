#pragma once

#include "theme/app_theme.h"

#include <QWidget>
#include <functional>
#include <optional>

// The kit's text: always plain text (server and user text is never read as
// HTML), drawn in a theme text style with its line height, wrapping, and an
// ellipsis after maxLines. QLabel has neither line height nor multi-line
// elision. The colour is re-read from the theme on every paint, so a theme
// change needs no work from the owner.
class ElegantLabel : public QWidget
{
    Q_OBJECT
public:
    explicit ElegantLabel(const QString &text, QWidget *parent = nullptr);
    // The same with its style and colour function set (setStyle,
    // setColorFunction).
    ElegantLabel(const QString &text, const TextStyle &style, std::function<QColor()> color, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // The style's size, weight, spacing and line height; its colour is used
    // unless a colour function is set.
    void setStyle(const TextStyle &style);
    void setColorFunction(std::function<QColor()> color);
    // The colour the text is painted in now.
    QColor textColor() const;
    void setMaxLines(int lines); // 0 = unlimited
    void setWordWrap(bool wrap);
    void setAlignment(Qt::Alignment alignment);
    // Examples and asides are set in italics.
    void setItalic(bool italic);
    // Identifiers and codes are set in the system's fixed-width face.
    void setMonospace(bool monospace);

    // The lines as laid out at a width, after elision; tests read them.
    QStringList visibleLines(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wrap; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Line
    {
        QString text;
        qreal y;
        int start;
    };
    QList<Line> layoutLines(qreal width) const;
    QFont currentFont() const;
    qreal lineHeightPx() const;

    QString m_text;
    TextStyle m_style;
    std::function<QColor()> m_color;
    int m_maxLines = 0;
    bool m_wrap = true;
    bool m_italic = false;
    bool m_monospace = false;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
};
