#pragma once

#include "overlay_window.h"
#include "services/storage/preference_store.h"
#include "theme/app_theme.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/toast.h"

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// Every kit test starts from an empty preference file and the light theme.
class KitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        PreferenceStore::instance().setFileForTesting(m_dir.filePath(QStringLiteral("prefs.ini")));
    }
    QTemporaryDir m_dir;
};

// A shown window with its own modal host and toast queue, motion off: for
// the dialogs, sheets, panels and toasts a page opens.
class KitOverlayTest : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        window.resize(1000, 700);
        window.show();
    }
    // The visible one: closed overlays linger hidden until deleted.
    template<typename T> T *find(const QString &name) const
    {
        for (T *w : window.findChildren<T *>(name)) {
            if (w->isVisible())
                return w;
        }
        return nullptr;
    }
    void click(const QString &name)
    {
        auto *w = find<QWidget>(name);
        ASSERT_NE(w, nullptr) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }

    testsupport::OverlayWindow window;
};

inline QRgb rgba(const QColor &c)
{
    return c.rgba();
}
