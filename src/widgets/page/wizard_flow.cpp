/*
 * Leads the user through a list of steps, drawn in one frame from m_index. advance(), skip(),
 * back() and go() change the step through show(), which refreshes the frame and the buttons and
 * emits stepChanged. While a commit is awaited, m_committing turns all four away. Going on past
 * the last step sets m_finished and emits finished() instead.
 */
#include "widgets/page/wizard_flow.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Done steps in the accent colour, the others in the divider colour.
class ProgressStrip : public QWidget
{
public:
    ProgressStrip(int done, int total)
        : m_done(done)
        , m_total(total)
    {
        setFixedHeight(6);
        setObjectName(QStringLiteral("wizardProgress"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        const qreal gap = 6;
        // The gaps come off first: 318 pixels and 4 steps give (318 - 18) / 4 = 75 a bar, starting
        // at 0, 81, 162 and 243. The max keeps a flow without steps from dividing by zero.
        const qreal width = (this->width() - gap * (m_total - 1)) / std::max(1, m_total);
        for (int i = 0; i < m_total; ++i) {
            // m_done is the index of the step in view, which is coloured too: on the first step
            // one bar is in the accent colour.
            paintFilledRoundedRect(painter, QRectF(i * (width + gap), 0, width, height()),
                i <= m_done ? AppTheme::accent() : AppTheme::bdrHairline(), 3);
        }
    }

private:
    int m_done;
    int m_total;
};

} // namespace

WizardFlow::WizardFlow(const PageContext &context, Spec spec, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_spec(std::move(spec))
{
    setObjectName(QStringLiteral("wizardFlow"));
    PageFrameSpec frame;
    frame.title = m_spec.title;
    frame.onBack = [this] { back(); };
    // Asked again as the step changes. The strip keeps one key, so the index is its version; the
    // other entries carry the step's id in their key, so ids must differ between steps.
    frame.content = [this]() -> QList<KeyedColumn::Entry> {
        if (m_spec.steps.isEmpty())
            return {};
        const WizardStep &step = m_spec.steps.at(m_index);
        const QByteArray at = QByteArray::number(m_index);
        return {
            { QStringLiteral("progress"), at, [this](QWidget *) { return progress(); }, {} },
            { QStringLiteral("title:") + step.id, {},
                [title = step.title](QWidget *) { return kit::text(TextRole::HeadlineSmall, title); }, {} },
            { QStringLiteral("step:") + step.id, step.version ? step.version() : QByteArray(),
                [body = step.body](QWidget *) { return body ? body() : new QWidget; }, {} },
            { QStringLiteral("buttons:") + step.id, {},
                [this, hide = step.hideButtons](QWidget *) -> QWidget * {
                    if (!hide)
                        return buttons();
                    // The pointers clear themselves only when the buttons are destroyed; cleared
                    // here, continueButton() answers none on this step even if the former ones
                    // still exist.
                    m_continue = nullptr;
                    m_back = nullptr;
                    return nullptr;
                },
                {} },
        };
    };
    m_frame = new PageFrame(frame, nullptr);
    auto *layout = kit::columnLayout(this, { 0, 0, 0, 0 });
    layout->addWidget(m_frame);
    // buttons() doesn't ask canContinue, so the first step's state is applied here, as show() does
    // for later steps.
    refreshButtons();
}

WizardFlow::~WizardFlow() = default;

KitButtonBase *WizardFlow::continueButton() const
{
    return m_continue;
}

QWidget *WizardFlow::progress() const
{
    return new ProgressStrip(m_index, int(m_spec.steps.size()));
}

QWidget *WizardFlow::buttons()
{
    auto *row = new QWidget;
    auto *layout = kit::rowLayout(row, { 0, 0, 0, 0 });
    if (m_index > 0 || m_spec.backOnFirstStep) {
        auto *backButton = new TextActionButton(QStringLiteral("Back"), [this] { back(); });
        backButton->setObjectName(QStringLiteral("wizardBack"));
        m_back = backButton;
        layout->addWidget(backButton);
    }
    layout->addStretch(1);
    if (m_spec.steps.value(m_index).skippable) {
        auto *skipButton = new TextActionButton(QStringLiteral("Skip"), [this] { skip(); });
        skipButton->setObjectName(QStringLiteral("wizardSkip"));
        layout->addWidget(skipButton);
    }
    // Goes by position alone: with 3 steps, index 2 gives 2 + 1 == 3 and the finish label.
    const bool last = m_index + 1 == m_spec.steps.size();
    m_continue = new PrimaryButton(last ? m_spec.finishLabel : m_spec.continueLabel,
        [this] { detachTask(advance(), this, "moving a wizard on", [](bool) {}); });
    m_continue->setObjectName(QStringLiteral("wizardContinue"));
    layout->addWidget(m_continue);
    return row;
}

void WizardFlow::refreshButtons()
{
    // True on a step without buttons and in a flow without steps, so the lookup below never runs
    // on an empty list.
    if (!m_continue)
        return;
    const WizardStep &step = m_spec.steps.at(m_index);
    m_continue->setEnabled(!m_committing && (!step.canContinue || step.canContinue()));
    // Steps with neither label keep the text buttons() gave them. With only a busyLabel, the
    // flow's own label comes back once the commit ends.
    if (step.continueLabel || step.busyLabel) {
        const bool last = m_index + 1 == m_spec.steps.size();
        const QString idle = step.continueLabel ? step.continueLabel()
            : last                              ? m_spec.finishLabel
                                                : m_spec.continueLabel;
        if (auto *primary = qobject_cast<PrimaryButton *>(m_continue.data()))
            primary->setText(m_committing && step.busyLabel ? *step.busyLabel : idle);
    }
    if (m_back)
        m_back->setEnabled(!m_committing);
}

// Asks neither canContinue nor commit; the step left behind is not sent.
void WizardFlow::go(int index)
{
    if (index < 0 || index >= m_spec.steps.size() || m_committing)
        return;
    show(index);
}

// Answers true when the flow moved or finished, false when it stayed or was destroyed during the
// commit.
QCoro::Task<bool> WizardFlow::advance()
{
    if (m_committing || m_finished || m_spec.steps.isEmpty())
        co_return false;
    // A copy, not a reference: the commit's captures and nextIndex must last through the await
    // even if the flow and its spec are destroyed.
    const WizardStep step = m_spec.steps.at(m_index);
    if (step.canContinue && !step.canContinue())
        co_return false;
    if (step.commit) {
        QPointer<WizardFlow> self(this);
        m_committing = true;
        refreshButtons();
        bool sent = false;
        try {
            sent = co_await step.commit();
        } catch (...) {
            // A commit that throws counts as one that answered false: the user stays on the step.
            sent = false;
        }
        if (!self)
            co_return false;
        // Cleared whether or not the commit went through, so that a failed one can be tried again.
        m_committing = false;
        refreshButtons();
        if (!sent)
            co_return false;
    }
    if (step.nextIndex) {
        // Asked after the commit, so the answer may depend on its outcome, and before the end
        // check, so the last step can lead elsewhere. With 4 steps an answer of 4 is out of range
        // and the usual order applies.
        const std::optional<int> to = step.nextIndex();
        if (to && *to >= 0 && *to < m_spec.steps.size()) {
            show(*to);
            co_return true;
        }
    }
    if (m_index + 1 >= m_spec.steps.size()) {
        // Set before the signal, so a listener calling advance() again gets false.
        m_finished = true;
        emit finished();
        co_return true;
    }
    show(m_index + 1);
    co_return true;
}

// The frame's back action lands here too, so onLeave can run on the first step even where
// backOnFirstStep is off.
void WizardFlow::back()
{
    if (m_committing)
        return;
    if (m_index == 0) {
        if (m_spec.onLeave)
            m_spec.onLeave();
        return;
    }
    show(m_index - 1);
}

// Passes over canContinue, commit and nextIndex: it goes to the following step by position, or
// ends the flow.
void WizardFlow::skip()
{
    if (m_committing || !m_spec.steps.value(m_index).skippable)
        return;
    if (m_index + 1 >= m_spec.steps.size()) {
        m_finished = true;
        emit finished();
        return;
    }
    show(m_index + 1);
}

// The callers check the range. The index is stored first because the frame's content reads it, the
// buttons are refreshed once the frame has been, and the signal comes last so that listeners find
// the new step in currentId().
void WizardFlow::show(int index)
{
    m_index = index;
    m_frame->refresh();
    refreshButtons();
    emit stepChanged(index);
}
