// The batch table: keep and drop by index, what each kind puts in its rows,
// and taps on the painted controls.
#include "widgets/proposals/batch_proposal_rows.h"
#include "widgets/proposals/batch_proposal_table.h"

#include <QJsonArray>
#include <QListView>
#include <QTest>
#include <gtest/gtest.h>

namespace {
QList<BatchProposalRow> rows(int count)
{
    QList<BatchProposalRow> out;
    for (int i = 0; i < count; ++i)
        out << BatchProposalRow { QStringLiteral("Row %1").arg(i), std::nullopt, std::nullopt,
            i == 1 ? QStringList { "matched: wd:Q1" } : QStringList {}, {} };
    return out;
}
} // namespace

TEST(BatchProposalTable, KeepAndDropByIndex)
{
    BatchProposalTable table("Who and what I'll watch for you", rows(4));
    EXPECT_TRUE(table.droppedIndices().isEmpty());
    EXPECT_FALSE(table.allDropped());
    table.model()->toggleKeep(2);
    table.model()->toggleKeep(0);
    EXPECT_EQ(table.droppedIndices(), QList<int>({ 0, 2 }));
    table.model()->toggleKeep(3);
    table.model()->toggleKeep(3);
    EXPECT_EQ(table.droppedIndices(), QList<int>({ 0, 2 }));
    table.model()->toggleKeep(7);
    table.model()->toggleKeep(-1);
    EXPECT_EQ(table.droppedIndices(), QList<int>({ 0, 2 }));
    table.model()->toggleKeep(1);
    table.model()->toggleKeep(3);
    EXPECT_TRUE(table.allDropped());
    table.model()->toggleKeep(1);
    EXPECT_FALSE(table.allDropped());

    // Expanding and keeping are independent; a row without details never opens.
    table.model()->toggleExpanded(1);
    EXPECT_TRUE(table.model()->isExpanded(1));
    EXPECT_TRUE(table.model()->isKept(1));
    table.model()->toggleKeep(1);
    EXPECT_TRUE(table.model()->isExpanded(1));
    table.model()->toggleExpanded(0);
    EXPECT_FALSE(table.model()->isExpanded(0));

    EXPECT_TRUE(BatchProposalTable("Empty", {}).allDropped());
    EXPECT_EQ(QList<bool>({ BatchProposalTable::isTinted(0), BatchProposalTable::isTinted(1),
                  BatchProposalTable::isTinted(2), BatchProposalTable::isTinted(3) }),
        QList<bool>({ false, true, false, true }));
}

TEST(BatchProposalTable, TapsOnThePaintedControls)
{
    BatchProposalTable table("Plans", rows(3));
    table.resize(520, 400);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    QWidget *viewport = table.view()->viewport();
    EXPECT_TRUE(table.chevronRect(0).isEmpty());
    const int before = table.view()->height();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, table.chevronRect(1).center());
    EXPECT_TRUE(table.model()->isExpanded(1));
    EXPECT_GT(table.view()->height(), before);
    // The chip of the row below moved with the opened details.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, table.keepChipRect(2).center());
    EXPECT_EQ(table.droppedIndices(), QList<int> { 2 });
    QTest::mouseClick(viewport, Qt::LeftButton, {}, table.keepChipRect(1).center() - QPoint(200, 0));
    EXPECT_EQ(table.droppedIndices(), QList<int> { 2 });
    table.view()->setCurrentIndex(table.model()->index(0));
    QTest::keyClick(table.view(), Qt::Key_Space);
    EXPECT_EQ(table.droppedIndices(), QList<int>({ 0, 2 }));
}

TEST(BatchProposalRows, WhatEachKindShows)
{
    const auto routine = [](const QString &cron) {
        return *RoutineProposalPayloadV1::fromJson(QJsonObject { { "proposalIndexId", "p" },
            { "spec", QJsonObject { { "name", "Anniversary" }, { "action", "Remind" }, { "clockCron", cron } } } });
    };
    EXPECT_EQ(batch_rows::routineTitle({ routine("0 0 1 1 *"), routine("0 0 1 1 *") }), "Dates I'll keep an eye on");
    EXPECT_EQ(batch_rows::routineTitle({ routine("0 0 1 1 *"), routine("0 8 * * 1") }), "Check-ins I'd schedule");
    EXPECT_FALSE(batch_rows::routineRow(routine("x")).subtitle);

    const auto project = [](const QString &brief) {
        return *ProjectProposalPayloadV1::fromJson(QJsonObject {
            { "proposalIndexId", "p" }, { "spec", QJsonObject { { "name", "P" }, { "brief", brief } } } });
    };
    EXPECT_EQ(batch_rows::projectRow(project(QString(80, 'b'))).subtitle, QString(80, 'b'));
    EXPECT_EQ(batch_rows::projectRow(project(QString(81, 'b'))).subtitle, QString(77, 'b') + "...");
    EXPECT_FALSE(batch_rows::projectRow(project("")).subtitle);

    const auto sequence = [](const QJsonArray &steps, const QJsonValue &description) {
        QJsonObject spec { { "name", "S" }, { "steps", steps } };
        if (!description.isUndefined())
            spec.insert("description", description);
        return *SequenceProposalPayloadV1::fromJson(QJsonObject { { "proposalIndexId", "p" }, { "spec", spec } });
    };
    const QJsonObject step { { "order", 1 }, { "offsetDays", 1 }, { "channel", "email" }, { "brief", "Hi" } };
    EXPECT_EQ(batch_rows::sequenceRow(sequence({ step }, "d")).subtitle, "1 step");
    EXPECT_EQ(batch_rows::sequenceRow(sequence({ step, step }, QJsonValue::Undefined)).subtitle, "2 steps");
    EXPECT_EQ(batch_rows::sequenceRow(sequence({}, "Nudges")).subtitle, "Nudges");
    EXPECT_FALSE(batch_rows::sequenceRow(sequence({}, QJsonValue::Undefined)).subtitle);

    const SubjectProposal watched = *SubjectProposal::fromJson(
        QJsonObject { { "spec",
                          QJsonObject { { "name", "Fernwick" }, { "category", "media_outlet" },
                              { "aliases", QJsonArray { "FW", "Fern" } }, { "canonicalId", "wd:Q42" } } },
            { "watchOn",
                QJsonArray { QJsonObject { { "platform", "  INSTAGRAM " } }, QJsonObject { { "platform", "" } },
                    QJsonObject { { "platform", "fax" } }, "twitter" } } });
    const BatchProposalRow subjectRow = batch_rows::subjectRow(watched);
    EXPECT_EQ(subjectRow.categoryLabel, "Publication");
    EXPECT_EQ(subjectRow.subtitle, "FW · Fern");
    EXPECT_EQ(subjectRow.detailLines, QStringList { "matched: wd:Q42" });
    EXPECT_EQ(subjectRow.platforms, QStringList({ "instagram", "fax" }));
    BatchProposalTable table("t", { subjectRow, BatchProposalRow { "x", {}, {}, {}, { "Instagram", "fax" } } });
    EXPECT_EQ(table.platformIcons(0), QStringList { "assets/icons/instagram.svg" });
    EXPECT_EQ(table.platformIcons(1), QStringList { "assets/icons/instagram.svg" });
    const SubjectProposal blankId = *SubjectProposal::fromJson(
        QJsonObject { { "spec", QJsonObject { { "name", "F" }, { "canonicalId", "   " } } } });
    EXPECT_TRUE(batch_rows::subjectRow(blankId).detailLines.isEmpty());
    EXPECT_FALSE(batch_rows::subjectRow(blankId).subtitle);

    const auto stream = [](const QJsonObject &spec) {
        return *InputStreamProposal::fromJson(QJsonObject { { "spec", spec } });
    };
    EXPECT_EQ(batch_rows::inputStreamRow(stream(QJsonObject { { "name", "M" }, { "provider", "connection" },
                                             { "source", " crm " }, { "kind", "poll" }, { "cadenceMinutes", 120 } }))
                  .subtitle,
        "Connected source · crm — Check every 2 hours");
    EXPECT_EQ(batch_rows::inputStreamRow(stream(QJsonObject { { "source", "  " }, { "kind", "webhook" } })).subtitle,
        "Webhook — Push when ready");
}
