#pragma once

#include "widgets/composer/input_bar.h"

#include <QAbstractButton>

class CircularLoader;
class QPainter;

// The composer's send arrow and microphone, drawn in the pen's colour around
// a centre; `size` is the glyph's height (the bar's glyphs are 16).
namespace composerglyphs {
void paintSend(QPainter &p, QPointF centre, qreal size);
void paintMic(QPainter &p, QPointF centre, qreal size);
} // namespace composerglyphs

// The bar's round action button: send, stop, dictate, or a spinner while
// something runs. Its look is set by the bar from InputBar::actionFor.
class ComposerActionButton : public QAbstractButton
{
    Q_OBJECT

public:
    ComposerActionButton(QSize size, QWidget *parent = nullptr);

    void setAction(const InputBar::Action &action);
    InputBar::Look look() const { return m_look; }
    bool accent() const { return m_accent; }

    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize m_size;
    InputBar::Look m_look = InputBar::Look::Mic;
    bool m_accent = false;
    CircularLoader *m_spinner;
};
