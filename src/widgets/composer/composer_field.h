#pragma once

#include <QPlainTextEdit>

// The composer's borderless text field. It grows with its text between a
// minimum and a maximum height, then scrolls; its height changes only when
// the document's size does, so a keystroke on a line never relays out more
// than the field. Text always goes in as plain text: a dropped or pasted URL
// list is not turned into "file://" text.
class ComposerField : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit ComposerField(QWidget *parent = nullptr);

    void setHeightRange(int minimum, int maximum);
    void setSurfaceColor(const QColor &color);
    // Replaces the text with the caret at its end; equal text leaves the caret.
    void setTextKeepingCaret(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void updateHeight();

    int m_min = 44;
    int m_max = 150;
    int m_height = 44;
};
