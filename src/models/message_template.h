#pragma once

#include "models/wire_enum.h"
#include "utils/ordered_json_writer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// A reusable outgoing message registered with a messaging vendor, for the
// WhatsApp, e-mail, SMS and voice channels alike.

enum class MessageTemplateStatus { draft, pendingApproval, approved, rejected, paused, failed };
template<> struct WireEnum<MessageTemplateStatus>
{
    static constexpr const char *name = "MessageTemplateStatus";
    static constexpr std::array words { WireWord { MessageTemplateStatus::draft, "DRAFT", "draft" },
        WireWord { MessageTemplateStatus::pendingApproval, "PENDING_APPROVAL", "pendingApproval" },
        WireWord { MessageTemplateStatus::approved, "APPROVED", "approved" },
        WireWord { MessageTemplateStatus::rejected, "REJECTED", "rejected" },
        WireWord { MessageTemplateStatus::paused, "PAUSED", "paused" },
        WireWord { MessageTemplateStatus::failed, "FAILED", "failed" } };
};

// Upper-cased before it is compared; an unknown or absent word is `draft`.
MessageTemplateStatus messageTemplateStatusFromWire(const std::optional<QString> &word);

// Name/value pairs in the order they were written (caller input defaults).
using TextPairs = QList<QPair<QString, QString>>;

struct TemplateButton
{
    QString type = QStringLiteral("QUICK_REPLY"); // upper-cased
    QString text;
    std::optional<QString> url;
    std::optional<QString> phoneNumber; // "phone_number"
    std::optional<QStringList> example;

    static TemplateButton fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const TemplateButton &) const = default;
};

struct TemplateComponent
{
    QString type; // upper-cased: HEADER, BODY, FOOTER or BUTTONS
    std::optional<QString> format;
    std::optional<QString> text;
    std::optional<QList<TemplateButton>> buttons; // absent apart from empty
    std::optional<QJsonObject> example;

    static TemplateComponent fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    bool operator==(const TemplateComponent &) const = default;
};

struct TemplateContent
{
    QList<TemplateComponent> components;
    std::optional<QString> metaStatus;

    // Any value: an object with "components", a bare component list, or
    // anything else as no components.
    static TemplateContent fromJson(const QJsonValue &value);
    OrderedJson toJson() const;

    std::optional<TemplateComponent> header() const;
    std::optional<TemplateComponent> body() const;
    std::optional<TemplateComponent> footer() const;
    std::optional<TemplateComponent> buttonsComponent() const;
    bool operator==(const TemplateContent &) const = default;
};

struct MessageTemplate
{
    QString id;
    QString templateName;
    std::optional<QString> category;
    QString language = QStringLiteral("en");
    MessageTemplateStatus status = MessageTemplateStatus::draft;
    TemplateContent content;
    std::optional<QJsonObject> rawContent; // "content" when it is an object
    // The labels of a voice template's standing details in the order the
    // reply wrote them (a JSON object keeps no order of its own); empty when
    // it is not known.
    QStringList callerInputsOrder;
    std::optional<QString> rejectionReason;
    QDateTime createdAt; // the time of parsing when the reply has none

    // A wrong kind under a checked key (kept or not: "templateId",
    // "variables") throws JsonShapeError; dates never fail.
    static MessageTemplate fromJson(const QJsonObject &json);

    // The channel fields inside "content". A value of another kind gives
    // none rather than failing: a getter runs while a page paints.
    std::optional<QString> emailSubject() const;
    std::optional<QString> emailBody() const;
    std::optional<QString> smsText() const;
    std::optional<QString> dltTemplateId() const;
    std::optional<QString> principleEntityId() const;
    std::optional<QString> voicePersona() const;
    QStringList voiceQuestionnaire() const;
    // In callerInputsOrder where it is known, else in label order.
    TextPairs voiceCallerInputsDefaults() const;

    static QString languageDisplayName(const QString &code);
    QString categoryDisplayName() const;
};

// The counts of one sync of WhatsApp templates from the vendor.
struct TemplateSyncResult
{
    qint64 updated = 0;
    qint64 imported = 0;
    qint64 removed = 0;

    // Counts must be numbers; fractions are truncated.
    static TemplateSyncResult fromJson(const QJsonObject &json);
    // "2 new, 1 removed from WhatsApp", or "Up to date".
    QString summaryMessage() const;
    bool operator==(const TemplateSyncResult &) const = default;
};

// Travels as a route's extra to the form that edits it.
Q_DECLARE_METATYPE(MessageTemplate)
