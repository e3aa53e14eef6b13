/*
 * Builds the body of each kind of question and turns taps and typing into a QuestionResponse. In
 * the multi-select, radio and prose questions a change ends in refresh, which asks canSubmit,
 * gives the shell a submit callback or an empty one, and reports the draft; submit checks again
 * and then calls onSubmit. The confirmation reports no draft, and its two buttons answer directly.
 * The busy flag lives in the shell, where submit and answer look it up.
 */
#include "theme/ui/elegant/question_card/question_components.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/question_card/question_card_shell.h"
#include "theme/ui/elegant/question_card/question_pill.h"
#include "theme/ui/elegant/question_card/question_rules.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/laid_box.h"

#include <QBoxLayout>
#include <algorithm>

namespace {

constexpr int kConfirmRowWidth = 360;
constexpr int kButtonHeight = 44;
constexpr int kButtonGap = 8;

ElegantLabel *tertiaryLine(const QString &text, QWidget *parent)
{
    auto *label = new ElegantLabel(
        text, TextStyle { 14, 300, 0.25, 1.4, {} }, [] { return AppTheme::txtTertiary(); }, parent);
    label->setWordWrap(true);
    return label;
}

QWidget *column(QWidget **body)
{
    *body = new QWidget;
    auto *layout = new QVBoxLayout(*body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return *body;
}

// Valid just for bodies made by column, since the cast is unchecked and relies on the layout being
// a QVBoxLayout.
QVBoxLayout *columnOf(QWidget *body)
{
    return static_cast<QVBoxLayout *>(body->layout());
}

// The options as pills in a wrapping run, or the empty-list line.
QList<QuestionPill *> addOptions(QWidget *body, const QList<QuestionCardOption> &options, QuestionPill::Style style,
    const QString &keyPrefix, const std::function<void(const QString &)> &onTap)
{
    // Pills are appended in the order of options, one for each, so pill i belongs to option i; the
    // refresh methods rely on this. An empty list returns no pills.
    QList<QuestionPill *> pills;
    if (options.isEmpty()) {
        auto *empty = tertiaryLine(QStringLiteral("No options provided."), body);
        empty->setObjectName(QStringLiteral("questionNoOptions"));
        columnOf(body)->addWidget(empty);
        return pills;
    }
    auto *run = new QWidget(body);
    auto *flow = new FlowLayout(run, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QuestionCardOption &option : options) {
        // The value is copied into the handler, because the reference option ends with the loop
        // step while the pill lives on.
        auto *pill = new QuestionPill(
            style, option.label, [onTap, value = option.value] { onTap(value); }, run);
        pill->setObjectName(keyPrefix + option.value);
        flow->addWidget(pill);
        pills.append(pill);
    }
    columnOf(body)->addWidget(run);
    return pills;
}

ElegantTextField *addOther(QWidget *body, const QString &hint, std::function<void(const QString &)> onChanged)
{
    ElegantTextFieldOptions options;
    options.label = QStringLiteral("Other");
    options.hint = hint;
    options.minLines = 2;
    options.maxLines = 4;
    options.onChanged = std::move(onChanged);
    auto *field = new ElegantTextField(std::move(options), body);
    field->setObjectName(QStringLiteral("questionOther"));
    columnOf(body)->addSpacing(16);
    columnOf(body)->addWidget(field);
    return field;
}

// Yes and No side by side from 360 px, stacked below it.
class ConfirmationButtons : public QWidget
{
public:
    // The buttons are placed by hand in resizeEvent instead of by a layout, and this widget
    // becomes their parent.
    ConfirmationButtons(PrimaryButton *yes, PrimaryButton *no, QWidget *parent)
        : QWidget(parent)
        , m_yes(yes)
        , m_no(no)
    {
        yes->setParent(this);
        no->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // At 360 px one row of 44 is enough; at 359 the stack needs 2 * 44 + 8 = 96. resizeEvent
        // switches at the same bound, and the two must agree for the buttons to fit.
        return width >= kConfirmRowWidth ? kButtonHeight : 2 * kButtonHeight + kButtonGap;
    }
    QSize sizeHint() const override { return { kConfirmRowWidth, kButtonHeight }; }
    QSize minimumSizeHint() const override { return { 0, kButtonHeight }; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const int w = width();
        if (w >= kConfirmRowWidth) {
            const int yesWidth = m_yes->sizeHint().width();
            const int noWidth = m_no->sizeHint().width();
            // Yes sits at the right edge with No to its left. At a width of 400 with buttons of 80
            // and 70, Yes starts at 320 and No at 400 - 80 - 8 - 70 = 242.
            m_yes->setGeometry(w - yesWidth, 0, yesWidth, kButtonHeight);
            m_no->setGeometry(w - yesWidth - kButtonGap - noWidth, 0, noWidth, kButtonHeight);
        } else {
            m_yes->setGeometry(0, 0, w, kButtonHeight);
            m_no->setGeometry(0, kButtonHeight + kButtonGap, w, kButtonHeight);
        }
    }

private:
    PrimaryButton *m_yes;
    PrimaryButton *m_no;
};

bool hasOption(const QList<QuestionCardOption> &options, const QString &value)
{
    return std::any_of(
        options.cbegin(), options.cend(), [&value](const QuestionCardOption &option) { return option.value == value; });
}

void tellDraft(const QuestionCardParams &params, QStringList picked, QString text)
{
    if (params.onDraftChanged)
        params.onDraftChanged({ std::move(picked), std::move(text) });
}

QuestionCardShell *wrapInShell(QWidget *owner, const QuestionCardParams &params, QWidget *body, bool showSubmit)
{
    auto *layout = kit::columnLayout(owner, { 0, 0, 0, 0 });
    auto *shell
        = new QuestionCardShell(params.question, params.rationale, body, showSubmit, QStringLiteral("Continue"), owner);
    shell->setBusy(params.busy);
    layout->addWidget(shell);
    return shell;
}

} // namespace

// --- MultiSelectQuestion ---

MultiSelectQuestion::MultiSelectQuestion(QuestionCardParams params, QWidget *parent)
    : QWidget(parent)
    , m_params(std::move(params))
{
    setObjectName(QStringLiteral("multiSelectQuestion"));
    QWidget *body = nullptr;
    column(&body);
    m_pills = addOptions(body, m_params.options, QuestionPill::Style::Option, QStringLiteral("multi-select-"),
        [this](const QString &value) { toggle(value); });
    if (m_params.allowFreeText)
        m_other
            = addOther(body, QStringLiteral("Add anything else worth knowing"), [this](const QString &) { refresh(); });
    columnOf(body)->addSpacing(8);
    m_help = tertiaryLine({}, body);
    m_help->setObjectName(QStringLiteral("questionHelp"));
    columnOf(body)->addWidget(m_help);
    m_shell = wrapInShell(this, m_params, body, true);
    // The draft goes in after the shell and the help line exist, since a text change calls
    // refresh, which uses both. Picks come first, so that a refresh caused by setText reports them
    // with the text. Unknown and repeated values are dropped: with options a and b, a draft of b,
    // x, b restores just b.
    if (m_params.draft) {
        for (const QString &value : m_params.draft->picked)
            if (hasOption(m_params.options, value) && !m_picked.contains(value))
                m_picked.append(value);
        if (m_other)
            m_other->setText(m_params.draft->text);
    }
    // Runs even without a draft, to set the pills, help line and button; the host therefore hears
    // onDraftChanged while the card is still being built.
    refresh();
}

// Keeps picking order: with a and b picked, taking a away and picking it again gives b, a.
void MultiSelectQuestion::toggle(const QString &value)
{
    if (m_picked.contains(value))
        m_picked.removeAll(value);
    else
        m_picked.append(value);
    refresh();
}

// isHidden reports the explicit setVisible(false) from refresh, so the answer is right even before
// the card is on screen, when isVisible would be false.
QString MultiSelectQuestion::helpLine() const
{
    return m_help->isHidden() ? QString() : m_help->text();
}

bool MultiSelectQuestion::canSubmit() const
{
    return QuestionRules::multiSelectCanSubmit(
        int(m_picked.size()), m_params.minSelections, m_params.allowFreeText, m_other ? m_other->text() : QString());
}

void MultiSelectQuestion::refresh()
{
    for (int i = 0; i < m_pills.size(); ++i)
        m_pills.at(i)->setPicked(m_picked.contains(m_params.options.at(i).value));
    // The maximum is passed here and not in canSubmit, which is why exceeding it blocks nothing.
    const std::optional<QString> help = QuestionRules::multiSelectHelpLine(
        int(m_picked.size()), m_params.minSelections, m_params.maxSelections, int(m_params.options.size()));
    m_help->setText(help.value_or(QString()));
    m_help->setVisible(help.has_value());
    m_shell->setOnSubmit(canSubmit() ? std::function<void()>([this] { submit(); }) : std::function<void()>());
    tellDraft(m_params, m_picked, m_other ? m_other->text() : QString());
}

void MultiSelectQuestion::submit()
{
    if (!canSubmit() || m_shell->isBusy() || !m_params.onSubmit)
        return;
    // The third field is the yes or no of a confirmation and stays empty here.
    m_params.onSubmit({ m_picked, QuestionRules::freeText(m_other ? m_other->text() : QString()), std::nullopt });
}

void MultiSelectQuestion::setBusy(bool busy)
{
    m_shell->setBusy(busy);
}

// --- RadioQuestion ---

RadioQuestion::RadioQuestion(QuestionCardParams params, QWidget *parent)
    : QWidget(parent)
    , m_params(std::move(params))
{
    setObjectName(QStringLiteral("radioQuestion"));
    if (m_params.initialValue) {
        for (const QuestionCardOption &option : m_params.options)
            if (option.value == *m_params.initialValue)
                m_picked = option.value;
    }
    // The first pick of a draft wins over initialValue when it names an option; a draft with no
    // pick leaves initialValue in place.
    if (m_params.draft && !m_params.draft->picked.isEmpty()
        && hasOption(m_params.options, m_params.draft->picked.first()))
        m_picked = m_params.draft->picked.first();
    QWidget *body = nullptr;
    column(&body);
    m_pills = addOptions(body, m_params.options, QuestionPill::Style::Radio, QStringLiteral("radio-"),
        [this](const QString &value) { pick(value); });
    if (m_params.allowFreeText)
        m_other
            = addOther(body, QStringLiteral("Or describe in your own words"), [this](const QString &) { refresh(); });
    m_shell = wrapInShell(this, m_params, body, true);
    // Set after the shell exists, since a text change leads to refresh, which uses m_shell.
    if (m_params.draft && m_other)
        m_other->setText(m_params.draft->text);
    refresh();
}

// Picking replaces the earlier choice; tapping the picked option again keeps it.
void RadioQuestion::pick(const QString &value)
{
    m_picked = value;
    refresh();
}

bool RadioQuestion::canSubmit() const
{
    return QuestionRules::radioCanSubmit(
        m_picked.has_value(), m_params.allowFreeText, m_other ? m_other->text() : QString());
}

void RadioQuestion::refresh()
{
    // An empty m_picked equals no value, so all pills are then unpicked.
    for (int i = 0; i < m_pills.size(); ++i)
        m_pills.at(i)->setPicked(m_picked == m_params.options.at(i).value);
    m_shell->setOnSubmit(canSubmit() ? std::function<void()>([this] { submit(); }) : std::function<void()>());
    tellDraft(m_params, m_picked ? QStringList { *m_picked } : QStringList(), m_other ? m_other->text() : QString());
}

void RadioQuestion::submit()
{
    if (!canSubmit() || m_shell->isBusy() || !m_params.onSubmit)
        return;
    QuestionResponse response;
    if (m_picked)
        response.selectedValues = { *m_picked };
    response.freeText = QuestionRules::freeText(m_other ? m_other->text() : QString());
    m_params.onSubmit(response);
}

void RadioQuestion::setBusy(bool busy)
{
    m_shell->setBusy(busy);
}

// --- ProseQuestion ---

ProseQuestion::ProseQuestion(QuestionCardParams params, QWidget *parent)
    : QWidget(parent)
    , m_params(std::move(params))
{
    setObjectName(QStringLiteral("proseQuestion"));
    QWidget *body = nullptr;
    column(&body);
    ElegantTextFieldOptions options;
    options.hint = m_params.placeholder;
    options.minLines = m_params.minLines;
    // The limit is raised to at least 2 and at least minLines: 1 and 1 give 2, a minimum of 5 with
    // a maximum of 3 gives 5, while 3 and 6 stay as they are.
    options.maxLines = std::max(m_params.maxLines, std::max(2, m_params.minLines));
    options.onChanged = [this](const QString &) { refresh(); };
    m_field = new ElegantTextField(std::move(options), body);
    m_field->setObjectName(QStringLiteral("questionProse"));
    // A draft wins over initialValue even when its text is empty, so a field the user cleared
    // stays cleared.
    if (m_params.draft)
        m_field->setText(m_params.draft->text);
    else if (m_params.initialValue)
        m_field->setText(*m_params.initialValue);
    columnOf(body)->addWidget(m_field);
    m_shell = wrapInShell(this, m_params, body, true);
    refresh();
}

bool ProseQuestion::canSubmit() const
{
    return QuestionRules::freeText(m_field->text()).has_value();
}

void ProseQuestion::refresh()
{
    if (!m_shell)
        return; // the draft is set before the shell exists
    m_shell->setOnSubmit(canSubmit() ? std::function<void()>([this] { submit(); }) : std::function<void()>());
    tellDraft(m_params, {}, m_field->text());
}

void ProseQuestion::submit()
{
    if (!canSubmit() || m_shell->isBusy() || !m_params.onSubmit)
        return;
    m_params.onSubmit({ {}, QuestionRules::freeText(m_field->text()), std::nullopt });
}

void ProseQuestion::setBusy(bool busy)
{
    m_shell->setBusy(busy);
}

// --- ConfirmationQuestion ---

ConfirmationQuestion::ConfirmationQuestion(QuestionCardParams params, QWidget *parent)
    : QWidget(parent)
    , m_params(std::move(params))
{
    setObjectName(QStringLiteral("confirmationQuestion"));
    m_yes = new PrimaryButton(QStringLiteral("Yes"));
    m_yes->setObjectName(QStringLiteral("questionYes"));
    m_no = new PrimaryButton(QStringLiteral("No"));
    m_no->setObjectName(QStringLiteral("questionNo"));
    auto *buttons = new ConfirmationButtons(m_yes, m_no, nullptr);
    // The shell is made without its own submit button, as Yes and No send the answer, but it still
    // holds the busy flag.
    m_shell = wrapInShell(this, m_params, buttons, false);
    refresh();
}

void ConfirmationQuestion::answer(bool yes)
{
    if (m_shell->isBusy() || !m_params.onSubmit)
        return;
    // No picks and no text: the answer is in the third field alone, true for Yes and false for No.
    m_params.onSubmit({ {}, std::nullopt, yes });
}

void ConfirmationQuestion::refresh()
{
    const bool busy = m_shell->isBusy();
    // Busy takes both handlers away; answer checks the flag as well.
    m_yes->setOnPressed(busy ? std::function<void()>() : std::function<void()>([this] { answer(true); }));
    m_no->setOnPressed(busy ? std::function<void()>() : std::function<void()>([this] { answer(false); }));
}

void ConfirmationQuestion::setBusy(bool busy)
{
    // The shell must be told first, because refresh reads the flag back from it.
    m_shell->setBusy(busy);
    refresh();
}
