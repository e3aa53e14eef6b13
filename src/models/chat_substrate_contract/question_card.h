#pragma once

#include "models/wire_enum.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A question the assistant asks in chat, and the answer recorded once the
// interrupt is resolved. fromJson gives none for a missing question or an
// unknown kind (the chat then draws a plain fallback) and throws
// JsonShapeError when a present key has the wrong type.

enum class QuestionCardKind { multiSelect, radio, prose, confirmation };
template<> struct WireEnum<QuestionCardKind>
{
    static constexpr const char *name = "QuestionCardKind";
    static constexpr std::array words { WireWord { QuestionCardKind::multiSelect, "multi_select", "multiSelect" },
        WireWord { QuestionCardKind::radio, "radio" }, WireWord { QuestionCardKind::prose, "prose" },
        WireWord { QuestionCardKind::confirmation, "confirmation" } };
};
// Exact: only "multi_select" is the multi-select kind.
std::optional<QuestionCardKind> questionCardKindFromWire(const std::optional<QString> &word);

// One choice: value is sent back, label is shown. The onboarding select cards
// build these directly, often with value and label the same text.
struct QuestionCardOption
{
    QString value;
    QString label;

    QuestionCardOption() = default;
    QuestionCardOption(QString value, QString label);
    static std::optional<QuestionCardOption> fromJson(const QJsonObject &json);
    bool operator==(const QuestionCardOption &) const = default;
};

struct QuestionCardPayloadV1
{
    QString question;
    QuestionCardKind kind = QuestionCardKind::prose;
    QList<QuestionCardOption> options;
    // Kept as sent; the card is the one to reconcile them with the options.
    std::optional<qint64> minSelections;
    std::optional<qint64> maxSelections;
    bool allowFreeText = false; // only a literal JSON true

    static std::optional<QuestionCardPayloadV1> fromJson(const QJsonObject &json);
    bool operator==(const QuestionCardPayloadV1 &) const = default;
};

// The answer as recorded on the resolved message.
struct QuestionCardResolutionPayload
{
    QStringList selectedValues;
    std::optional<QString> freeText;
    std::optional<bool> confirmed;

    static QuestionCardResolutionPayload fromJson(const QJsonObject &json);
    bool operator==(const QuestionCardResolutionPayload &) const = default;
};
