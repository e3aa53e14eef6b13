#pragma once

#include "models/message_template.h"
#include "pages/templates/template_channels.h"
#include "widgets/page/form_page.h"

#include <QWidget>
#include <optional>

// Creates or edits an e-mail or SMS template on one form: the name and
// language (fixed once the template exists), the channel's texts with
// numbered blanks and "Add a blank", and a save that sends the blank
// numbers of the text as its variables and closes the form.
class ChannelTemplateForm : public QWidget
{
    Q_OBJECT

public:
    ChannelTemplateForm(const PageContext &context, templatelist::Kind kind, std::optional<MessageTemplate> edited,
        QWidget *parent = nullptr);

    FormPage *form() const { return m_form; }
    // The field "Add a blank" writes into ("body" or "text").
    QString blankField() const;
    void insertBlank();

private:
    FormPage::Spec spec();
    QCoro::Task<FormOutcome> submit(FormPage::Values values);

    const PageContext &m_context;
    templatelist::Kind m_kind;
    std::optional<MessageTemplate> m_edited;
    FormPage *m_form = nullptr;
};
