#pragma once

#include "async_wait.h"
#include "fake_service_fixture.h"
#include "page_context_support.h"
#include "recording_ui_seams.h"
#include "shown_labels.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"

#include <QTest>
#include <QWidget>

// The goals, projects and check-ins pages over the stand-in: a shown
// window that hosts the dialogs, the test's own navigator and toasts, and
// the taps a person makes on a row's menu and on a dialog.
class OfficeListsTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        window.resize(1100, 900);
        window.show();
        ModalHost::instance().setWindow(&window);
    }
    void TearDown() override
    {
        delete shown;
        FakeServiceTest::TearDown();
    }

    template<typename Page> Page *show(Page *page)
    {
        shown = page;
        page->setParent(&window);
        page->resize(window.size());
        page->show();
        return page;
    }

    static bool shows(QWidget *root, const QString &text) { return testsupport::showsLabel(root, text); }

    // Rows a redraw replaced stay children, hidden, until deleted later.
    static int visibleRows(QWidget *page, const char *name)
    {
        int count = 0;
        for (QWidget *row : page->findChildren<QWidget *>(QLatin1String(name)))
            count += row->isVisibleTo(page) ? 1 : 0;
        return count;
    }

    static void tap(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
    }

    // The labels of the menu now open, then a tap on the one named.
    QStringList pickFromMenu(const QString &label)
    {
        ElegantPopupMenu *menu = nullptr;
        // A menu closed before stays a child, hidden, until deleted later.
        EXPECT_TRUE(testsupport::waitUntil([&] {
            for (ElegantPopupMenu *open : window.findChildren<ElegantPopupMenu *>())
                if (open->isVisible())
                    menu = open;
            return menu != nullptr;
        }));
        if (!menu)
            return {};
        QStringList labels;
        int at = -1;
        for (int i = 0; i < menu->rowCount(); ++i) {
            labels.append(menu->rowLabel(i));
            if (menu->rowLabel(i) == label)
                at = i;
        }
        if (at >= 0)
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(at).center());
        return labels;
    }

    // Taps a button of the dialog on top ("dialogConfirm", "dialogCancel").
    // The status chips a row shows, in order.
    static QStringList chips(QWidget *row)
    {
        QStringList labels;
        if (row)
            for (ElegantToneChip *chip : row->findChildren<ElegantToneChip *>())
                labels.append(chip->label());
        return labels;
    }

    static void answer(const char *button)
    {
        KitButtonBase *found = nullptr;
        ASSERT_TRUE(testsupport::waitUntil([&] {
            ModalOverlay *top = ModalHost::instance().topModal();
            found = top ? top->findChild<KitButtonBase *>(QLatin1String(button)) : nullptr;
            return found != nullptr;
        }));
        tap(found);
    }

    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    PageContext context = testPageContext(&navigator, &notices);
    QWidget window;
    QWidget *shown = nullptr;
};
