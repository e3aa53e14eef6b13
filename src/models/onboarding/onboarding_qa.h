#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// How an onboarding question is answered. Read only: "single-select",
// "multi-select", "oauth" and "file-upload", compared exactly; any other
// word, none included, is text.
enum class QAAnswerType { singleSelect, multiSelect, text, oauth, fileUpload };

namespace qa_answer_type {
QAAnswerType fromJson(const std::optional<QString> &word);
} // namespace qa_answer_type

// The next question of the onboarding question loop, or its final result.
// A key of the wrong JSON type throws JsonShapeError.
struct QANextResponse
{
    bool done = false;
    std::optional<QString> question;
    std::optional<QAAnswerType> answerType; // none when done
    std::optional<QStringList> options; // each sent value in its text form
    bool allowFreeText = true;
    std::optional<QString> rationale;
    std::optional<QString> requiredConnection; // the provider to connect first
    std::optional<QString> summary; // when done
    std::optional<QJsonObject> extractedData; // when done
    // The keys of "extractedData" in the order the server wrote them (a
    // QJsonObject sorts them); fromBody fills it.
    QStringList extractedDataKeys;

    static QANextResponse fromJson(const QJsonObject &json);
    // The keys of "extractedData" (inside "data" when the reply has a "data"
    // object) in the reply's own order; empty for a reply that has none.
    static QStringList extractedKeyOrder(const QByteArray &body);
    // extractedData's keys: in the server's order when known, else sorted.
    QStringList orderedExtractedKeys() const;
    bool operator==(const QANextResponse &) const = default;
};
