#include "async_wait.h"
#include "recording_panel.h"
#include "widgets/chat/cards/bound_artifact_strip.h"

#include <QApplication>
#include <QCoroTimer>
#include <gtest/gtest.h>

namespace {

BoundArtifact doc(const QString &id, const QString &kind, std::optional<QString> url = std::nullopt)
{
    BoundArtifact a;
    a.artifactId = id;
    a.kind = kind;
    a.fileName = id + QStringLiteral(".") + kind;
    a.downloadUrl = std::move(url);
    a.role = BoundArtifactRole::created;
    return a;
}

QList<BoundArtifact> docs(int n)
{
    QList<BoundArtifact> list;
    for (int i = 1; i <= n; ++i)
        list.append(doc(QStringLiteral("d%1").arg(i), "csv", QStringLiteral("https://f.example/d%1").arg(i)));
    return list;
}

std::optional<bound_artifacts::DocumentRecord> g_record;
int g_lookupDelayMs = 0;

QCoro::Task<std::optional<bound_artifacts::DocumentRecord>> lookup(QString)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(g_lookupDelayMs));
    co_return g_record;
}

class BoundStripTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_record.reset();
        g_lookupDelayMs = 0;
        bound_artifacts::setDocumentLookup(&lookup);
    }
    void TearDown() override { bound_artifacts::setDocumentLookup({}); }
};

} // namespace

TEST_F(BoundStripTest, FourChipsThenMoreAndDetachAtOnce)
{
    RecordingPanel panel;
    BoundArtifactChipStrip strip("c-1");
    EXPECT_EQ(strip.height(), 0);
    EXPECT_TRUE(strip.isHidden());

    panel.bound["c-1"] = docs(4);
    emit panel.changed();
    EXPECT_EQ(strip.chipNames().size(), 4);
    EXPECT_EQ(strip.moreLabel(), "");

    panel.bound["c-1"] = docs(5);
    emit panel.changed();
    EXPECT_EQ(strip.chipNames(), (QStringList { "d1.csv", "d2.csv", "d3.csv", "d4.csv" }));
    EXPECT_EQ(strip.moreLabel(), "+1 more");

    BoundArtifactsSheet sheet("c-1");
    EXPECT_EQ(sheet.rowLines().size(), 5);
    EXPECT_EQ(sheet.rowLines().first(), QString::fromUtf8("csv · created"));
    sheet.detachRow(0);
    EXPECT_EQ(panel.log.last(), "unbind d1");
    EXPECT_EQ(strip.chipNames().size(), 4);
    EXPECT_EQ(strip.moreLabel(), "");
    EXPECT_EQ(sheet.countLine(), QString::fromUtf8("4 bound — the agent has these in scope when it responds."));
}

TEST_F(BoundStripTest, OpensWithAndWithoutALink)
{
    RecordingPanel panel;
    struct Case
    {
        const char *name;
        BoundArtifact artifact;
        std::optional<bound_artifacts::DocumentRecord> record;
        QString failure;
        QStringList log;
    };
    const Case cases[] = {
        { "link, known kind", doc("a", "pdf", QStringLiteral("https://f.example/a")), std::nullopt, "",
            { "begin a.pdf", "open https://f.example/a|format|a.pdf|a|c-1" } },
        { "link, unknown kind and no extension", doc("b", "blob", QStringLiteral("https://f.example/b")), std::nullopt,
            "", { "begin b.blob", "open https://f.example/b|none|b.blob|b|c-1" } },
        { "link that fails", doc("c", "pdf", QStringLiteral("https://f.example/c")), std::nullopt, "Download failed",
            { "begin c.pdf", "open https://f.example/c|format|c.pdf|c|c-1", "cancel Download failed" } },
        { "no link, record", doc("d", "csv"), bound_artifacts::DocumentRecord { "Sales.csv", "https://f.example/d" },
            "", { "begin d.csv", "open https://f.example/d|format|Sales.csv|d|c-1" } },
        { "no link, no record", doc("e", "csv"), std::nullopt, "",
            { "begin e.csv", "cancel This document is still processing. Try again in a moment." } },
        { "no link, record without url", doc("f", "csv"), bound_artifacts::DocumentRecord { "f.csv", "" }, "",
            { "begin f.csv", "cancel This document is still processing. Try again in a moment." } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        panel.log.clear();
        panel.openFailure = c.failure;
        g_record = c.record;
        bound_artifacts::open("c-1", c.artifact);
        testsupport::spinFor(std::chrono::milliseconds(20));
        EXPECT_EQ(panel.log, c.log);
    }
}

// A slow lookup that a newer open overtook leaves the newer open alone.
TEST_F(BoundStripTest, AnOlderOpenNeverOverwritesANewerOne)
{
    RecordingPanel panel;
    g_lookupDelayMs = 40;
    bound_artifacts::open("c-1", doc("slow", "csv"));
    bound_artifacts::open("c-1", doc("fast", "pdf", QStringLiteral("https://f.example/fast")));
    testsupport::spinFor(std::chrono::milliseconds(80));
    EXPECT_EQ(panel.log,
        (QStringList { "begin slow.csv", "begin fast.pdf", "open https://f.example/fast|format|fast.pdf|fast|c-1" }));
}
