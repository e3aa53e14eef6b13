#pragma once

#include "models/message_template.h"
#include "widgets/page/form_page.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class ElegantTextField;
class QVBoxLayout;

// Creates or edits a voice-call template: who the caller is, the questions
// it works through (always at least one row), and label and value details
// it may mention, sent in the order of the rows.
class VoiceTemplateForm : public QWidget
{
    Q_OBJECT

public:
    VoiceTemplateForm(const PageContext &context, std::optional<MessageTemplate> edited, QWidget *parent = nullptr);

    FormPage *form() const { return m_form; }
    int questionCount() const { return int(m_questions.size()); }
    ElegantTextField *question(int index) const { return m_questions.value(index); }
    void addQuestion(const QString &text = {});
    void removeQuestion(int index);
    int detailCount() const { return int(m_details.size()); }
    void addDetail(const QString &label = {}, const QString &value = {});
    void removeDetail(int index);
    ElegantTextField *detailField(int index, bool value) const;

    // The details as sent: rows without a label left out, a repeated label
    // taking the later value in the place of its first row.
    TextPairs details() const;

private:
    struct Detail
    {
        QPointer<ElegantTextField> label;
        QPointer<ElegantTextField> value;
        QPointer<QWidget> row;
    };

    FormPage::Spec spec();
    QWidget *extra();
    void relabel();
    QCoro::Task<FormOutcome> submit(FormPage::Values values);

    const PageContext &m_context;
    std::optional<MessageTemplate> m_edited;
    QList<QPointer<ElegantTextField>> m_questions;
    QList<QPointer<QWidget>> m_questionRows;
    QList<QPointer<QWidget>> m_questionRemovers;
    QList<Detail> m_details;
    QPointer<QVBoxLayout> m_questionBox;
    QPointer<QVBoxLayout> m_detailBox;
    FormPage *m_form = nullptr;
};
