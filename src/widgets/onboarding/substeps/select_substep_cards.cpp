/*
 * Turns a substep's JSON configuration into question widgets for picking one option, picking
 * several, or editing a text. Each constructor reads the configuration into one parameter set,
 * adds a submit handler and hands it to the question widget that fills the card. On submit the
 * handler drops empty answers, shapes the rest as a JSON object and passes it to answer, inherited
 * from SubstepAnswerer. That base must be initialised first, as the configuration is read through
 * it.
 */
#include "widgets/onboarding/substeps/select_substep_cards.h"

#include "theme/ui/elegant/question_card/question_card_params.h"
#include "theme/ui/elegant/question_card/question_components.h"
#include "theme/ui/laid_box.h"
#include "utils/ordered_json_writer.h"
#include "widgets/onboarding/substeps/substep_config.h"

#include <QVBoxLayout>
#include <algorithm>

namespace {

// Each configured text serves as both arguments of its option, so the answer carries the very
// words of the configuration. A missing list gives no options.
QList<QuestionCardOption> optionsOf(const QJsonObject &config)
{
    QList<QuestionCardOption> options;
    for (const QString &option : substepconfig::texts(config, QStringLiteral("options")).value_or(QStringList()))
        options.append(QuestionCardOption(option, option));
    return options;
}

// The settings common to all three cards. Options, limits and the submit handler are added by the
// caller, before the parameters are moved into the widget.
QuestionCardParams paramsOf(const QJsonObject &config, QuestionCardKind kind)
{
    QuestionCardParams params;
    params.kind = kind;
    params.question = substepconfig::question(config);
    params.rationale = substepconfig::rationale(config);
    params.allowFreeText = false;
    params.busy = false;
    return params;
}

// No margins, so the question widget takes up the whole card.
QVBoxLayout *bareColumn(QWidget *card)
{
    auto *column = kit::columnLayout(card, { 0, 0, 0, 0 });
    return column;
}

} // namespace

SingleSelectCard::SingleSelectCard(SubstepDescriptor descriptor, SubstepOnCommit onCommit, QWidget *parent)
    : QWidget(parent)
    , SubstepAnswerer(std::move(descriptor), std::move(onCommit))
{
    setObjectName(QStringLiteral("singleSelectCard"));
    QuestionCardParams params = paramsOf(config(), QuestionCardKind::radio);
    params.options = optionsOf(config());
    const std::optional<QString> initial = substepconfig::text(config(), QStringLiteral("default"));
    // A default that isn't among the options is ignored: with options A and B and default C,
    // nothing is preselected.
    if (initial && std::any_of(params.options.cbegin(), params.options.cend(), [&](const QuestionCardOption &option) {
            return option.value == *initial;
        }))
        params.initialValue = initial;
    // Capturing the card is sound because the question widget holding this handler is the card's
    // child and doesn't outlive it.
    params.onSubmit = [this](const QuestionResponse &response) {
        if (response.selectedValues.isEmpty())
            return;
        OrderedJson outputs = OrderedJson::object();
        // A single string here, while MultiSelectCard reports an array under the same key.
        outputs["picked"] = response.selectedValues.first().toStdString();
        answer(std::move(outputs));
    };
    m_question = new RadioQuestion(std::move(params), this);
    bareColumn(this)->addWidget(m_question);
}

MultiSelectCard::MultiSelectCard(SubstepDescriptor descriptor, SubstepOnCommit onCommit, QWidget *parent)
    : QWidget(parent)
    , SubstepAnswerer(std::move(descriptor), std::move(onCommit))
{
    setObjectName(QStringLiteral("multiSelectCard"));
    QuestionCardParams params = paramsOf(config(), QuestionCardKind::multiSelect);
    params.options = optionsOf(config());
    params.minSelections = substepconfig::integer(config(), QStringLiteral("minSelections"));
    params.maxSelections = substepconfig::integer(config(), QStringLiteral("maxSelections"));
    params.onSubmit = [this](const QuestionResponse &response) {
        // The handler itself checks only for an empty selection; the configured minimum and
        // maximum are left to the question widget.
        if (response.selectedValues.isEmpty())
            return;
        OrderedJson picked = OrderedJson::array();
        for (const QString &value : response.selectedValues)
            picked.push_back(value.toStdString());
        OrderedJson outputs = OrderedJson::object();
        outputs["picked"] = std::move(picked);
        answer(std::move(outputs));
    };
    m_question = new MultiSelectQuestion(std::move(params), this);
    bareColumn(this)->addWidget(m_question);
}

// The minimum is settled first because it is the lower bound for the maximum. With neither
// configured the result is 3 and 6; a minimum of 0 becomes 1. A minimum of 5 with a maximum of 2
// gives 5 and 5, provided kMaxLines is at least 5. Capping the minimum at kMaxLines also keeps the
// second clamp's bounds in order, which std::clamp requires.
QPair<int, int> TextEditCard::lineLimits(const QJsonObject &config)
{
    // A field of no height, or taller than a screen, helps nobody.
    const int minLines
        = std::clamp(substepconfig::integer(config, QStringLiteral("minLines")).value_or(3), 1, kMaxLines);
    const int maxLines
        = std::clamp(substepconfig::integer(config, QStringLiteral("maxLines")).value_or(6), minLines, kMaxLines);
    return { minLines, maxLines };
}

TextEditCard::TextEditCard(SubstepDescriptor descriptor, SubstepOnCommit onCommit, QWidget *parent)
    : QWidget(parent)
    , SubstepAnswerer(std::move(descriptor), std::move(onCommit))
{
    // Goes through the accessor because the parameter of the same name was moved from in the
    // initialiser list.
    setObjectName(QStringLiteral("text-edit-") + this->descriptor().substepId);
    const QJsonObject &config = this->config();
    QuestionCardParams params = paramsOf(config, QuestionCardKind::prose);
    params.initialValue = substepconfig::text(config, QStringLiteral("draft")).value_or(QString());
    if (const std::optional<QString> placeholder = substepconfig::text(config, QStringLiteral("placeholder")))
        params.placeholder = *placeholder;
    const auto [minLines, maxLines] = lineLimits(config);
    params.minLines = minLines;
    params.maxLines = maxLines;
    params.onSubmit = [this](const QuestionResponse &response) {
        // Trimmed before the test and before sending, so a text of spaces alone isn't committed
        // and outer blanks don't reach the answer.
        const QString text = response.freeText.value_or(QString()).trimmed();
        if (text.isEmpty())
            return;
        OrderedJson outputs = OrderedJson::object();
        outputs["text"] = text.toStdString();
        answer(std::move(outputs));
    };
    m_question = new ProseQuestion(std::move(params), this);
    bareColumn(this)->addWidget(m_question);
}
