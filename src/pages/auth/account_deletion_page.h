/*
 * Declares a page whose two steps are both built at construction and switched by m_otpSent, with
 * one AuthFormState serving the request and the confirmation. The read-only accessors report that
 * state.
 */
#pragma once

#include "pages/auth/auth_form_state.h"

#include <QCoroTask>
#include <QWidget>
#include <memory>
#include <optional>

class AuthBanner;
class AuthService;
class CleanButton;
class ElegantLabel;
class ElegantTextField;
class PageScaffold;
class TextActionButton;

// "/delete-account": a warning listing what goes, then the e-mailed code
// that confirms the deletion; a confirmed deletion signs the user out.
class AccountDeletionPage : public QWidget
{
    Q_OBJECT
public:
    explicit AccountDeletionPage(AuthService &auth, QWidget *parent = nullptr);
    ~AccountDeletionPage() override;

    bool otpSent() const { return m_otpSent; }
    bool isLoading() const { return m_submit.isBusy(); }
    std::optional<QString> errorText() const { return m_submit.error(); }
    QString codeStepText() const;

private:
    QCoro::Task<void> requestDeletion();
    QCoro::Task<void> confirmDeletion();
    void goBack();
    void refresh();
    QWidget *buildWarningStep();
    QWidget *buildCodeStep();

    // Held by reference, so the service has to outlive the page.
    AuthService &m_auth;
    std::unique_ptr<PageScaffold> m_scaffold;
    QWidget *m_warningStep = nullptr;
    QWidget *m_codeStep = nullptr;
    ElegantLabel *m_sentText = nullptr;
    ElegantTextField *m_code = nullptr;
    AuthBanner *m_warningError = nullptr;
    AuthBanner *m_codeError = nullptr;
    CleanButton *m_delete = nullptr;
    CleanButton *m_confirm = nullptr;
    TextActionButton *m_goBack = nullptr;

    // Its busy flag covers both steps, so a running request blocks the other. As a member with an
    // initializer it exists before the constructor body, where the buttons take its address.
    AuthFormState m_submit { this, [this] { refresh(); } };
    bool m_otpSent = false;
};
