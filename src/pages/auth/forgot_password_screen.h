/*
 * Declares two password-reset widgets, one that first has a code e-mailed and one that starts from
 * a known address and token. Each keeps its progress in plain flags and its request and error in
 * m_submit, whose callback redraws the widget; the public getters only read this state.
 */
#pragma once

#include "pages/auth/auth_form_state.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

class AuthBanner;
class AuthFormsApi;
class CleanButton;
class ElegantTextField;

// The login screen's second face: the e-mail address, then the e-mailed
// code with the new password twice, then the done message.
class ForgotPasswordScreen : public QWidget
{
    Q_OBJECT
public:
    ForgotPasswordScreen(AuthFormsApi &auth, std::function<void()> onBackToLogin, QWidget *parent = nullptr);

    bool otpSent() const { return m_otpSent; }
    bool resetSuccess() const { return m_resetSuccess; }
    bool isLoading() const { return m_submit.isBusy(); }
    std::optional<QString> errorText() const { return m_submit.error(); }
    bool canSendCode() const;
    bool canReset() const;

private:
    QCoro::Task<void> handlePasswordReset();
    QCoro::Task<void> handleResetPassword();
    void refresh();

    // Held by reference, so the service must outlive the screen.
    AuthFormsApi &m_auth;
    // May be empty; it is tested before each call.
    std::function<void()> m_onBackToLogin;
    QWidget *m_emailStep = nullptr;
    QWidget *m_codeStep = nullptr;
    ElegantTextField *m_email = nullptr;
    ElegantTextField *m_otp = nullptr;
    ElegantTextField *m_newPassword = nullptr;
    ElegantTextField *m_confirmPassword = nullptr;
    AuthBanner *m_doneBanner = nullptr;
    AuthBanner *m_emailError = nullptr;
    AuthBanner *m_codeError = nullptr;
    CleanButton *m_send = nullptr;
    CleanButton *m_reset = nullptr;

    // The callback uses the step widgets, so it must not fire before the constructor has created
    // them.
    AuthFormState m_submit { this, [this] { refresh(); } };
    // Neither flag goes back to false, so a fresh start takes a new screen; LoginScreen makes one
    // each time.
    bool m_otpSent = false;
    bool m_resetSuccess = false;
};

// The page of "/reset-password?email=…&token=…": the new password twice.
class ResetPasswordScreen : public QWidget
{
    Q_OBJECT
public:
    ResetPasswordScreen(AuthFormsApi &auth, QString email, QString token, std::function<void()> onBackToLogin,
        QWidget *parent = nullptr);

    bool resetSuccess() const { return m_resetSuccess; }
    bool isLoading() const { return m_submit.isBusy(); }
    std::optional<QString> errorText() const { return m_submit.error(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<void> handleResetPassword();
    void refresh();

    AuthFormsApi &m_auth;
    QString m_emailAddress;
    // Passed to resetPassword() where the other screen passes the typed code.
    QString m_token;
    std::function<void()> m_onBackToLogin;
    QWidget *m_form = nullptr;
    ElegantTextField *m_newPassword = nullptr;
    ElegantTextField *m_confirmPassword = nullptr;
    AuthBanner *m_error = nullptr;
    AuthBanner *m_doneBanner = nullptr;
    CleanButton *m_reset = nullptr;

    AuthFormState m_submit { this, [this] { refresh(); } };
    bool m_resetSuccess = false;
};
