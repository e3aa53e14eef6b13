/*
 * Turns the JSON of a chat question card, and of the answer recorded for it, into plain records.
 * The card reader takes its kind from a wire word and its choices from the option reader, and it
 * stops with no value before touching the options when the question or kind is absent. The answer
 * reader has no required key, so an empty object still gives a record.
 */
#include "models/chat_substrate_contract/question_card.h"

#include "models/chat_substrate_contract/chat_payload_reader.h"
#include "utils/wire_words.h"

std::optional<QuestionCardKind> questionCardKindFromWire(const std::optional<QString> &word)
{
    return wire::valueOf(WireEnum<QuestionCardKind>::words, word);
}

QuestionCardOption::QuestionCardOption(QString value_, QString label_)
    : value(std::move(value_))
    , label(std::move(label_))
{ }

std::optional<QuestionCardOption> QuestionCardOption::fromJson(const QJsonObject &json)
{
    const std::optional<QString> value = chat_payload::text(json, QStringLiteral("value"));
    const std::optional<QString> label = chat_payload::text(json, QStringLiteral("label"));
    // The description is checked and then dropped. Checking it before the required keys are judged
    // means a wrong type shows even in an option that lacks its value or label.
    chat_payload::checkOnly(json, QStringLiteral("description"), chat_payload::Kind::text);
    if (!value || !label)
        return std::nullopt;
    return QuestionCardOption(*value, *label);
}

std::optional<QuestionCardPayloadV1> QuestionCardPayloadV1::fromJson(const QJsonObject &json)
{
    const std::optional<QString> question = chat_payload::text(json, QStringLiteral("question"));
    const std::optional<QuestionCardKind> kind
        = questionCardKindFromWire(chat_payload::text(json, QStringLiteral("kind")));
    if (!question || !kind)
        return std::nullopt;
    QuestionCardPayloadV1 out;
    out.question = *question;
    out.kind = *kind;
    out.options
        = chat_payload::recordList<QuestionCardOption>(json, QStringLiteral("options"), QuestionCardOption::fromJson);
    out.minSelections = chat_payload::numberAsInteger(json, QStringLiteral("minSelections"));
    out.maxSelections = chat_payload::numberAsInteger(json, QStringLiteral("maxSelections"));
    const QJsonValue freeText = json.value(QStringLiteral("allowFreeText"));
    // Read straight from the JSON value, so the text "true" or the number 1 gives false here
    // instead of an error.
    out.allowFreeText = freeText.isBool() && freeText.toBool();
    return out;
}

QuestionCardResolutionPayload QuestionCardResolutionPayload::fromJson(const QJsonObject &json)
{
    QuestionCardResolutionPayload out;
    out.selectedValues = chat_payload::textList(json, QStringLiteral("selectedValues"));
    out.freeText = chat_payload::text(json, QStringLiteral("freeText"));
    // Kept optional so that an answer of false stays distinct from no answer.
    out.confirmed = chat_payload::boolean(json, QStringLiteral("confirmed"));
    return out;
}
