#pragma once

#include <QWidget>

class PageHost;

// The frame the router places its shell pages in (the desktop shell); the
// router keeps one for as long as shell locations are shown.
class ShellFrame : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    virtual PageHost *shellHost() = 0;
};
