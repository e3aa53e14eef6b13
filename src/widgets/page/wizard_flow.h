#pragma once

#include "widgets/page/page_context.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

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
    // The main button's label on this step, and while its commit runs;
    // the flow's Continue (or Finish) when unset.
    std::function<QString()> continueLabel;
    std::optional<QString> busyLabel;
    // What the body shows of the page's state; a new answer builds the body
    // again (the same one keeps it, and the focus in its fields).
    std::function<QByteArray()> version;
    // A step that brings its own way out (a Done step) shows no buttons.
    bool hideButtons = false;
    // Where a commit that went through leads; the next step when unset or none.
    std::function<std::optional<int>()> nextIndex;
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
        // Back on the first step; off, the first step has none.
        bool backOnFirstStep = true;
    };

    WizardFlow(const PageContext &context, Spec spec, QWidget *parent = nullptr);
    ~WizardFlow() override;

    int currentIndex() const { return m_index; }
    QString currentId() const { return m_spec.steps.value(m_index).id; }
    bool isCommitting() const { return m_committing; }
    bool isFinished() const { return m_finished; }
    PageFrame *frame() const { return m_frame; }
    // The main button of the step shown; none on a step without buttons.
    KitButtonBase *continueButton() const;

    // Continue: the commit, then the next step (or the end).
    QCoro::Task<bool> advance();
    void back();
    void skip();
    // Moves to a step (0 ≤ index < the number of steps; others do nothing).
    void go(int index);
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
    QPointer<KitButtonBase> m_back;
    int m_index = 0;
    bool m_committing = false;
    bool m_finished = false;
};
