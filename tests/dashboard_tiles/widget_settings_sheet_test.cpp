// The widget settings sheet: what it sends, how replies end it, and its keys.
#include "async_wait.h"
#include "services/http/http_types.h"
#include "tile_test_support.h"
#include "widgets/dashboard/tile/widget_settings_sheet.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using tiletest::json;

// Records what the sheet sends and answers from two fields: a set failure is thrown, otherwise the
// status is returned. Nothing is awaited inside and a QCoro task starts at once, so a call has run
// to its end by the time the sheet gets the task back.
class FakeSettingsApi : public WidgetInstanceSettingsApi
{
public:
    QCoro::Task<int> updateSettings(QString id, QJsonObject changes) override
    {
        // Recorded before the throw, so a request that fails is counted as well.
        calls.append({ id, changes });
        if (failure)
            throw *failure;
        // The co_return also makes this function a coroutine: the exception above is kept in the
        // task and rises where the task is awaited, not at the call itself.
        co_return status;
    }
    QList<std::pair<QString, QJsonObject>> calls;
    // Read when failure is empty; the failing cases below set it to 0 because it plays no part
    // there.
    int status = 200;
    std::optional<HttpError> failure;
};

// The starting point the edits are compared with: instance id, synthesis focus, action policy and
// watched subject, in that order.
WidgetSettingsInputs given()
{
    return { QStringLiteral("wi-7"), QStringLiteral("spikes in returns"), QStringLiteral("tell me on WhatsApp"),
        WidgetSubject { QStringLiteral("s-1"), QStringLiteral("North store") } };
}

TEST(WidgetSettingsChanges, OnlyWhatChangedIsSent)
{
    struct Case
    {
        const char *name;
        QString focus;
        QString policy;
        std::optional<WidgetSubject> subject;
        const char *changes;
    };
    const WidgetSubject subject { QStringLiteral("s-1"), QStringLiteral("North store") };
    // Texts are trimmed before they are compared, so "  spikes in returns\n" equals the given text
    // and adds no key. "   " trims to nothing where there was a text, which is sent as null; a key
    // left out means no change.
    const Case cases[] = {
        { "nothing changed", "spikes in returns", "tell me on WhatsApp", subject, "{}" },
        { "white space only", "  spikes in returns\n", " tell me on WhatsApp ", subject, "{}" },
        { "a real edit, trimmed", " late deliveries ", "tell me on WhatsApp", subject,
            R"({"synthesisFocus": "late deliveries"})" },
        { "emptied field is null", "spikes in returns", "   ", subject, R"({"actionPolicy": null})" },
        { "stop watching", "spikes in returns", "tell me on WhatsApp", std::nullopt, R"({"subjectId": null})" },
        { "all three", "a", "b", std::nullopt, R"({"synthesisFocus": "a", "actionPolicy": "b", "subjectId": null})" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(widgetSettingsChangeSet(given(), c.focus, c.policy, c.subject), json(c.changes)) << c.name;

    // Absent given texts count as empty.
    const WidgetSettingsInputs bare { QStringLiteral("wi-7"), std::nullopt, std::nullopt, std::nullopt };
    EXPECT_EQ(widgetSettingsChangeSet(bare, QStringLiteral(" "), QString(), std::nullopt), QJsonObject());
}

TEST(WidgetSettingsChanges, InputsComeFromTheCardMetadata)
{
    struct Case
    {
        const char *meta;
        std::optional<WidgetSettingsInputs> inputs;
    };
    // Without a non-empty string id there are no inputs at all. Past that, a bad part is dropped
    // by itself: the focus 3 is not a string and the subject has an empty id, yet the inputs for
    // wi-7 still come back.
    const Case cases[] = {
        { R"({})", std::nullopt },
        { R"({"widgetInstanceId": ""})", std::nullopt },
        { R"({"widgetInstanceId": 7})", std::nullopt },
        { R"({"widgetInstanceId": "wi-7", "synthesisFocus": 3, "subject": {"id": "", "name": "X"}})",
            WidgetSettingsInputs { "wi-7", std::nullopt, std::nullopt, std::nullopt } },
        { R"({"widgetInstanceId": "wi-7", "actionPolicy": "p", "subject": {"id": "s", "name": "North"}})",
            WidgetSettingsInputs { "wi-7", std::nullopt, QStringLiteral("p"), WidgetSubject { "s", "North" } } },
    };
    for (const Case &c : cases) {
        HomeWidget widget;
        widget.metadata = json(c.meta);
        EXPECT_EQ(widgetSettingsInputs(widget), c.inputs) << c.meta;
    }
    // The two sides of the limit: 600 is the first value that gives the dialog.
    EXPECT_EQ(widgetSettingsFormFor(600), WidgetSettingsForm::dialog);
    EXPECT_EQ(widgetSettingsFormFor(599), WidgetSettingsForm::bottomSheet);
}

TEST(WidgetSettingsPath, TheIdIsOneEncodedSegment)
{
    EXPECT_EQ(DioWidgetInstanceSettingsApi::pathFor(QStringLiteral("wi-7")),
        QStringLiteral("/dashboard/widget-instance/wi-7"));
    // The slashes become %2F and the question mark %3F, so the id can neither add path segments
    // nor start a query.
    EXPECT_EQ(DioWidgetInstanceSettingsApi::pathFor(QStringLiteral("a/../b?x")),
        QStringLiteral("/dashboard/widget-instance/a%2F..%2Fb%3Fx"));
    // Encoding cannot help with these: dots are left as they are, and a segment of "." or ".." has
    // its own meaning in a path. An empty id would leave no segment, so all three throw.
    for (const char *bad : { "", ".", ".." })
        EXPECT_THROW(DioWidgetInstanceSettingsApi::pathFor(QString::fromLatin1(bad)), std::invalid_argument) << bad;
}

TEST(WidgetSettingsSheetReplies, RepliesEndTheSheetOrShowWhy)
{
    struct Case
    {
        const char *name;
        int status;
        std::optional<HttpError> failure;
        bool saved;
        const char *error;
    };
    // A failure that carries a server reply, so that the sheet has a body to look for its error
    // text in.
    const auto bad = [](int status, const char *body) {
        return HttpError(HttpError::Kind::BadResponse, QStringLiteral("PATCH failed"), status, QByteArray(body));
    };
    // The 422 body has both keys and message wins over error. A body that is not JSON and a
    // failure with no reply at all both end in the fixed sentence.
    const Case cases[] = {
        { "200 closes", 200, std::nullopt, true, "" },
        { "201 is unexpected", 201, std::nullopt, false, "Unexpected response (201)" },
        { "204 is unexpected", 204, std::nullopt, false, "Unexpected response (204)" },
        { "message first", 0, bad(422, R"({"message": "Focus is too vague", "error": "invalid"})"), false,
            "Focus is too vague" },
        { "then error", 0, bad(409, R"({"error": "Instance was removed"})"), false, "Instance was removed" },
        { "then the plain sentence", 0, bad(500, "<html>oops</html>"), false, "Couldn't save just now — try again" },
        { "transport failure", 0, HttpError(HttpError::Kind::ConnectionError, QStringLiteral("refused")), false,
            "Couldn't save just now — try again" },
    };
    for (const Case &c : cases) {
        FakeSettingsApi api;
        api.status = c.status;
        api.failure = c.failure;
        WidgetSettingsSheet sheet(given(), &api);
        // The spy has to listen before save(), as the fake can finish within that call and the
        // signal would be missed.
        QSignalSpy finished(&sheet, &WidgetSettingsSheet::finished);
        sheet.focusEditor()->setPlainText(QStringLiteral("late deliveries"));
        sheet.save();
        ASSERT_TRUE(testsupport::waitUntil([&] { return !sheet.isSaving(); }));
        // Fatal, because first() below must not be called on an empty list.
        ASSERT_EQ(api.calls.size(), 1) << c.name;
        EXPECT_EQ(api.calls.first().first, QStringLiteral("wi-7"));
        EXPECT_EQ(api.calls.first().second, json(R"({"synthesisFocus": "late deliveries"})")) << c.name;
        if (c.saved) {
            ASSERT_EQ(finished.size(), 1) << c.name;
            EXPECT_TRUE(finished.first().first().toBool());
        } else {
            EXPECT_TRUE(finished.isEmpty()) << c.name;
            EXPECT_EQ(sheet.errorText(), QString::fromUtf8(c.error)) << c.name;
            // The edit survives for another try.
            EXPECT_EQ(sheet.focusEditor()->toPlainText(), QStringLiteral("late deliveries")) << c.name;
        }
    }
}

TEST(WidgetSettingsSheetKeys, EnterSavesAndEscapeCloses)
{
    // One fake serves the three blocks, so the single call from the first block must still be the
    // count at the end of the other two.
    FakeSettingsApi api;
    {
        WidgetSettingsSheet sheet(given(), &api);
        QSignalSpy finished(&sheet, &WidgetSettingsSheet::finished);
        sheet.clearSubject();
        EXPECT_FALSE(sheet.hasSubject());
        // No wait is needed after the key: the event is delivered directly and the fake does not
        // suspend, so the reply is in when this returns.
        QTest::keyClick(sheet.policyEditor(), Qt::Key_Return);
        ASSERT_EQ(api.calls.size(), 1);
        EXPECT_EQ(api.calls.first().second, json(R"({"subjectId": null})"));
        ASSERT_EQ(finished.size(), 1);
        EXPECT_TRUE(finished.first().first().toBool());
    }
    {
        WidgetSettingsSheet sheet(given(), &api);
        QSignalSpy finished(&sheet, &WidgetSettingsSheet::finished);
        sheet.focusEditor()->setPlainText(QStringLiteral("something else"));
        // Escape drops the edit: finished carries false, as it does when nothing was saved.
        QTest::keyClick(sheet.focusEditor(), Qt::Key_Escape);
        ASSERT_EQ(finished.size(), 1);
        EXPECT_FALSE(finished.first().first().toBool());
        EXPECT_EQ(api.calls.size(), 1); // nothing more was sent
    }
    {
        // Shift+Enter is a new line, not a save; Enter with nothing changed just closes.
        WidgetSettingsSheet sheet(given(), &api);
        QSignalSpy finished(&sheet, &WidgetSettingsSheet::finished);
        QTest::keyClick(sheet.focusEditor(), Qt::Key_Return, Qt::ShiftModifier);
        EXPECT_TRUE(finished.isEmpty());
        EXPECT_TRUE(sheet.focusEditor()->toPlainText().contains(QLatin1Char('\n')));
        // Replaces the text with the new line typed above. The trailing space is trimmed away, so
        // the change set is empty and the sheet closes with false and no request. Key_Enter is the
        // keypad key, Key_Return the main one.
        sheet.focusEditor()->setPlainText(QStringLiteral("spikes in returns "));
        QTest::keyClick(sheet.focusEditor(), Qt::Key_Enter);
        ASSERT_EQ(finished.size(), 1);
        EXPECT_FALSE(finished.first().first().toBool());
        EXPECT_EQ(api.calls.size(), 1);
    }
}

TEST(WidgetSettingsSheetLimits, TextIsCutAtFiveHundredWithoutSplittingAPair)
{
    FakeSettingsApi api;
    WidgetSettingsSheet sheet(given(), &api);
    // This character lies above U+FFFF, so a QString holds it as a pair of two units.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // That is 501 characters in 503 units. The limit counts characters, so 499 letters and one
    // emoji stay, which is 501 units. A cut at 500 units would keep half of the first pair.
    sheet.focusEditor()->setPlainText(QString(499, QLatin1Char('a')) + emoji + emoji);
    const QString text = sheet.focusEditor()->toPlainText();
    // toUcs4 counts whole characters; size() on the string itself would give 501 here.
    EXPECT_EQ(text.toUcs4().size(), 500);
    EXPECT_TRUE(text.endsWith(emoji));
}

} // namespace
