#pragma once

#include "widgets/page/form_page.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

// A full-page plain-text editor of one stored text (a prompt, what the user
// tells about themselves). The text is either at hand or read first; a
// failed read shows the failure with Retry, never an empty editor whose
// Save would overwrite what is stored. Save either hands the text to save
// (the page stays, the saved text becomes the one compared with) or, with
// no save, closes the page handing the text back as the push's result.
// Leaving with changes asks first.
class TextEditorPage : public QWidget
{
    Q_OBJECT

public:
    struct Spec
    {
        QString title;
        std::optional<QString> initialText;
        // Read when no text is at hand.
        std::function<QCoro::Task<QString>()> load;
        // True when the text reached the service; the page told the user.
        std::function<QCoro::Task<bool>(QString text)> save;
        // Whether Save in the leave question leaves once the save succeeded
        // (else the page stays with the saved text).
        bool leaveAfterSaving = false;
        QWidget *introCard = nullptr;
        // Where leaving goes when nothing is beneath the page.
        QString home = QStringLiteral("/profile");
    };

    TextEditorPage(const PageContext &context, Spec spec, QWidget *parent = nullptr);

    FormPage *form() const { return m_form; }
    QString text() const;
    // The back control: leaves at once when nothing changed, else asks.
    QCoro::Task<void> handleBack();

private:
    QCoro::Task<FormOutcome> submit(FormPage::Values values);
    void leave(const std::optional<QString> &result);

    const PageContext &m_context;
    Spec m_spec;
    FormPage *m_form = nullptr;
};
