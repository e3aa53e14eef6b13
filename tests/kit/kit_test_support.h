#pragma once

#include "services/storage/preference_store.h"
#include "theme/app_theme.h"
#include "theme/ui/kit_motion.h"

#include <QTemporaryDir>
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

inline QRgb rgba(const QColor &c)
{
    return c.rgba();
}
