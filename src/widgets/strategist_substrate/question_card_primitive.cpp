/*
 * Shows one question with its options as chips, a reasoning section that folds out, and two
 * buttons that answer it. The display handed in is the source for everything drawn; the widget
 * itself keeps the user's pick and whether the reasoning is open. setDisplay replaces the display
 * and rebuilds the whole content, while picking a chip or folding the reasoning changes the
 * existing widgets in place. Until the user picks, the recommended option counts as the selection.
 */
#include "widgets/strategist_substrate/question_card_primitive.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/retired_widgets.h"
#include "theme/ui/smooth_painter.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QBoxLayout>
#include <QPainter>

using proposal_fields::ChoiceChip;

namespace {
ElegantLabel *text(const QString &value, const TextStyle &style, std::function<QColor()> color, QWidget *parent)
{
    return new ElegantLabel(value, style, std::move(color), parent);
}

// Tells a new question from an update of the same one. The summary, progress label, reasoning,
// source and busy flag are left out on purpose: a change in those must not cost the user the pick.
bool sameQuestion(const QuestionCardDisplay &a, const QuestionCardDisplay &b)
{
    return a.question == b.question && a.options == b.options && a.recommendedIndex == b.recommendedIndex;
}
} // namespace

QuestionCardPrimitive::QuestionCardPrimitive(QuestionCardDisplay display, QWidget *parent)
    : QWidget(parent)
    , m_display(std::move(display))
{
    setObjectName(QStringLiteral("questionCardPrimitive"));
    // The outer layout must be set before rebuild, which adds the content to layout().
    kit::columnLayout(this, { 18, 16, 18, 16 });
    rebuild();
}

void QuestionCardPrimitive::setDisplay(QuestionCardDisplay display)
{
    // Compared before the move below overwrites the old display. If only busy turns on, the user's
    // pick and the open reasoning survive the rebuild; if an option's wording changes, both are
    // reset.
    if (!sameQuestion(display, m_display)) {
        m_selected.reset();
        m_reasoningOpen = false;
    }
    m_display = std::move(display);
    rebuild();
}

// The recommended index is passed on unchecked, unlike in recommendedChip. With -1 and nothing
// picked the result is -1, which matches no chip, so none is drawn as chosen.
int QuestionCardPrimitive::effectiveSelection() const
{
    return m_selected.value_or(m_display.recommendedIndex);
}

// None when the index lies outside the options: with three options, 0 to 2 are valid and 3 gives
// none.
std::optional<int> QuestionCardPrimitive::recommendedChip() const
{
    const int index = m_display.recommendedIndex;
    if (index < 0 || index >= m_display.options.size())
        return std::nullopt;
    return index;
}

void QuestionCardPrimitive::select(int index)
{
    if (index < 0 || index >= m_display.options.size())
        return;
    m_selected = index;
    // Every chip is set again, so the former choice is cleared along with marking the new one.
    // This relies on m_chips having the order of the options.
    for (qsizetype i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChosen(i == effectiveSelection());
}

void QuestionCardPrimitive::toggleReasoning()
{
    // The flag is kept apart from the widget's visibility because rebuild makes a new reasoning
    // widget and opens it according to the flag.
    m_reasoningOpen = !m_reasoningOpen;
    if (m_reasoning)
        m_reasoning->setVisible(m_reasoningOpen);
}

void QuestionCardPrimitive::pressContinue()
{
    // Nothing is sent while the card is busy or when no callback was given.
    if (m_display.busy || !m_display.onAnswer)
        return;
    m_display.onAnswer(effectiveSelection(), m_freeText);
}

void QuestionCardPrimitive::pressUseDefault()
{
    if (m_display.busy || !m_display.onUseDefault)
        return;
    // Sends the recommended index even if the user has picked another chip; the pick itself stays
    // as it was.
    m_display.onUseDefault(m_display.recommendedIndex);
}

void QuestionCardPrimitive::rebuild()
{
    RetiredWidgets::retire(m_content);
    // The old chips belong to the content being retired, so their pointers must go before select
    // can walk the list again.
    m_chips.clear();
    m_content = new QWidget(this);
    layout()->addWidget(m_content);
    auto *column = kit::columnLayout(m_content, { 0, 0, 0, 0 }, 12);

    auto *header = new QVBoxLayout;
    header->setSpacing(2);
    if (m_display.progressLabel)
        header->addWidget(text(
            *m_display.progressLabel, TextStyle { 11, 700, 1.0, 1.3, {} },
            [] { return QColor::fromRgba(AppTheme::accentDeepRgb); }, m_content));
    header->addWidget(text(
        m_display.summary, TextStyle { 13, 400, 0.1, 1.4, {} }, [] { return AppTheme::txtSecondary(); }, m_content));
    column->addLayout(header);
    column->addWidget(text(
        m_display.question, TextStyle { 19, 700, 0, 1.35, {} }, [] { return AppTheme::txtPrimary(); }, m_content));

    auto *options = new QWidget(m_content);
    auto *flow = new FlowLayout(options, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (qsizetype i = 0; i < m_display.options.size(); ++i) {
        const int index = int(i);
        // An optional without a value equals no index, so with an invalid recommendation no chip
        // gets the suffix or the special object name.
        const bool recommended = recommendedChip() == index;
        auto *chip = new ChoiceChip(
            m_display.options[i] + (recommended ? QStringLiteral("  · recommended") : QString()),
            [this, index] { select(index); }, options);
        chip->setObjectName(recommended ? QStringLiteral("recommendedOption") : QStringLiteral("option"));
        chip->setChosen(index == effectiveSelection());
        // Appended in option order, so that a chip's place in m_chips is its option's index, as
        // select expects.
        m_chips << chip;
        flow->addWidget(chip);
    }
    column->addWidget(options);

    auto *why = new TextActionButton(
        QStringLiteral("Why I'm asking"), [this] { toggleReasoning(); }, m_content);
    why->setFontPx(13, 500);
    why->setPadding(QMargins(0, 2, 0, 2));
    column->addWidget(why, 0, Qt::AlignLeft);
    m_reasoning = new QWidget(m_content);
    auto *reasoning = kit::columnLayout(m_reasoning, { 12, 8, 12, 8 });
    reasoning->addWidget(text(
        m_display.reasoning, TextStyle { 13, 400, 0.1, 1.5, {} }, [] { return AppTheme::txtSecondary(); },
        m_reasoning));
    reasoning->addWidget(text(
        QStringLiteral("Source: ") + m_display.sourceLabel, TextStyle { 11, 600, 0.4, 1.3, {} },
        [] { return AppTheme::accent(); }, m_reasoning));
    m_reasoning->setVisible(m_reasoningOpen);
    column->addWidget(m_reasoning);

    auto *actions = new QHBoxLayout;
    auto *useDefault = new TextActionButton(QStringLiteral("Use default"), {}, m_content);
    useDefault->setObjectName(QStringLiteral("useDefault"));
    useDefault->setTextStyleColor([] { return AppTheme::txtTertiary(); });
    auto *proceed = new PrimaryButton(QStringLiteral("Continue"), {}, m_content);
    proceed->setObjectName(QStringLiteral("continue"));
    // Both buttons start without a handler, and while busy they keep none. When busy ends, a new
    // display has to come through setDisplay, whose rebuild connects them.
    if (!m_display.busy) {
        useDefault->setOnPressed([this] { pressUseDefault(); });
        proceed->setOnPressed([this] { pressContinue(); });
    }
    actions->addWidget(useDefault);
    actions->addStretch(1);
    actions->addWidget(proceed);
    column->addLayout(actions);
}

// Draws the card's fill and outline over the widget's full rectangle; the content sits on top of
// it, kept off the edge by the outer layout's margins.
void QuestionCardPrimitive::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    paintOutlinedRoundedRect(p, QRectF(rect()), AppTheme::bgCard(), AppTheme::bdrNeutral(), 14);
}
