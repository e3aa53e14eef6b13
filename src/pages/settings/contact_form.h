#pragma once

#include "widgets/page/page_context.h"

#include <QCoroTask>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <exception>
#include <functional>

class CleanButton;
class ElegantLabel;
class ElegantTextField;
class FormPage;

namespace contactform {

// What the e-mail field must look like before anything is sent.
bool isLikelyEmail(const QString &text);
// The sentence a failed lead shows, by the first rule that fits.
QString failureText(const std::exception_ptr &error);
// The prefilled chat with the support number: the name, the e-mail and
// the message that are not blank, one empty line between them (never the
// phone), encoded so a "+" stays a plus.
QUrl whatsAppLink(const QString &number, const QString &name, const QString &email, const QString &message);

} // namespace contactform

// The contact form of both frames: e-mail (required), name, phone and a
// message, sent as a lead or handed to WhatsApp. Filled from the signed-in
// user; one lead at a time; after a lead is taken, `done` runs (the frame's
// way back). A reply after the form closed changes nothing.
class ContactFormContent : public QWidget
{
    Q_OBJECT
public:
    using Submit = std::function<QCoro::Task<void>(QString email, QString message, QString name, QString phone)>;

    ContactFormContent(
        const PageContext &context, std::function<void()> done, Submit submit = {}, QWidget *parent = nullptr);

    ElegantTextField *field(const QString &key) const;
    CleanButton *submitButton() const { return m_submit; }
    CleanButton *whatsAppButton() const { return m_whatsApp; }
    std::optional<QString> error() const;
    bool isSubmitting() const { return m_submitting; }

    void submit();
    void sendWhatsApp();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    static QCoro::Task<void> runSubmit(
        QPointer<ContactFormContent> self, Submit submit, QString email, QString message, QString name, QString phone);

    const PageContext &m_context;
    std::function<void()> m_done;
    Submit m_submitLead;
    QHash<QString, ElegantTextField *> m_fields;
    ElegantLabel *m_error = nullptr;
    QWidget *m_errorBox = nullptr;
    QWidget *m_buttons = nullptr;
    CleanButton *m_whatsApp = nullptr;
    CleanButton *m_submit = nullptr;
    bool m_submitting = false;
};

// "/settings/contact": the form for a signed-in user; a lead taken goes back.
class SettingsContactPage : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsContactPage(
        const PageContext &context, ContactFormContent::Submit submit = {}, QWidget *parent = nullptr);
    FormPage *form() const { return m_form; }
    ContactFormContent *content() const { return m_content; }

private:
    FormPage *m_form = nullptr;
    QPointer<ContactFormContent> m_content;
};

// "/contact": the public frame, signed in or not. After a lead is taken it
// goes back when it can, else home for a signed-in user, else to sign-in;
// its top bar's back always goes back or to sign-in.
class ContactUsPage : public QWidget
{
    Q_OBJECT
public:
    ContactUsPage(const PageContext &context, std::function<int()> windowWidth, ContactFormContent::Submit submit = {},
        QWidget *parent = nullptr);
    ContactFormContent *content() const { return m_content; }

    // Where a back request other than the top bar's leads.
    static QString backTarget(bool canPop, bool signedIn, int windowWidth);

private:
    ContactFormContent *m_content = nullptr;
};
