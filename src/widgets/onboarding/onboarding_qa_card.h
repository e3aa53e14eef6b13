#pragma once

#include "models/onboarding/onboarding_qa.h"
#include "repositories/onboarding_repository.h"
#include "theme/ui/elegant/surfaces.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class OnboardingBusyButton;
class OnboardingInputField;
class QPlainTextEdit;
class QVBoxLayout;
class TextActionButton;

namespace proposal_fields {
class ChoiceChip;
}

// A short interview the server leads for one onboarding substep: fetch the
// next question, show the control it asks for, post the answer, fetch
// again, until the server says done; then what the assistant took from the
// answers. A page only places it.
class OnboardingQACard : public ElegantCard
{
    Q_OBJECT
public:
    enum class View { loading, question, done, error };

    struct ExtractedRow
    {
        QString label;
        QString value;
        bool operator==(const ExtractedRow &) const = default;
    };

    OnboardingQACard(QString stepId, QString substepId, std::function<void(const QANextResponse &)> onDone = {},
        OnboardingRepository repository = OnboardingRepository(), QWidget *parent = nullptr);

    // "businessName" → "Business name"; "" stays "".
    static QString humanizeKey(const QString &key);
    // The usable rows of a finished interview, in the server's order (all of
    // them; the card shows the first four).
    static QList<ExtractedRow> extractedRows(const QANextResponse &response);

    View view() const { return m_view; }
    std::optional<QString> errorText() const { return m_error; }
    bool isSubmitting() const { return m_submitting; }
    const std::optional<QANextResponse> &response() const { return m_response; }
    std::optional<QString> singlePick() const { return m_single; }
    QStringList multiPicks() const { return m_multi; }

    // The user's moves, as the controls make them.
    void tapChip(const QString &option);
    void continueWithChips();
    void openTellMe();
    void sendTellMe();
    void connected();
    void retry();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // What the user had entered for a question whose answer failed to send:
    // the same question fetched again starts from it, not from empty.
    struct PendingAnswer
    {
        std::optional<QString> question;
        std::optional<QString> single;
        QStringList multi;
        QString text;
        bool tellMeOpen = false;
        QString tellMe;
    };

    QCoro::Task<void> fetchNext();
    QCoro::Task<void> submit(QJsonValue answer, QString mode, std::optional<QString> rawContent);
    void startSubmit(QJsonValue answer, QString mode, std::optional<QString> rawContent);
    PendingAnswer currentAnswer() const;
    bool isSelectType() const;
    bool canContinueWithChips() const;
    void rebuild();
    void refresh();
    QWidget *buildLoading();
    QWidget *buildError();
    QWidget *buildDone();
    QWidget *buildQuestion();
    QWidget *buildConnect(const QString &provider);
    void launchConnect();

    QString m_stepId;
    QString m_substepId;
    std::function<void(const QANextResponse &)> m_onDone;
    OnboardingRepository m_repository;
    bool m_started = false;
    View m_view = View::loading;
    bool m_submitting = false;
    std::optional<QString> m_error;
    std::optional<QANextResponse> m_response;
    std::optional<QString> m_single;
    QStringList m_multi;
    bool m_tellMeOpen = false;
    std::optional<PendingAnswer> m_pending;
    // The connect card of the current question.
    bool m_connectOpened = false;
    std::optional<QString> m_connectError;

    QVBoxLayout *m_column;
    QPointer<QWidget> m_body;
    QList<proposal_fields::ChoiceChip *> m_chips;
    QPointer<OnboardingBusyButton> m_continue;
    QPointer<OnboardingInputField> m_textAnswer;
    QPointer<TextActionButton> m_tellMeButton;
    QPointer<QWidget> m_tellMeBox;
    QPointer<QPlainTextEdit> m_tellMeText;
    QPointer<OnboardingBusyButton> m_tellMeSend;
};
