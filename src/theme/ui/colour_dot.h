#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

// A small filled mark of a fixed size: a round dot, or a square with
// slightly rounded corners (a legend's key). Its colour is asked for on every
// paint, so a theme colour follows the theme.
class ColourDot : public QWidget
{
    Q_OBJECT

public:
    enum class Shape { Round, Square };

    ColourDot(std::function<QColor()> colour, int size, Shape shape = Shape::Round, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<QColor()> m_colour;
    Shape m_shape;
};
