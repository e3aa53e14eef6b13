#pragma once

#include "pages/auth/auth_form_state.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <optional>

class AuthBanner;
class AuthFormsApi;
class AuthLayout;
class CleanButton;
class ElegantTextField;
class TeamContextViewModel;
class TextActionButton;

// Finishes a provider sign-in that gave no e-mail address: the address,
// then the code e-mailed to it, then the usual landing.
class CollectEmailPage : public QWidget
{
    Q_OBJECT
public:
    // The landing after the code's check sets the team it restores on
    // `teamContext`, as the login's does.
    CollectEmailPage(
        AuthFormsApi &auth, QString state, TeamContextViewModel *teamContext = nullptr, QWidget *parent = nullptr);

    // The address check of the e-mail step; nothing when it passes.
    static std::optional<QString> checkEmail(const QString &value);

    bool otpSent() const { return m_otpSent; }
    bool isLoading() const { return m_submit.isBusy(); }
    std::optional<QString> errorText() const { return m_submit.error(); }
    QString title() const;
    QString subtitle() const;

private:
    QCoro::Task<void> sendOTP();
    QCoro::Task<void> verifyOTP();
    void changeEmail();
    void backToLogin();
    void refresh();

    AuthFormsApi &m_auth;
    QPointer<TeamContextViewModel> m_teamContext;
    QString m_state;
    AuthLayout *m_layout = nullptr;
    QWidget *m_emailStep = nullptr;
    QWidget *m_codeStep = nullptr;
    ElegantTextField *m_email = nullptr;
    ElegantTextField *m_otp = nullptr;
    AuthBanner *m_emailError = nullptr;
    AuthBanner *m_codeError = nullptr;
    CleanButton *m_send = nullptr;
    CleanButton *m_verify = nullptr;
    TextActionButton *m_change = nullptr;
    TextActionButton *m_back = nullptr;

    AuthFormState m_submit { this, [this] { refresh(); } };
    bool m_otpSent = false;
    std::optional<QString> m_verificationKey;
};
