#pragma once

#include "theme/ui/markdown/markdown_style.h"

#include <QWidget>

class MarkdownBlockView;

// The tinted box around a "Why This Matters" paragraph or a relevance line;
// its markdown keeps the default text colour.
class MarkdownSectionBox : public QWidget
{
    Q_OBJECT
public:
    enum class Tone { WhyThisMatters, Relevance };

    MarkdownSectionBox(Tone tone, MarkdownWidgetVariant variant, QWidget *parent = nullptr);

    void setText(const QString &text);
    Tone tone() const { return m_tone; }
    MarkdownBlockView *content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Tone m_tone;
    MarkdownBlockView *m_content;
};

// A bare URL on its own line, shown as a tappable row with the URL cut to
// fit ("first 27...last 20").
class MarkdownUrlBox : public QWidget
{
    Q_OBJECT
public:
    explicit MarkdownUrlBox(QWidget *parent = nullptr);

    void setLine(const QString &line);
    QString url() const { return m_url; }
    QString shownText() const { return m_shown; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QStringList shownLines(qreal width) const;

    QString m_url;
    QString m_shown;
    bool m_pressed = false;
    bool m_hovered = false;
};
