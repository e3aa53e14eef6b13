#pragma once

#include "models/message_template.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class DioClient;

// The business's message templates on "/messaging/templates", for the
// WhatsApp, e-mail, SMS and voice channels, over the client it is given.
// Every failure writes one debug line
// and reaches the caller, whose page shows its own error.
class MessageTemplateService
{
public:
    explicit MessageTemplateService(DioClient &client);

    // Every template of a channel ("WHATSAPP"/"meta", "EMAIL"/"ses",
    // "SMS"/"tyro", "VOICE"/"bolna").
    QCoro::Task<QList<MessageTemplate>> listTemplates(QString channel, QString vendor);
    QCoro::Task<QList<MessageTemplate>> listWhatsAppTemplates();
    // Pulls the WhatsApp templates from the vendor; none for a reply without data.
    QCoro::Task<std::optional<TemplateSyncResult>> syncTemplates();

    // Creates and updates give the template the reply holds, or none when
    // the reply carries no data object.
    QCoro::Task<std::optional<MessageTemplate>> createTemplate(
        QString templateName, QString category, QString language, QJsonObject content, QStringList variables);
    QCoro::Task<std::optional<MessageTemplate>> updateTemplate(
        QString id, std::optional<QString> category, QJsonObject content, QStringList variables);
    QCoro::Task<std::optional<MessageTemplate>> createEmailTemplate(
        QString templateName, QString language, QString subject, QString body, QStringList variables);
    QCoro::Task<std::optional<MessageTemplate>> updateEmailTemplate(
        QString id, QString subject, QString body, QStringList variables);
    // The registration ids are left out of a new template when empty, and
    // always sent on an update so one can be cleared.
    QCoro::Task<std::optional<MessageTemplate>> createSmsTemplate(QString templateName, QString language, QString text,
        std::optional<QString> dltTemplateId, std::optional<QString> principleEntityId, QStringList variables);
    QCoro::Task<std::optional<MessageTemplate>> updateSmsTemplate(QString id, QString text,
        std::optional<QString> dltTemplateId, std::optional<QString> principleEntityId, QStringList variables);
    QCoro::Task<std::optional<MessageTemplate>> createVoiceTemplate(QString templateName, QString language,
        QString persona, QStringList questionnaire, TextPairs callerInputsDefaults);
    QCoro::Task<std::optional<MessageTemplate>> updateVoiceTemplate(
        QString id, QString language, QString persona, QStringList questionnaire, TextPairs callerInputsDefaults);
    // True when the reply says "status": "success" or "success": true.
    QCoro::Task<bool> deleteTemplate(QString id);

private:
    DioClient &client() const;

    DioClient *m_client;
};
