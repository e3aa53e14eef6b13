#include "models/onboarding/onboarding_qa.h"

#include "utils/json_reader.h"
#include "utils/wire_words.h"

#include <QJsonArray>
#include <array>

namespace {

constexpr std::array kAnswerTypeWords { WireWord { QAAnswerType::singleSelect, "single-select" },
    WireWord { QAAnswerType::multiSelect, "multi-select" }, WireWord { QAAnswerType::oauth, "oauth" },
    WireWord { QAAnswerType::fileUpload, "file-upload" } };

} // namespace

QAAnswerType qa_answer_type::fromJson(const std::optional<QString> &word)
{
    return wire::valueOr(kAnswerTypeWords, word, QAAnswerType::text);
}

QANextResponse QANextResponse::fromJson(const QJsonObject &json)
{
    QANextResponse next;
    if (json::optBool(json, QStringLiteral("done")).value_or(false)) {
        next.done = true;
        next.summary = json::optString(json, QStringLiteral("summary"));
        next.extractedData = json::optObject(json, QStringLiteral("extractedData"));
        return next;
    }
    next.question = json::optString(json, QStringLiteral("question"));
    next.answerType = qa_answer_type::fromJson(json::optString(json, QStringLiteral("answerType")));
    if (const std::optional<QJsonArray> options = json::optArray(json, QStringLiteral("options"))) {
        QStringList texts;
        for (const QJsonValue &option : *options)
            texts.append(json::textForm(option));
        next.options = texts;
    }
    next.allowFreeText = json::optBool(json, QStringLiteral("allowFreeText")).value_or(true);
    next.rationale = json::optString(json, QStringLiteral("rationale"));
    next.requiredConnection = json::optString(json, QStringLiteral("requiredConnection"));
    return next;
}
