#pragma once

#include "config/routing/route_tree.h"

#include <QPixmap>
#include <QPointer>
#include <QStackedWidget>
#include <QVariantAnimation>

// One navigator's pages. Covered pages stay alive in the stack. A change of
// page is animated on an overlay that paints grabbed pixmaps of the two pages
// (never effects on live pages, which are slow and break native children),
// then the real page is revealed.
class PageHost : public QStackedWidget
{
    Q_OBJECT

public:
    explicit PageHost(QWidget *parent = nullptr);

    // Shows `page` (adding it when new). reverse: the current page leaves.
    void showPage(QWidget *page, PageTransition transition, bool reverse = false);
    void removePage(QWidget *page);
    bool isAnimating() const;

private:
    class Overlay;
    Overlay *m_overlay = nullptr;
};
