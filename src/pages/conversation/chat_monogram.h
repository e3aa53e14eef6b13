#pragma once

#include <QWidget>

// The brand's monogram, faint, for a chat with nothing in it yet.
class ChatMonogram : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};
