#pragma once

#include "theme/ui/elegant/question_card/question_card_params.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class ElegantLabel;
class ElegantTextField;
class PrimaryButton;
class QuestionCardShell;
class QuestionPill;

// Pick several options. The picked values keep the order they were picked
// in; unpicking and picking again moves a value to the end.
class MultiSelectQuestion : public QWidget
{
    Q_OBJECT
public:
    explicit MultiSelectQuestion(QuestionCardParams params, QWidget *parent = nullptr);

    void setBusy(bool busy);
    QuestionCardShell *shell() const { return m_shell; }
    QStringList picked() const { return m_picked; }
    QList<QuestionPill *> pills() const { return m_pills; }
    ElegantTextField *otherField() const { return m_other; }
    // The help line's text; empty while it is hidden.
    QString helpLine() const;
    bool canSubmit() const;

private:
    void toggle(const QString &value);
    void refresh();
    void submit();

    QuestionCardParams m_params;
    QStringList m_picked;
    QList<QuestionPill *> m_pills;
    ElegantTextField *m_other = nullptr;
    ElegantLabel *m_help = nullptr;
    QuestionCardShell *m_shell = nullptr;
};

// Pick one option; once picked there is no way back to none.
class RadioQuestion : public QWidget
{
    Q_OBJECT
public:
    explicit RadioQuestion(QuestionCardParams params, QWidget *parent = nullptr);

    void setBusy(bool busy);
    QuestionCardShell *shell() const { return m_shell; }
    std::optional<QString> picked() const { return m_picked; }
    QList<QuestionPill *> pills() const { return m_pills; }
    ElegantTextField *otherField() const { return m_other; }
    bool canSubmit() const;

private:
    void pick(const QString &value);
    void refresh();
    void submit();

    QuestionCardParams m_params;
    std::optional<QString> m_picked;
    QList<QuestionPill *> m_pills;
    ElegantTextField *m_other = nullptr;
    QuestionCardShell *m_shell = nullptr;
};

// A few words in the user's own terms.
class ProseQuestion : public QWidget
{
    Q_OBJECT
public:
    explicit ProseQuestion(QuestionCardParams params, QWidget *parent = nullptr);

    void setBusy(bool busy);
    QuestionCardShell *shell() const { return m_shell; }
    ElegantTextField *field() const { return m_field; }
    bool canSubmit() const;

private:
    void refresh();
    void submit();

    QuestionCardParams m_params;
    ElegantTextField *m_field = nullptr;
    QuestionCardShell *m_shell = nullptr;
};

// Yes or no, as two buttons of their own: a row ("No", then "Yes") from
// 360 px, a full-width column ("Yes" above "No") below that.
class ConfirmationQuestion : public QWidget
{
    Q_OBJECT
public:
    explicit ConfirmationQuestion(QuestionCardParams params, QWidget *parent = nullptr);

    void setBusy(bool busy);
    QuestionCardShell *shell() const { return m_shell; }
    PrimaryButton *yesButton() const { return m_yes; }
    PrimaryButton *noButton() const { return m_no; }

private:
    void answer(bool yes);
    void refresh();

    QuestionCardParams m_params;
    PrimaryButton *m_yes = nullptr;
    PrimaryButton *m_no = nullptr;
    QuestionCardShell *m_shell = nullptr;
};
