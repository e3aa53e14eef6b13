#include "services/contacts/lead_service.h"

#include "services/contacts/contact_requests.h"
#include "services/http/dio_client.h"

#include <nlohmann/json.hpp>

namespace {

const QString kContactKind = QStringLiteral("CONTACT");

QCoro::Task<void> postLead(DioClient *client, QString kind, OrderedJson payload)
{
    try {
        OrderedJson body = OrderedJson::object();
        body["kind"] = ordered_json::text(kind);
        body["payload"] = payload;
        RequestOptions options;
        options.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        // The team would get the same request twice.
        const RequestBody request = contactrequests::orderedBody(body).sentOnce();
        co_await client->post(DioClient::url(QStringLiteral("/lead/submit")), request, options);
    } catch (const HttpError &error) {
        contactrequests::debugLine(
            QStringLiteral("[LeadService] submit (") + kind + QStringLiteral(") failed: ") + error.message());
        throw;
    } catch (const std::exception &error) {
        contactrequests::debugLine(QStringLiteral("[LeadService] submit (") + kind
            + QStringLiteral(") unexpected error: ") + QString::fromUtf8(error.what()));
        throw;
    }
}

} // namespace

LeadService::LeadService(DioClient &client, SignedInName signedInName)
    : m_client(client)
    , m_signedInName(std::move(signedInName))
{ }

QCoro::Task<void> LeadService::submitContact(ContactRequest request)
{
    OrderedJson payload = OrderedJson::object();
    payload["email"] = ordered_json::text(request.email.trimmed());
    QString name = request.name.trimmed();
    if (name.isEmpty() && m_signedInName) {
        const QString signedIn = m_signedInName().value_or(QString());
        if (!signedIn.trimmed().isEmpty())
            name = signedIn;
    }
    if (!name.isEmpty())
        payload["name"] = ordered_json::text(name);
    if (const QString phone = request.phone.trimmed(); !phone.isEmpty())
        payload["phone"] = ordered_json::text(phone);
    if (const QString message = request.message.trimmed(); !message.isEmpty())
        payload["message"] = ordered_json::text(message);
    auto sent = postLead(&m_client, kContactKind, payload);
    co_await std::move(sent);
}
