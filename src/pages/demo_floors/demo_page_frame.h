#pragma once

#include "widgets/page/page_context.h"

#include <QString>
#include <QWidget>
#include <functional>

class PageFrame;

// The frame both demonstration pages stand in: the title, the back control
// (a pop when there is somewhere to go back to) and one body built once,
// filling the page.
PageFrame *frameDemoPage(
    QWidget *page, const PageContext &context, const QString &title, std::function<QWidget *()> buildBody);
