// The per-row plain-language edit control: its one-line rendering of any
// row, its requests and the service's refusals, and what it hands back to
// the page on each surface, also when the user walks away mid-request.
#include "plan_rows_fixture.h"
#include "widgets/onboarding/row_edit_affordance.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// QJsonDocument::fromJson gives a null document for text it can't parse, and object() on that is
// empty. A typo in a case's JSON therefore renders as the empty row and fails against its expected
// line.
QJsonObject parsedRowJson(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A demonstration run's transport; a row edit must never reach it.
class DemoTransport : public OnboardingHttp
{
public:
    // Takes any request, counts it and answers with a default response. A request that slipped
    // through would still complete and show up in calls, instead of leaving the control waiting.
    QCoro::Task<HttpResponse> request(QByteArray, QString, QUrlQuery, RequestBody, RequestOptions) override
    {
        ++calls;
        co_return HttpResponse {};
    }
    int calls = 0;
};

// Pure rendering: rowLine is called without a widget, so no page, service or event loop is
// involved.
TEST(RowEditLine, RendersEveryRowShape)
{
    // The cadence is worded in the largest unit that divides it evenly. 20160 / 10080 = 2 gives
    // weeks, 2880 / 1440 = 2 gives days and 120 / 60 = 2 gives hours, while 90 is no whole number
    // of hours and stays in minutes. A single unit drops its number: "daily", "weekly", "every
    // hour". Zero or negative cadences add nothing to the line.
    const struct
    {
        // An empty label counts as absent, so the identifier or the bare value takes its place. A
        // value of 0 is still shown. "matters" goes in brackets after a condition but stands alone
        // without one, and stream entries that aren't strings are skipped.
        const char *row;
        const char *line;
    } cases[] = {
        { R"({"label":"Weekly report","cadenceMinutes":1440})", "Weekly report, checked daily" },
        { R"({"label":"Weekly report","cadenceMinutes":90})", "Weekly report, checked every 90 minutes" },
        { R"({"label":"Weekly report","cadenceMinutes":120})", "Weekly report, checked every 2 hours" },
        { R"({"label":"Weekly report","cadenceMinutes":20160})", "Weekly report, checked every 2 weeks" },
        { R"({"condition":"invoice overdue","streams":["email","WhatsApp"]})", "invoice overdue, email, WhatsApp" },
        { R"({"condition":"invoice overdue","matters":"cash flow","streams":["email","WhatsApp"]})",
            "invoice overdue (cash flow), email, WhatsApp" },
        { R"({"label":"","value":0})", "0" },
        { R"({"label":"Posts a week","value":3})", "Posts a week: 3" },
        { R"({"identifier":"@portofoodie","label":""})", "@portofoodie" },
        { R"({"text":"Safety first"})", "Safety first" },
        { R"({"matters":"critical"})", "critical" },
        { R"({"streams":[1,"news",null]})", "news" },
        { R"({"cadenceMinutes":60})", "every hour" },
        // A fraction is not a number of minutes; a word is not either.
        { R"({"label":"Feed","cadenceMinutes":90.5})", "Feed" },
        { R"({"label":"Feed","cadenceMinutes":"daily"})", "Feed" },
        { R"({"label":"Feed","cadenceMinutes":0})", "Feed" },
        { R"({"label":"Feed","cadenceMinutes":-1440})", "Feed" },
        { R"({"label":"Feed","cadenceMinutes":10080})", "Feed, checked weekly" },
        { R"({"label":"Feed","cadenceMinutes":2880})", "Feed, checked every 2 days" },
        { R"({})", "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(RowEditAffordance::rowLine(parsedRowJson(c.row)), QString::fromUtf8(c.line)) << c.row;
}

// Builds the control with callbacks that only record, so a test can tell what the page would have
// received and when.
class RowEditTest : public PlanRowsPageTest
{
protected:
    // Without a row the params carry none, and the request then has no "row" either. Only
    // "plan-sheet" gets a sheet id and row key, which lets the tests check that other surfaces
    // leave them out.
    std::unique_ptr<RowEditAffordance> control(const QString &surface, std::optional<QJsonObject> row = std::nullopt)
    {
        RowEditParams params;
        params.surface = surface;
        params.row = std::move(row);
        if (surface == QLatin1String("plan-sheet")) {
            params.sheetId = QStringLiteral("sheet-winback");
            params.rowKey = QStringLiteral("lapse_days");
        }
        // The callbacks write into the fixture, so each control has to go before it. The tests see
        // to that by holding it in a local pointer.
        params.onPatched = [this](const RowPatchResult &result) { handedBack.append(result); };
        params.onConflict = [this] { ++conflicts; };
        auto widget = std::make_unique<RowEditAffordance>(new QLabel(QStringLiteral("Row")), std::move(params));
        widget->resize(600, 200);
        widget->show();
        return widget;
    }

    // Opens the panel before filling the field, then submits without waiting. The caller has to
    // wait for the answer, or for isSubmitting() to turn false.
    void ask(RowEditAffordance &edit, const QString &instruction)
    {
        edit.openPanel();
        edit.instructionField()->setText(instruction);
        edit.submit();
    }

    // Grows over a whole test. A loop whose cases hand something back has to clear it at the start
    // of each one.
    QList<RowPatchResult> handedBack;
    int conflicts = 0;
};

TEST_F(RowEditTest, RefusalsShowTheirLineAndOnlyAConflictReloads)
{
    const struct
    {
        fake::PlanRowsFailure failure;
        QString message; // the 422 text the service sends, "" for none
        const char *shown;
        int conflicts;
    } cases[] = {
        { fake::PlanRowsFailure::Conflict, {}, "This has already been locked in.", 1 },
        { fake::PlanRowsFailure::Unprocessable, QStringLiteral("Say which channel."), "Say which channel.", 0 },
        { fake::PlanRowsFailure::Unprocessable, QString(), "That change could not be applied. Try rephrasing.", 0 },
        { fake::PlanRowsFailure::Invalid, {}, "Something went wrong. Please try again.", 0 },
        { fake::PlanRowsFailure::NotFound, {}, "Something went wrong. Please try again.", 0 },
        { fake::PlanRowsFailure::ServerError, {}, "Something went wrong. Please try again.", 0 },
        { fake::PlanRowsFailure::Malformed, {}, "Something went wrong. Please try again.", 0 },
    };
    // Runs on over all 14 rounds (7 failures on 2 surfaces), because the service's request log
    // isn't cleared between them.
    int sent = 0;
    for (const auto &c : cases) {
        // One surface the service stores and one it doesn't: a refusal has to look the same on
        // both.
        for (const char *surfaceName : { "watch-row", "plan-sheet" }) {
            const QString surface = QString::fromLatin1(surfaceName);
            SCOPED_TRACE(std::string(c.shown) + " on " + surfaceName);
            stand->set("/onboarding/patch-row", c.failure);
            stand->unprocessableMessage = c.message;
            // Reset for each round, so c.conflicts is the count for this request alone.
            conflicts = 0;
            auto edit = control(surface, QJsonObject { { "label", "Eater Porto" } });
            // The spaces around the words are there for the last check of the round: trimming for
            // the request must not touch what stands in the field.
            ask(*edit, QStringLiteral("  only weekdays  "));
            ASSERT_TRUE(answered("/onboarding/patch-row", ++sent));
            // The service having answered doesn't mean the control has handled the answer yet. The
            // error line is only settled once it stops submitting.
            ASSERT_TRUE(testsupport::waitUntil([&] { return !edit->isSubmitting(); }));
            EXPECT_EQ(edit->errorText().value_or(QString()), QString::fromUtf8(c.shown));
            EXPECT_EQ(conflicts, c.conflicts);
            EXPECT_FALSE(edit->result().has_value());
            // The list is never cleared in this test, so one result handed back in any round would
            // also fail the rounds after it.
            EXPECT_TRUE(handedBack.isEmpty());
            // The instruction stays for another try.
            EXPECT_EQ(edit->instructionField()->text(), QStringLiteral("  only weekdays  "));
        }
    }
}

TEST_F(RowEditTest, SendsWhatThePageGaveAndShowsTheDifference)
{
    auto edit = control(QStringLiteral("watch-row"),
        QJsonObject { { "candidateId", "cand-eater" }, { "kind", "news" }, { "identifier", "https://e.example/rss" },
            { "label", "Eater Porto" }, { "cadenceMinutes", 360 }, { "selected", true } });
    // Spaces only count as no instruction: nothing is sent, and no error is shown either. The
    // panel stays open for the next try.
    ask(*edit, QStringLiteral("   "));
    EXPECT_FALSE(edit->isSubmitting());
    EXPECT_FALSE(edit->errorText().has_value());
    EXPECT_EQ(service->count(fake::Host::Api, "/onboarding/patch-row"), 0);

    edit->instructionField()->setText(QStringLiteral(" check it daily "));
    edit->submit();
    // Called before the event loop can deliver the first answer, so the first request is still
    // open. The count of 1 below shows that this call was dropped.
    edit->submit(); // one request at a time
    ASSERT_TRUE(testsupport::waitUntil([&] { return edit->result().has_value(); }));
    EXPECT_EQ(service->count(fake::Host::Api, "/onboarding/patch-row"), 1);
    const QJsonObject body = lastBody("/onboarding/patch-row");
    EXPECT_EQ(body.value("surface").toString(), "watch-row");
    // Trimmed on the way out: " check it daily " was typed with a space at each end.
    EXPECT_EQ(body.value("instruction").toString(), "check it daily");
    EXPECT_EQ(body.value("row").toObject().value("candidateId").toString(), "cand-eater");
    // The surface decides which keys go out. A watch row is named by its own content, so the sheet
    // keys have to be missing altogether, not sent empty.
    EXPECT_FALSE(body.contains("sheetId"));
    EXPECT_FALSE(body.contains("rowKey"));
    EXPECT_FALSE(body.contains("rulesRowType"));
    // 360 minutes / 60 = 6 hours before the edit. Both lines have the same form as rowLine's.
    EXPECT_EQ(edit->beforeLine(), "Eater Porto, checked every 6 hours");
    EXPECT_EQ(edit->afterLine(), "Eater Porto, checked daily");

    // No row is given here, only the sheet id and row key. The line before the edit can't come
    // from the page and has to come with the service's answer.
    auto sheet = control(QStringLiteral("plan-sheet"));
    ask(*sheet, QStringLiteral("make it 60 days"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return sheet->result().has_value(); }));
    const QJsonObject sheetBody = lastBody("/onboarding/patch-row");
    EXPECT_EQ(sheetBody.value("sheetId").toString(), "sheet-winback");
    EXPECT_EQ(sheetBody.value("rowKey").toString(), "lapse_days");
    EXPECT_FALSE(sheetBody.contains("row"));
    EXPECT_EQ(sheet->beforeLine(), "Count a regular as lapsed after (days): 45");
    EXPECT_EQ(sheet->afterLine(), "Count a regular as lapsed after (days): 60");
}

TEST_F(RowEditTest, WhatEachSurfaceHandsBack)
{
    const struct
    {
        const char *surface;
        const char *button; // keep, undo (the secondary button) or glyph
        // Watch rows hand back on keep alone. The other surfaces do so on every button tried here,
        // since the service has already stored the edit and the page must not go on with its old
        // copy.
        int handedBack;
        // Only the secondary button on a plan sheet leaves the panel open, ready for another
        // instruction.
        bool openAfter;
    } cases[] = {
        { "watch-row", "keep", 1, false },
        { "watch-row", "undo", 0, false },
        { "watch-row", "glyph", 0, false },
        { "plan-sheet", "keep", 1, false },
        { "plan-sheet", "undo", 1, true }, // "Edit again"
        { "plan-sheet", "glyph", 1, false },
        { "decision-rule", "glyph", 1, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.surface) + " " + c.button);
        handedBack.clear();
        auto edit = control(QString::fromLatin1(c.surface), QJsonObject { { "label", "Eater Porto" } });
        ask(*edit, QStringLiteral("weekdays only"));
        ASSERT_TRUE(testsupport::waitUntil([&] { return edit->result().has_value(); }));
        // The answer alone hands nothing back. The page hears of it once the user picks a button.
        EXPECT_TRUE(handedBack.isEmpty());
        if (QLatin1String(c.button) == QLatin1String("keep"))
            edit->keep();
        else if (QLatin1String(c.button) == QLatin1String("undo"))
            edit->undoOrEditAgain();
        else
            edit->dismissPanel();
        EXPECT_EQ(handedBack.size(), c.handedBack);
        EXPECT_EQ(edit->isPanelOpen(), c.openAfter);
        // Whatever the button, the result is used up, so the same edit can't be handed back twice.
        EXPECT_FALSE(edit->result().has_value());
        if (c.openAfter)
            EXPECT_TRUE(edit->instructionField()->text().isEmpty());
    }
}

TEST_F(RowEditTest, ClosingDuringARequestKeepsWhatTheServiceStored)
{
    // A stored surface has kept the edit by the time it answers: the page
    // must take it over even though the user closed the panel, or its stale
    // copy goes back with the approval. A watch row is kept nowhere.
    const struct
    {
        const char *surface;
        int handedBack;
    } cases[] = { { "plan-sheet", 1 }, { "decision-rule", 1 }, { "watch-row", 0 } };
    // Slow still answers successfully, only later. The 300 ms below leave time to close the panel
    // while the request is open.
    stand->set("/onboarding/patch-row", fake::PlanRowsFailure::Slow);
    stand->slowMs = 300;
    int sent = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.surface);
        handedBack.clear();
        auto edit = control(QString::fromLatin1(c.surface), QJsonObject { { "label", "Eater Porto" } });
        ask(*edit, QStringLiteral("weekdays only"));
        // Without this the panel might be closed after the answer, and the case would pass without
        // testing anything.
        ASSERT_TRUE(edit->isSubmitting());
        edit->closePanel();
        EXPECT_FALSE(edit->isPanelOpen());
        // Waits for the service first and the control second. Checking handedBack straight after
        // the close would find it empty on every surface.
        ASSERT_TRUE(answered("/onboarding/patch-row", ++sent));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !edit->isSubmitting(); }));
        EXPECT_EQ(handedBack.size(), c.handedBack);
        // Nothing pops open behind the user's back.
        EXPECT_FALSE(edit->isPanelOpen());
        // Also empty where the edit was handed over, so reopening the panel doesn't offer a
        // finished edit again.
        EXPECT_FALSE(edit->result().has_value());
    }
}

TEST_F(RowEditTest, LockedAndDemonstrationRuns)
{
    // Built by hand because control() has no way to set the lock.
    RowEditParams params;
    params.surface = QStringLiteral("decision-rule");
    params.locked = true;
    RowEditAffordance locked(new QLabel(QStringLiteral("Rule")), params);
    EXPECT_EQ(locked.glyphOpacity(), 0);
    // The lock holds against a direct call too, not just by hiding the glyph.
    locked.openPanel();
    EXPECT_FALSE(locked.isPanelOpen());

    auto edit = control(QStringLiteral("plan-sheet"));
    EXPECT_EQ(edit->glyphOpacity(), 0); // not hovered
    edit->openPanel();
    // An open panel keeps the glyph visible without the pointer over the row.
    EXPECT_EQ(edit->glyphOpacity(), 1);

    // A demonstration run answers no row edits, and a stored surface would
    // keep this one: nothing is sent.
    const auto demo = std::make_shared<DemoTransport>();
    // Set after the control was built, and submit() still has to notice it: the demo is recognised
    // when the edit is sent.
    OnboardingClientOverride::set(demo);
    edit->instructionField()->setText(QStringLiteral("make it 60 days"));
    edit->submit();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !edit->isSubmitting(); }));
    EXPECT_EQ(edit->errorText().value_or(QString()), "Not available in the demo.");
    // Both ways out are checked, the service and the demo transport. Either one alone would miss a
    // request that took the other.
    EXPECT_EQ(service->count(fake::Host::Api, "/onboarding/patch-row"), 0);
    EXPECT_EQ(demo->calls, 0);
}

TEST_F(RowEditTest, InstructionIsCutAtThreeHundredCharacters)
{
    auto edit = control(QStringLiteral("watch-row"));
    edit->openPanel();
    // Typed key by key as a user would. The last 5 of the 305 characters are dropped and no error
    // is needed.
    QTest::keyClicks(edit->instructionField(), QString(305, QLatin1Char('a')));
    EXPECT_EQ(edit->instructionField()->text().size(), 300);
}

} // namespace
