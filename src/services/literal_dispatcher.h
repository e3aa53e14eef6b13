#pragma once

#include "models/attachment.h"
#include "models/literal_send_binding.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

class DioClient;

// Why a reply could not be sent as typed, before any request went out.
class LiteralSendError : public std::runtime_error
{
public:
    enum class Reason {
        unsupportedKind, // no channel sender for the thread's kind
        missingParam, // the binding lacks a value its sender needs
    };

    LiteralSendError(Reason reason, const QString &message);
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// Sends the user's text to a direct-message thread exactly as written, through
// the channel the thread's binding names ("whatsapp_dm", "fb_dm", "ig_dm").
// The one place that knows which sender serves which kind of thread.
class LiteralDispatcher
{
public:
    // Attachments are not sent on any channel yet (logged and dropped).
    // Throws LiteralSendError before any request for an unknown kind or a
    // missing parameter, and what the messaging service threw when the
    // request failed; binding.onSent runs only after a successful send.
    // The reply goes out over `http`.
    static QCoro::Task<void> send(DioClient &http, LiteralSendBinding binding, QString text,
        std::optional<QList<Attachment>> attachments = std::nullopt);
};
