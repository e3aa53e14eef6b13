// The preference store keeps small values across runs; keys carry ids that
// may hold "/" or "\", which QSettings would otherwise split into groups.
#include "services/storage/preference_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class PreferenceStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("prefs.ini");
        PreferenceStore::instance().setFileForTesting(path);
    }
    void TearDown() override { PreferenceStore::instance().setFileForTesting(dir.filePath("other.ini")); }

    // What the file itself holds, not what this process's settings cache.
    bool fileHolds(const char *key) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(key);
    }

    QTemporaryDir dir;
    QString path;
};

// The start-up holds the writes until its first frame: the file must not be
// written meanwhile, readers must see the change at once, and once released
// the store must write on its own again, the held change and later ones.
TEST_F(PreferenceStoreTest, HeldChangesReachTheFileOnlyOnceReleased)
{
    auto &store = PreferenceStore::instance();
    store.holdWrites();
    store.setBool("wiped", true);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(store.getBool("wiped"), true);
    EXPECT_FALSE(fileHolds("wiped"));

    store.releaseWrites();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(fileHolds("wiped"));

    store.setString("later", "x");
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(fileHolds("later"));

    // A release with nothing held leaves the writing as it was.
    store.releaseWrites();
    store.setString("after", "y");
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(fileHolds("after"));
}

TEST_F(PreferenceStoreTest, KeysComeBackVerbatimAcrossARestart)
{
    const QStringList keys { "scope.leader/1.currentSubjectId", "a\\b", "100%/done", "plain", "x_data_time" };
    auto &store = PreferenceStore::instance();
    for (const QString &key : keys)
        store.setString(key, "v:" + key);
    store.sync();

    // A second process reading the same file.
    store.setFileForTesting(path);
    for (const QString &key : keys) {
        EXPECT_TRUE(store.contains(key)) << key.toStdString();
        EXPECT_EQ(store.getString(key), "v:" + key) << key.toStdString();
    }
    QStringList listed = store.keys();
    listed.sort();
    QStringList expected = keys;
    expected.sort();
    EXPECT_EQ(listed, expected);

    store.remove("scope.leader/1.currentSubjectId");
    EXPECT_FALSE(store.contains("scope.leader/1.currentSubjectId"));
    EXPECT_TRUE(store.contains("plain"));
    store.clear();
    EXPECT_TRUE(store.keys().isEmpty());
}

TEST_F(PreferenceStoreTest, TypedReadsRefuseTextOfAnotherKind)
{
    auto &store = PreferenceStore::instance();
    store.setInt("count", 9007199254740993LL);
    store.setDouble("zoom", 1.1);
    store.setBool("flag", false);
    store.setString("word", "abc");
    store.sync();
    store.setFileForTesting(path);

    EXPECT_EQ(store.getInt("count"), 9007199254740993LL);
    EXPECT_EQ(store.getDouble("zoom"), 1.1);
    EXPECT_EQ(store.getBool("flag"), false);
    EXPECT_EQ(store.getString("count"), "9007199254740993");
    EXPECT_EQ(store.getInt("word"), std::nullopt);
    EXPECT_EQ(store.getBool("word"), std::nullopt);
    EXPECT_EQ(store.getDouble("word"), std::nullopt);
    EXPECT_EQ(store.getString("missing"), std::nullopt);
}
