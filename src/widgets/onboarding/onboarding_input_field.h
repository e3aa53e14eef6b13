#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class OnboardingBusyButton;
class QVBoxLayout;

namespace proposal_fields {
class ProposalTextField;
}

// A labelled text box with a "Continue" button: the free-text answer of the
// question card and of the step card's input steps. It sends the trimmed
// text and never clears itself; the owner decides what follows.
class OnboardingInputField : public QWidget
{
    Q_OBJECT
public:
    struct Params
    {
        QString label;
        std::optional<QString> hint;
        std::optional<QString> supportingText;
        int maxLines = 5;
        bool isLoading = false;
        QString submitLabel = QStringLiteral("Continue");
        std::function<void(const QString &)> onSubmit;
        std::optional<QString> initialValue;
        QWidget *extraContent = nullptr; // the field takes it over
        bool canSubmit = true;
    };

    explicit OnboardingInputField(Params params, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    // Whether the user has typed since the field was made.
    bool isEdited() const { return m_edited; }
    void setLoading(bool loading);
    void setCanSubmit(bool canSubmit);
    void setOnSubmit(std::function<void(const QString &)> onSubmit);
    // Replaces the view under the box (the old one is deleted); the same
    // view again changes nothing.
    void setExtraContent(QWidget *extraContent);
    bool canPress() const;
    OnboardingBusyButton *submitButton() const { return m_submit; }
    QWidget *editor() const;
    void submit();

private:
    void refresh();

    Params m_params;
    bool m_edited = false;
    proposal_fields::ProposalTextField *m_field;
    QVBoxLayout *m_extraSlot;
    OnboardingBusyButton *m_submit;
};
