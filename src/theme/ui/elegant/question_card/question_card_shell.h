#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class ElegantHitlCard;
class ElegantLabel;
class PrimaryButton;

// The frame of every question card: the framed human-in-the-loop card with
// the question and its rationale, the body, and a right-aligned submit
// button. The button acts only while a submit callback is set and the card
// is not busy; busy, it reads "Saving…".
class QuestionCardShell : public QWidget
{
    Q_OBJECT
public:
    QuestionCardShell(const QString &question, const std::optional<QString> &rationale, QWidget *body, bool showSubmit,
        const QString &submitLabel = QStringLiteral("Continue"), QWidget *parent = nullptr);

    // An empty callback disables the button.
    void setOnSubmit(std::function<void()> onSubmit);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    PrimaryButton *submitButton() const { return m_submit; }
    ElegantLabel *questionLabel() const { return m_question; }
    ElegantLabel *rationaleLabel() const { return m_rationale; }
    QWidget *body() const { return m_body; }

private:
    void refresh();

    QWidget *m_body;
    ElegantLabel *m_question = nullptr;
    ElegantLabel *m_rationale = nullptr;
    PrimaryButton *m_submit = nullptr;
    QString m_submitLabel;
    std::function<void()> m_onSubmit;
    bool m_busy = false;
};
