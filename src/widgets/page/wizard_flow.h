#pragma once

#include "widgets/page/page_context.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class KitButtonBase;
class PageFrame;

// One step of a wizard, as data.
struct WizardStep
{
    QString id;
    QString title;
    // Built each time the step is shown.
    std::function<QWidget *()> body;
    // Whether Continue may be pressed now; always when unset.
    std::function<bool()> canContinue;
    // Sends the step's answer; false keeps the user on the step. Nothing to
    // send when unset.
    std::function<QCoro::Task<bool>()> commit;
    bool skippable = false;
};

// A flow of steps in one frame: a progress strip, the step's body, Back,
// Skip (on steps that allow it) and Continue, which runs the step's commit
// once (a second press while it runs does nothing) and moves on only when
// it went through. The last step's Continue finishes the flow.
class WizardFlow : public QWidget
{
    Q_OBJECT

public:
    struct Spec
    {
        QString title;
        QList<WizardStep> steps;
        QString continueLabel = QStringLiteral("Continue");
        QString finishLabel = QStringLiteral("Finish");
        // Back on the first step: leaving the flow.
        std::function<void()> onLeave;
    };

    WizardFlow(const PageContext &context, Spec spec, QWidget *parent = nullptr);
    ~WizardFlow() override;

    int currentIndex() const { return m_index; }
    QString currentId() const { return m_spec.steps.value(m_index).id; }
    bool isCommitting() const { return m_committing; }
    bool isFinished() const { return m_finished; }
    PageFrame *frame() const { return m_frame; }

    // Continue: the commit, then the next step (or the end).
    QCoro::Task<bool> advance();
    void back();
    void skip();
    // Asks the step's canContinue again (its answers changed).
    void refreshButtons();

signals:
    void stepChanged(int index);
    void finished();

private:
    void show(int index);
    QWidget *buttons();
    QWidget *progress() const;

    const PageContext &m_context;
    Spec m_spec;
    PageFrame *m_frame = nullptr;
    QPointer<KitButtonBase> m_continue;
    int m_index = 0;
    bool m_committing = false;
    bool m_finished = false;
};
