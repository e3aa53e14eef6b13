#pragma once

#include "models/message_template.h"
#include "widgets/page/form_page.h"

#include <QMap>
#include <QPointer>
#include <QWidget>
#include <optional>

class ElegantTextField;
class QVBoxLayout;

// Creates a WhatsApp template or edits one and sends it for WhatsApp's
// review: name, language and category, the body with its numbered blanks
// and an example for each, an optional header and footer, and up to three
// buttons. An edit keeps what this form cannot show as it was stored: a
// media header, buttons of another kind and a category outside the two
// offered.
class WhatsAppTemplateForm : public QWidget
{
    Q_OBJECT

public:
    WhatsAppTemplateForm(const PageContext &context, std::optional<MessageTemplate> edited, QWidget *parent = nullptr);

    FormPage *form() const { return m_form; }
    // The example field of a blank, once the body has it.
    ElegantTextField *example(qint64 blank) const { return m_examples.value(blank); }
    // Adds a button of "QUICK_REPLY", "URL" or "PHONE_NUMBER"; none past three.
    void addButton(const QString &kind);
    void removeButton(int index);
    int buttonCount() const { return int(m_buttons.size()); }
    ElegantTextField *buttonField(int index, const QString &part) const;
    void insertBlank();

    // The "components" sent for these texts and buttons, in WhatsApp's order.
    QJsonObject content(const FormPage::Values &values) const;

private:
    struct Button
    {
        QString kind;
        QPointer<ElegantTextField> label;
        QPointer<ElegantTextField> link;
        QPointer<ElegantTextField> phone;
        QPointer<ElegantTextField> example;
        QPointer<QWidget> card;
    };

    FormPage::Spec spec();
    QWidget *extra();
    QWidget *bodyExtras();
    void syncExamples();
    void redrawButtons();
    QCoro::Task<FormOutcome> submit(FormPage::Values values);

    const PageContext &m_context;
    std::optional<MessageTemplate> m_edited;
    // What an edit keeps as stored.
    std::optional<QJsonObject> m_mediaHeader;
    QList<QJsonObject> m_keptButtons;
    QMap<qint64, QPointer<ElegantTextField>> m_examples;
    QList<Button> m_buttons;
    QPointer<QVBoxLayout> m_exampleBox;
    QPointer<QVBoxLayout> m_buttonBox;
    QPointer<QWidget> m_addButtons;
    QPointer<QWidget> m_noButtons;
    QPointer<QWidget> m_exampleNote;
    FormPage *m_form = nullptr;
};
