// The sign-in forms' one submit flow, against a stand-in for the
// authentication service handed to each form.
#include "auth_page_fixture.h"
#include "pages/auth/auth_form_state.h"
#include "pages/auth/collect_email_page.h"
#include "pages/auth/forgot_password_screen.h"
#include "services/auth/auth_forms_api.h"
#include "services/http/http_types.h"
#include "utils/user_facing_error.h"

#include <QCoroSignal>
#include <QJsonDocument>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace testsupport;

namespace {

// Answers every call with `answer`, or throws `failure`; while `held`, a call
// waits until release().
class StandInAuthForms : public AuthFormsApi
{
public:
    QCoro::Task<bool> requestPasswordReset(QString email) override
    {
        // Recorded before the wait, so a held request already counts as sent while its answer is
        // still out.
        calls.append(QStringLiteral("request ") + email);
        co_await waitForRelease();
        co_return answerOrThrow();
    }
    QCoro::Task<bool> resetPassword(QString email, QString newPassword, QString code) override
    {
        calls.append(QStringLiteral("reset ") + email + u' ' + newPassword + u' ' + code);
        co_await waitForRelease();
        co_return answerOrThrow();
    }
    QCoro::Task<std::optional<QJsonObject>> initiateEmailVerification(QString email, QString stateKey) override
    {
        calls.append(QStringLiteral("verify-email ") + email + u' ' + stateKey);
        co_await waitForRelease();
        // A false answer becomes an empty optional here, while a set failure leaves the coroutine
        // as an exception, so a form can meet both kinds of bad outcome.
        if (!answerOrThrow())
            co_return std::nullopt;
        co_return QJsonObject { { QStringLiteral("success"), true }, { QStringLiteral("verificationKey"), "key-1" } };
    }
    QCoro::Task<bool> verifyOTPAndCreateAccount(QString code, QString stateKey, QString verificationKey) override
    {
        calls.append(QStringLiteral("verify-code ") + code + u' ' + stateKey + u' ' + verificationKey);
        co_await waitForRelease();
        co_return answerOrThrow();
    }
    // Ignores answer, failure and held: it leaves its record and reports no session at once,
    // whatever the test has set.
    QCoro::Task<std::optional<SessionContext>> fetchSessionContextWithRetry(int) override
    {
        calls.append(QStringLiteral("session"));
        co_return std::nullopt;
    }

    StandInAuthForms() { gate.setSingleShot(true); }

    // Lets waiting calls go on, but not from inside this function: the zero timer fires from the
    // event loop, so the test must process events before it looks for the answer. held is cleared
    // as well, so calls made afterwards do not wait.
    void release()
    {
        held = false;
        gate.start(0);
    }

    bool answer = true;
    // Null means no throw. When set it wins over answer, whatever that holds.
    std::exception_ptr failure;
    bool held = false;
    QStringList calls;

private:
    // held is read once, as the call begins. A call already waiting is resumed only by the timer,
    // so setting held to false without release() would leave it suspended.
    QCoro::Task<void> waitForRelease()
    {
        if (held)
            co_await qCoro(&gate, &QTimer::timeout);
    }
    // Called after the wait, so what counts is the answer or failure set at the time of release,
    // not at the time of the call.
    bool answerOrThrow() const
    {
        if (failure)
            std::rethrow_exception(failure);
        return answer;
    }

    QTimer gate;
};

// A refusal with two texts: the exception's own text has an address and a token in it, the JSON
// body has a sentence under "message". Only the second may reach a form.
std::exception_ptr serviceRefusal()
{
    const QByteArray body = QJsonDocument(QJsonObject { { "message", "No account uses that address" } }).toJson();
    return std::make_exception_ptr(HttpError(HttpError::Kind::BadResponse,
        "POST https://auth.example/auth/reset-password/request: 400 token=abc123", 400, body));
}

// A failure that carries a sentence meant for people.
struct WrittenForPeople : UserFacingError
{
    explicit WrittenForPeople(QString message)
        : UserFacingError(QStringLiteral("WrittenForPeople"), std::move(message))
    { }
};

// An exception with no body and no sentence for people; its text names a system path, so the form
// has to fall back on a general sentence.
std::exception_ptr internalFailure()
{
    return std::make_exception_ptr(std::runtime_error("keyring: dbus at /run/user/1000/bus refused"));
}

TEST(AuthFormStateFlow, OneRequestAtATimeErrorClearedWhileItRunsThrowGivesTheFailureText)
{
    QObject form;
    int redraws = 0;
    AuthFormState state(&form, [&redraws] { ++redraws; });
    StandInAuthForms api;
    api.held = true;
    api.failure = serviceRefusal();
    int settled = 0;
    // Handed to both submits below. It makes the request only when invoked, so the number of
    // recorded calls tells whether a submit got as far as sending.
    const auto start = [&api] { return api.requestPasswordReset(QStringLiteral("a@b.c")); };
    const auto settle = [&settled](bool) -> std::optional<QString> {
        ++settled;
        return std::nullopt;
    };
    const auto failure = [](const std::exception_ptr &error) { return AuthFormState::errorOccurred(error); };

    state.setError(QStringLiteral("Please enter your email address"));
    // The task runs up to the held wait before submit returns, so the busy flag and the cleared
    // error can be checked without processing events.
    QCoro::Task<void> first = state.submit<bool>(start, settle, failure);
    EXPECT_TRUE(state.isBusy());
    EXPECT_EQ(state.error(), std::nullopt) << "a request clears the previous error";
    // Ends without release(), because it finds the first request running and starts none of its
    // own; that is why it can be awaited while the service is still held.
    QCoro::Task<void> second = state.submit<bool>(start, settle, failure);
    await(std::move(second));
    EXPECT_EQ(api.calls.size(), 1) << "a submit while one runs sends nothing";

    // Taken after both submits, so the comparison at the end counts only the redraws that come
    // with the outcome.
    const int redrawsBefore = redraws;
    api.release();
    await(std::move(first));
    EXPECT_FALSE(state.isBusy());
    EXPECT_EQ(state.error(), "An error occurred: No account uses that address");
    EXPECT_EQ(settled, 0) << "a throw is no answer";
    EXPECT_GT(redraws, redrawsBefore);
}

TEST(AuthFormStateFlow, AnAnswerAfterTheFormWentTouchesNothing)
{
    // On the heap so that it can be deleted in the middle of the request. The state itself stays
    // on the stack and outlives it, which lets the test read the state afterwards.
    auto *form = new QObject;
    int redraws = 0;
    AuthFormState state(form, [&redraws] { ++redraws; });
    StandInAuthForms api;
    api.held = true;
    int settled = 0;
    QCoro::Task<void> running = state.submit<bool>([&api] { return api.requestPasswordReset(QStringLiteral("a@b.c")); },
        [&settled](bool) -> std::optional<QString> {
            ++settled;
            return std::nullopt;
        },
        [](const std::exception_ptr &) { return QStringLiteral("failed"); });
    const int redrawsBefore = redraws;
    // The order matters: the form has to be gone before the release, so that the answer comes back
    // to a state whose form no longer exists.
    delete form;
    api.release();
    await(std::move(running));
    EXPECT_EQ(settled, 0);
    EXPECT_EQ(redraws, redrawsBefore);
    EXPECT_TRUE(state.isBusy()) << "nothing of the gone form is cleared either";
}

TEST(AuthFormStateFlow, ThrowsOfEveryShapeGiveAPlainSentence)
{
    // The words depend on the kind of throw. A 400 with a JSON message gives that message, a 500
    // whose body is just "stack" gives a general sentence, and a failed connection gives one about
    // the connection. The thrown 42 is no std::exception at all, so it shows that such a throw is
    // handled too.
    const std::pair<std::exception_ptr, QString> cases[] = {
        { serviceRefusal(), "An error occurred: No account uses that address" },
        { std::make_exception_ptr(HttpError(HttpError::Kind::BadResponse, "POST /x: 500 at db-7", 500, "stack")),
            "An error occurred: Something went wrong on my end. Give it a moment and try again." },
        { std::make_exception_ptr(HttpError(HttpError::Kind::ConnectionError, "connect to 10.0.0.7:443 refused")),
            "An error occurred: I couldn't get through just now. Check your connection and try again in a moment." },
        { internalFailure(), "An error occurred: Something went wrong on my end. Give it another try in a moment." },
        { std::make_exception_ptr(42), "An error occurred: Something went wrong. Please try again." },
        { std::make_exception_ptr(WrittenForPeople(QStringLiteral("That code has expired"))),
            "An error occurred: That code has expired" },
    };
    for (const auto &[error, text] : cases)
        EXPECT_EQ(AuthFormState::errorOccurred(error), text);
}

// Declared ahead because the two types need each other: a case's send takes the test by reference,
// and the test class returns a vector of cases.
class AuthFormFlowTest;

// Each form at the request under test, with the parts of it a test reads.
struct FormCase
{
    const char *name;
    std::function<QWidget *(AuthFormsApi &)> make;
    // Fills the form and presses its main button.
    std::function<void(AuthFormFlowTest &)> send;
    // The object name under which the fixture's click() and inert() look the button up.
    QString mainButton;
    std::function<bool(QWidget *)> busy;
    std::function<std::optional<QString>(QWidget *)> error;
    // Whether the form has reached the step that follows a good answer; it must stay false after a
    // throw.
    std::function<bool(QWidget *)> movedOn;
    // The banner of a throw, before the service's words or a plain sentence;
    // the whole text when the form says only its own sentence.
    QString thrownPrefix;
    bool ownSentenceOnly = false;
};

class AuthFormFlowTest : public AuthPageTest
{
public:
    // A member, not a free function, because the lambdas in it call type() and click(), which are
    // protected in the fixture.
    static std::vector<FormCase> formCases();

    void open(const FormCase &form) { shown = show(form.make(forms)); }
    // A timeout fails the test, but the assertion returns only from this helper, so the calling
    // test carries on with its next line.
    void waitIdle(const FormCase &form)
    {
        ASSERT_TRUE(waitUntil([&] { return !form.busy(shown); })) << form.name;
    }

    // Destroyed before the window of the base class, but TearDown() has deleted the page by then,
    // so no form is left when its service goes.
    StandInAuthForms forms;
    QWidget *shown = nullptr;
};

std::vector<FormCase> AuthFormFlowTest::formCases()
{
    // The casts are unchecked: each reader may be given only the page that the make of its own
    // case returns.
    const auto forgot = [](QWidget *w) { return static_cast<ForgotPasswordScreen *>(w); };
    const auto reset = [](QWidget *w) { return static_cast<ResetPasswordScreen *>(w); };
    const auto collect = [](QWidget *w) { return static_cast<CollectEmailPage *>(w); };
    return {
        { "forgot password: send the code", [](AuthFormsApi &api) { return new ForgotPasswordScreen(api, {}); },
            [](AuthFormFlowTest &t) {
                // The spaces are part of the test: the recorded call is expected to hold the
                // address without them.
                t.type("forgotEmailField", " owner@example.com ");
                t.click("sendOtpButton");
            },
            "sendOtpButton", [forgot](QWidget *w) { return forgot(w)->isLoading(); },
            [forgot](QWidget *w) { return forgot(w)->errorText(); },
            [forgot](QWidget *w) { return forgot(w)->otpSent(); }, "An error occurred: " },
        { "forgot password: set the password", [](AuthFormsApi &api) { return new ForgotPasswordScreen(api, {}); },
            [](AuthFormFlowTest &t) {
                // The code step, reached with an answer the case does not test.
                const std::exception_ptr failure = std::exchange(t.forms.failure, nullptr);
                // Set aside along with the failure, since a held first request would keep the code
                // step from ever being reached.
                const bool held = std::exchange(t.forms.held, false);
                t.type("forgotEmailField", "owner@example.com");
                t.click("sendOtpButton");
                ASSERT_TRUE(waitUntil([&t] { return static_cast<ForgotPasswordScreen *>(t.shown)->otpSent(); }));
                // Put back before the second button is pressed, so it is the reset request that
                // meets the failure or the hold.
                t.forms.failure = failure;
                t.forms.held = held;
                t.type("forgotOtpField", "123456");
                t.type("forgotNewPasswordField", "long enough");
                t.type("forgotConfirmPasswordField", "long enough");
                t.click("forgotResetButton");
            },
            "forgotResetButton", [forgot](QWidget *w) { return forgot(w)->isLoading(); },
            [forgot](QWidget *w) { return forgot(w)->errorText(); },
            [forgot](QWidget *w) { return forgot(w)->resetSuccess(); }, "An error occurred: " },
        { "reset link: set the password",
            [](AuthFormsApi &api) { return new ResetPasswordScreen(api, "owner@example.com", "link-token", {}); },
            [](AuthFormFlowTest &t) {
                t.type("resetNewPasswordField", "long enough");
                t.type("resetConfirmPasswordField", "long enough");
                t.click("resetPasswordButton");
            },
            "resetPasswordButton", [reset](QWidget *w) { return reset(w)->isLoading(); },
            [reset](QWidget *w) { return reset(w)->errorText(); },
            [reset](QWidget *w) { return reset(w)->resetSuccess(); }, "An error occurred: " },
        { "collect e-mail: send the code", [](AuthFormsApi &api) { return new CollectEmailPage(api, "state-1"); },
            [](AuthFormFlowTest &t) {
                t.type("collectEmailField", "new@example.com");
                t.click("sendVerificationCodeButton");
            },
            "sendVerificationCodeButton", [collect](QWidget *w) { return collect(w)->isLoading(); },
            [collect](QWidget *w) { return collect(w)->errorText(); },
            [collect](QWidget *w) { return collect(w)->otpSent(); }, "An error occurred. Please try again.", true },
    };
}

TEST_F(AuthFormFlowTest, AnswersReachTheFormAndMoveItOn)
{
    for (const FormCase &form : formCases()) {
        open(form);
        form.send(*this);
        waitIdle(form);
        EXPECT_TRUE(form.movedOn(shown)) << form.name;
        EXPECT_EQ(form.error(shown), std::nullopt) << form.name;
        // Both forgot-password cases use the same object names, so a page left in the window could
        // be found in place of the next one. The fixture's pointer to the page clears itself, so
        // TearDown() does not delete it twice.
        delete shown;
    }
    // Four forms give five calls: the second case first has to request a code, which accounts for
    // the repeated request line, and then sends its reset.
    EXPECT_EQ(forms.calls,
        QStringList(
            { "request owner@example.com", "request owner@example.com", "reset owner@example.com long enough 123456",
                "reset owner@example.com long enough link-token", "verify-email new@example.com state-1" }));
}

TEST_F(AuthFormFlowTest, AThrownRequestShowsTheServiceWordsNeverTheExceptionText)
{
    const std::pair<std::exception_ptr, QString> failures[] = {
        { serviceRefusal(), "No account uses that address" },
        { internalFailure(), "Something went wrong on my end. Give it another try in a moment." },
    };
    for (const FormCase &form : formCases()) {
        for (const auto &[failure, words] : failures) {
            forms.failure = failure;
            open(form);
            form.send(*this);
            waitIdle(form);
            const std::optional<QString> banner = form.error(shown);
            // Stops the test when there is no banner, because the next lines read its value.
            ASSERT_TRUE(banner) << form.name;
            EXPECT_EQ(*banner, form.ownSentenceOnly ? form.thrownPrefix : form.thrownPrefix + words) << form.name;
            // Pieces of the two exception texts above; none may show, not even in the form that
            // has only its own sentence.
            for (const char *leak : { "token=abc123", "dbus", "https://" })
                EXPECT_FALSE(banner->contains(QLatin1String(leak))) << form.name << ": " << banner->toStdString();
            EXPECT_FALSE(form.movedOn(shown)) << form.name;
            forms.failure = nullptr;
            delete shown;
        }
    }
}

TEST_F(AuthFormFlowTest, WhileARequestRunsTheFormIsBusyAndSendsNothingMore)
{
    for (const FormCase &form : formCases()) {
        // Set anew for each form, because release() clears it at the end of the round.
        forms.held = true;
        open(form);
        form.send(*this);
        // Counted after the form is sent, since the calls add up over the forms: 1 for the first,
        // then 3, as the second case makes two, then 4 and 5.
        const int sent = int(forms.calls.size());
        EXPECT_TRUE(form.busy(shown)) << form.name;
        EXPECT_TRUE(inert(form.mainButton)) << form.name;
        // Pressed although it is inert, so the test covers what a press does and not only how the
        // button reports itself.
        click(form.mainButton);
        EXPECT_EQ(forms.calls.size(), sent) << form.name << ": a second press sends nothing";

        forms.release();
        waitIdle(form);
        EXPECT_TRUE(form.movedOn(shown)) << form.name;
        EXPECT_FALSE(form.busy(shown)) << form.name;
        delete shown;
    }
}

} // namespace
