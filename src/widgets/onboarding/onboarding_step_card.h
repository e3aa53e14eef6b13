#pragma once

#include "models/onboarding/onboarding_config.h"
#include "models/onboarding/onboarding_status.h"
#include "theme/ui/elegant/surfaces.h"
#include "widgets/onboarding/onboarding_input_field.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QVBoxLayout;

// The status panel of a step: processing, completed, failed (with Retry and
// Skip when given) or skipped, in the type's tone.
class OnboardingStepStatus : public QWidget
{
    Q_OBJECT
public:
    enum class Type { processing, completed, failed, skipped };

    static OnboardingStepStatus *processing(const QString &message, QWidget *parent = nullptr);
    static OnboardingStepStatus *completed(const QString &message, QWidget *parent = nullptr);
    static OnboardingStepStatus *skipped(const QString &message, QWidget *parent = nullptr);
    static OnboardingStepStatus *failed(
        const QString &message, std::function<void()> onRetry, std::function<void()> onSkip, QWidget *parent = nullptr);

    Type type() const { return m_type; }
    QString message() const { return m_message; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    OnboardingStepStatus(
        Type type, QString message, std::function<void()> onRetry, std::function<void()> onSkip, QWidget *parent);
    QColor tone() const;
    QColor fill() const;

    Type m_type;
    QString m_message;
};

// The card of one first-onboarding step: glyph, title and (pending,
// skippable) "Skip" in the header, the description, then a body by state:
// the answer field, the automatic-start note or a status panel with the
// substeps. The owner hands it new inputs on every change; the answer
// field is kept while its key stays the same, and a field the user has
// typed in is never replaced by a late prefill.
class OnboardingStepCard : public ElegantCard
{
    Q_OBJECT
public:
    enum class Body { automaticStart, input, processing, completed, failed, skipped };

    struct Inputs
    {
        OnboardingStep step;
        StepStatus stepStatus;
        bool isSubmitting = false;
        std::function<void(const QString &)> onSubmit;
        std::function<void()> onSkip;
        std::function<void()> onRetry;
        QWidget *extraContent = nullptr; // shown under the answer field; the field takes it
        bool canSubmit = true;
        std::optional<QString> initialValue;
    };

    explicit OnboardingStepCard(Inputs inputs, QWidget *parent = nullptr);

    void setInputs(Inputs inputs);
    const Inputs &inputs() const { return m_inputs; }

    static Body bodyFor(OnboardingStepState state, bool requiresUserInput);
    // A substep's title, else its key split at "_" with each piece capitalised.
    static QString displayTitle(const SubstepStatus &substep);
    // The step's image ("assets/icons/linkedin.svg") when the provider table
    // has one for its icon word, in any case.
    static std::optional<QString> stepImage(const std::optional<QString> &icon);
    // The font glyph for an icon word without an image.
    static char32_t stepGlyph(const std::optional<QString> &icon);

    Body body() const { return m_body; }
    OnboardingInputField *inputField() const { return m_field; }
    OnboardingStepStatus *statusPanel() const { return m_status; }
    QString fieldKey() const { return m_fieldKey; }

private:
    void rebuild();
    QWidget *buildHeader();
    QWidget *buildSubsteps();
    void placeInputField();

    Inputs m_inputs;
    Body m_body = Body::automaticStart;
    QVBoxLayout *m_column;
    QPointer<QWidget> m_content;
    QPointer<OnboardingInputField> m_field;
    QString m_fieldKey;
    QString m_fieldStep;
    QPointer<OnboardingStepStatus> m_status;
};
