#include "models/message_template.h"

#include "utils/iso8601.h"
#include "utils/json_reader.h"
#include "utils/record_fields.h"
#include "utils/wire_words.h"

#include <QHash>
#include <QJsonArray>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {

std::optional<QString> templateText(const QJsonObject &json, const char *key)
{
    return record::convertedText(json, QLatin1String(key));
}

std::optional<QString> upperText(const QJsonObject &json, const char *key)
{
    std::optional<QString> text = templateText(json, key);
    if (text)
        *text = text->toUpper();
    return text;
}

// Object elements of a list, in order; other elements are skipped.
template<typename T> QList<T> objectElements(const QJsonArray &array)
{
    QList<T> out;
    for (const QJsonValue &item : array)
        if (item.isObject())
            out.append(T::fromJson(item.toObject()));
    return out;
}

// Lenient: a text that is not an ISO-8601 time, or any other kind, gives none.
std::optional<QDateTime> templateDate(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return parseIso8601(value.toString());
}

std::optional<QString> rawText(const std::optional<QJsonObject> &raw, const char *key)
{
    if (!raw)
        return std::nullopt;
    const QJsonValue value = raw->value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

qint64 syncCount(const QJsonObject &json, const char *key)
{
    const std::optional<double> number = json::optNumber(json, QLatin1String(key));
    if (!number)
        return 0;
    // Checked before the cut: a count beyond the integer range is no count.
    const double whole = std::trunc(*number);
    if (std::abs(whole) >= 9.0e15)
        throw JsonShapeError(QStringLiteral("\"%1\" is out of range").arg(QLatin1String(key)));
    return static_cast<qint64>(whole);
}

std::optional<TemplateComponent> componentOfType(const QList<TemplateComponent> &components, const char *type)
{
    for (const TemplateComponent &component : components)
        if (component.type == QLatin1String(type))
            return component;
    return std::nullopt;
}

} // namespace

MessageTemplateStatus messageTemplateStatusFromWire(const std::optional<QString> &word)
{
    return wire::valueOfUpper(WireEnum<MessageTemplateStatus>::words, word).value_or(MessageTemplateStatus::draft);
}

TemplateButton TemplateButton::fromJson(const QJsonObject &json)
{
    TemplateButton button;
    button.type = upperText(json, "type").value_or(button.type);
    button.text = templateText(json, "text").value_or(QString());
    button.url = json::optString(json, QStringLiteral("url"));
    button.phoneNumber = json::optString(json, QStringLiteral("phone_number"));
    if (const std::optional<QJsonArray> example = json::optArray(json, QStringLiteral("example"))) {
        QStringList samples;
        for (const QJsonValue &sample : *example)
            samples.append(json::textForm(sample));
        button.example = samples;
    }
    return button;
}

OrderedJson TemplateButton::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["type"] = ordered_json::text(type);
    out["text"] = ordered_json::text(text);
    ordered_json::putText(out, "url", url);
    ordered_json::putText(out, "phone_number", phoneNumber);
    if (example && !example->isEmpty()) {
        out["example"] = ordered_json::texts(*example);
    }
    return out;
}

TemplateComponent TemplateComponent::fromJson(const QJsonObject &json)
{
    TemplateComponent component;
    component.type = upperText(json, "type").value_or(QString());
    component.format = upperText(json, "format");
    component.text = templateText(json, "text");
    if (const std::optional<QJsonArray> buttons = json::optArray(json, QStringLiteral("buttons")))
        component.buttons = objectElements<TemplateButton>(*buttons);
    if (const QJsonValue example = json.value(QStringLiteral("example")); example.isObject())
        component.example = example.toObject();
    return component;
}

OrderedJson TemplateComponent::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["type"] = ordered_json::text(type);
    ordered_json::putText(out, "format", format);
    ordered_json::putText(out, "text", text);
    if (buttons) {
        OrderedJson list = OrderedJson::array();
        for (const TemplateButton &button : *buttons)
            list.push_back(button.toJson());
        out["buttons"] = list;
    }
    if (example)
        out["example"] = ordered_json::fromQt(*example);
    return out;
}

TemplateContent TemplateContent::fromJson(const QJsonValue &value)
{
    TemplateContent content;
    if (value.isArray()) {
        content.components = objectElements<TemplateComponent>(value.toArray());
    } else if (value.isObject()) {
        const QJsonObject json = value.toObject();
        content.components = objectElements<TemplateComponent>(
            json::optArray(json, QStringLiteral("components")).value_or(QJsonArray()));
        content.metaStatus = json::optString(json, QStringLiteral("metaStatus"));
    }
    return content;
}

OrderedJson TemplateContent::toJson() const
{
    OrderedJson out = OrderedJson::object();
    OrderedJson list = OrderedJson::array();
    for (const TemplateComponent &component : components)
        list.push_back(component.toJson());
    out["components"] = list;
    ordered_json::putText(out, "metaStatus", metaStatus);
    return out;
}

std::optional<TemplateComponent> TemplateContent::header() const
{
    return componentOfType(components, "HEADER");
}

std::optional<TemplateComponent> TemplateContent::body() const
{
    return componentOfType(components, "BODY");
}

std::optional<TemplateComponent> TemplateContent::footer() const
{
    return componentOfType(components, "FOOTER");
}

std::optional<TemplateComponent> TemplateContent::buttonsComponent() const
{
    return componentOfType(components, "BUTTONS");
}

// Hand-written: "content" is read twice, and several keys are checked
// without being kept, which the field table cannot say.
MessageTemplate MessageTemplate::fromJson(const QJsonObject &json)
{
    MessageTemplate out;
    out.id = templateText(json, "id").value_or(QString());
    out.templateName = templateText(json, "templateName").value_or(QString());
    out.category = json::optString(json, QStringLiteral("category"));
    out.language = templateText(json, "language").value_or(out.language);
    out.status = messageTemplateStatusFromWire(json::optString(json, QStringLiteral("status")));
    const QJsonValue content = json.value(QStringLiteral("content"));
    out.content = TemplateContent::fromJson(content);
    if (content.isObject())
        out.rawContent = content.toObject();
    out.rejectionReason = json::optString(json, QStringLiteral("rejectionReason"));
    out.createdAt = templateDate(json, "createdAt").value_or(QDateTime::currentDateTime());

    // Checked, not kept.
    (void)json::optString(json, QStringLiteral("templateId"));
    (void)json::optArray(json, QStringLiteral("variables"));
    return out;
}

std::optional<QString> MessageTemplate::emailSubject() const
{
    return rawText(rawContent, "subject");
}

std::optional<QString> MessageTemplate::emailBody() const
{
    return rawText(rawContent, "body");
}

std::optional<QString> MessageTemplate::smsText() const
{
    return rawText(rawContent, "text");
}

std::optional<QString> MessageTemplate::dltTemplateId() const
{
    return rawText(rawContent, "dltTemplateId");
}

std::optional<QString> MessageTemplate::principleEntityId() const
{
    return rawText(rawContent, "principleEntityId");
}

std::optional<QString> MessageTemplate::voicePersona() const
{
    return rawText(rawContent, "persona");
}

QStringList MessageTemplate::voiceQuestionnaire() const
{
    QStringList questions;
    if (!rawContent)
        return questions;
    for (const QJsonValue &question : rawContent->value(QStringLiteral("questionnaire")).toArray())
        questions.append(json::textForm(question));
    return questions;
}

TextPairs MessageTemplate::voiceCallerInputsDefaults() const
{
    TextPairs defaults;
    if (!rawContent)
        return defaults;
    const QJsonValue value = rawContent->value(QStringLiteral("callerInputsDefaults"));
    if (!value.isObject())
        return defaults;
    const QJsonObject inputs = value.toObject();
    for (const QString &label : callerInputsOrder)
        if (inputs.contains(label))
            defaults.append({ label, json::textForm(inputs.value(label)) });
    for (auto it = inputs.begin(); it != inputs.end(); ++it)
        if (!callerInputsOrder.contains(it.key()))
            defaults.append({ it.key(), json::textForm(it.value()) });
    return defaults;
}

QString MessageTemplate::languageDisplayName(const QString &code)
{
    static const QHash<QString, QString> kNames {
        { QStringLiteral("en"), QStringLiteral("English") },
        { QStringLiteral("en_us"), QStringLiteral("English (US)") },
        { QStringLiteral("en_gb"), QStringLiteral("English (UK)") },
        { QStringLiteral("hi"), QStringLiteral("Hindi") },
        { QStringLiteral("bn"), QStringLiteral("Bengali") },
        { QStringLiteral("ta"), QStringLiteral("Tamil") },
        { QStringLiteral("te"), QStringLiteral("Telugu") },
        { QStringLiteral("mr"), QStringLiteral("Marathi") },
        { QStringLiteral("gu"), QStringLiteral("Gujarati") },
        { QStringLiteral("kn"), QStringLiteral("Kannada") },
        { QStringLiteral("ml"), QStringLiteral("Malayalam") },
        { QStringLiteral("pa"), QStringLiteral("Punjabi") },
        { QStringLiteral("es"), QStringLiteral("Spanish") },
        { QStringLiteral("ar"), QStringLiteral("Arabic") },
    };
    return kNames.value(code.toLower(), code);
}

QString MessageTemplate::categoryDisplayName() const
{
    if (!category)
        return {};
    const QString upper = category->toUpper();
    if (upper == QLatin1String("MARKETING"))
        return QStringLiteral("Marketing");
    if (upper == QLatin1String("UTILITY"))
        return QStringLiteral("Utility");
    if (upper == QLatin1String("AUTHENTICATION"))
        return QStringLiteral("Authentication");
    return *category;
}

TemplateSyncResult TemplateSyncResult::fromJson(const QJsonObject &json)
{
    TemplateSyncResult result { syncCount(json, "updated"), syncCount(json, "imported"), syncCount(json, "removed") };
    (void)syncCount(json, "examined");
    (void)syncCount(json, "skipped");
    return result;
}

QString TemplateSyncResult::summaryMessage() const
{
    if (updated == 0 && imported == 0 && removed == 0)
        return QStringLiteral("Up to date");
    QStringList parts;
    if (imported > 0)
        parts << QStringLiteral("%1 new").arg(imported);
    if (updated > 0)
        parts << QStringLiteral("%1 updated").arg(updated);
    if (removed > 0)
        parts << QStringLiteral("%1 removed").arg(removed);
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" from WhatsApp");
}
