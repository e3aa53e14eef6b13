#pragma once

#include "async_wait.h"
#include "screenshots.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

// True once the layouts under `root` have no work left: the pending layout
// requests are delivered (a scroll area decides on its bars there) and then
// every layout, asked to lay out again, answers that it had nothing to do.
inline bool layoutsSettled(QWidget *root)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    bool settled = true;
    const QList<QWidget *> widgets = root->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (QLayout *layout = widget->layout(); layout && layout->activate())
            settled = false;
    }
    return settled;
}

// One page in light and dark, 1280 and 600 wide: each built afresh in a
// window of its own, saved once `ready` holds as
// build/screenshots/<stem>_<width>_<light|dark>.png; the light theme after.
inline void shootPageLightDarkWideNarrow(
    const QString &stem, const std::function<QWidget *()> &build, const std::function<bool(QWidget *)> &ready)
{
    ThemeProvider provider;
    ThemeController controller(&provider);
    for (const bool dark : { false, true }) {
        controller.apply(dark);
        for (const int width : { 1280, 600 }) {
            QWidget window;
            window.resize(width, 860);
            QWidget *page = build();
            page->setParent(&window);
            page->resize(window.size());
            window.show();
            EXPECT_TRUE(waitUntil([&] { return ready(page); })) << stem.toStdString();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            EXPECT_TRUE(waitUntil([&] { return layoutsSettled(&window); })) << stem.toStdString();
            const QString file = screenshotPath(
                QStringLiteral("%1_%2_%3")
                    .arg(stem, QString::number(width), dark ? QStringLiteral("dark") : QStringLiteral("light")));
            EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
        }
    }
    controller.apply(false);
}

} // namespace testsupport
