#include "models/onboarding/onboarding_qa.h"

#include "utils/json_reader.h"
#include "utils/wire_words.h"

#include <QJsonArray>
#include <array>
#include <nlohmann/json.hpp>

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

QStringList QANextResponse::extractedKeyOrder(const QByteArray &body)
{
    const nlohmann::ordered_json reply
        = nlohmann::ordered_json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    if (!reply.is_object())
        return {};
    const auto data = reply.find("data");
    const nlohmann::ordered_json &payload = data != reply.end() && data->is_object() ? *data : reply;
    const auto extracted = payload.find("extractedData");
    if (extracted == payload.end() || !extracted->is_object())
        return {};
    QStringList keys;
    for (auto it = extracted->begin(); it != extracted->end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    return keys;
}

QStringList QANextResponse::orderedExtractedKeys() const
{
    if (!extractedData)
        return {};
    QStringList keys;
    for (const QString &key : extractedDataKeys) {
        if (extractedData->contains(key) && !keys.contains(key))
            keys.append(key);
    }
    for (auto it = extractedData->constBegin(); it != extractedData->constEnd(); ++it) {
        if (!keys.contains(it.key()))
            keys.append(it.key());
    }
    return keys;
}
