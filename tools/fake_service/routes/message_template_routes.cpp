/*
 * Lists, creates, edits, deletes and synchronises message templates for four channels, without
 * keeping any state. The listing and the edit both start from the same built-in set, which is
 * rebuilt for each request, while creation echoes the body with server fields added. A change is
 * therefore visible only in the answer to the request that made it: a later listing shows the
 * built-in set again. A client that wants to show its change has to use that answer.
 */
#include "routes/message_template_routes.h"

#include "fake_service.h"

#include <QJsonArray>
#include <QJsonObject>

namespace fake {

namespace {

// Wraps an object or a list alike under "data"; deletion and the not-found answer use shapes of
// their own.
QJsonObject templatesSuccess(const QJsonValue &data)
{
    return QJsonObject { { QStringLiteral("status"), QStringLiteral("success") }, { QStringLiteral("data"), data } };
}

// One list of examples inside the body's list; braces alone may copy the inner list instead.
QJsonArray bodyExamples(const QJsonArray &examples)
{
    // Appending adds the whole list as one element: "Sam" and "6 pm" become [["Sam", "6 pm"]], a
    // single example that fills both placeholders of the body text.
    QJsonArray nested;
    nested.append(examples);
    return nested;
}

// Eleven templates: four for WhatsApp, two for email, three for SMS and two for voice. Between
// them they cover the statuses approved, rejected, pending, paused and draft. The shape of
// "content" follows the channel: a list of components for WhatsApp, subject and body for email, a
// text for SMS and a questionnaire for voice.
QJsonArray demoTemplates()
{
    // Several keys are present on some entries only: "category" on the WhatsApp ones,
    // "rejectionReason" on the rejected one, "templateId" on "tpl-order" and "variables" on two.
    // Readers of the list have to cope with their absence. The ids must stay distinct, since an
    // edit changes the first match.
    return QJsonArray {
        QJsonObject { { "id", "tpl-order" }, { "channel", "WHATSAPP" }, { "vendor", "meta" },
            { "templateName", "order_ready" }, { "category", "UTILITY" }, { "language", "en_US" },
            { "status", "APPROVED" }, { "templateId", "1234567890" }, { "variables", QJsonArray { "name" } },
            { "createdAt", "2026-02-10T09:00:00.000Z" },
            { "content",
                QJsonObject { { "metaStatus", "APPROVED" },
                    { "components",
                        QJsonArray {
                            QJsonObject { { "type", "HEADER" }, { "format", "TEXT" }, { "text", "Order ready" } },
                            QJsonObject { { "type", "BODY" }, { "text", "Hi {{1}}, your order is ready for pickup." },
                                { "example", QJsonObject { { "body_text", bodyExamples(QJsonArray { "Mira" }) } } } },
                            QJsonObject { { "type", "BUTTONS" },
                                { "buttons",
                                    QJsonArray { QJsonObject {
                                        { "type", "QUICK_REPLY" }, { "text", "On my way" } } } } } } } } } },
        QJsonObject { { "id", "tpl-spring" }, { "channel", "WHATSAPP" }, { "vendor", "meta" },
            { "templateName", "spring_menu" }, { "category", "MARKETING" }, { "language", "en" },
            { "status", "REJECTED" }, { "rejectionReason", "Promotional content in a utility template." },
            { "createdAt", "2026-03-01T12:30:00.000Z" },
            { "content",
                QJsonObject { { "components",
                    QJsonArray { QJsonObject { { "type", "BODY" }, { "text", "Our spring menu is here!" } } } } } } },
        QJsonObject { { "id", "tpl-rally" }, { "channel", "WHATSAPP" }, { "vendor", "meta" },
            { "templateName", "rally_reminder" }, { "category", "MARKETING" }, { "language", "en" },
            { "status", "PENDING_APPROVAL" }, { "variables", QJsonArray { "1", "2" } },
            { "createdAt", "2026-03-06T08:15:00.000Z" },
            { "content",
                QJsonObject { { "components",
                    QJsonArray { QJsonObject { { "type", "BODY" },
                        { "text", "Hi {{1}}, the rally starts at {{2}} in Harbour Square." },
                        { "example",
                            QJsonObject { { "body_text", bodyExamples(QJsonArray { "Sam", "6 pm" }) } } } } } } } } },
        QJsonObject { { "id", "tpl-survey" }, { "channel", "WHATSAPP" }, { "vendor", "meta" },
            { "templateName", "Volunteer_survey" }, { "category", "UTILITY" }, { "language", "hi" },
            { "status", "PAUSED" }, { "createdAt", "2026-01-20T11:00:00.000Z" },
            { "content",
                QJsonObject { { "components",
                    QJsonArray {
                        QJsonObject { { "type", "BODY" }, { "text", "How did canvassing go today?" } } } } } } },
        QJsonObject { { "id", "tpl-digest" }, { "channel", "EMAIL" }, { "vendor", "ses" },
            { "templateName", "weekly_digest" }, { "language", "en" }, { "status", "APPROVED" },
            { "createdAt", "2026-02-14T07:00:00.000Z" },
            { "content",
                QJsonObject { { "subject", "This week with the campaign: events, volunteers and the road ahead" },
                    { "body", "Hi {{1}},\n\nHere is what happened this week." } } } },
        QJsonObject { { "id", "tpl-welcome" }, { "channel", "EMAIL" }, { "vendor", "ses" },
            { "templateName", "welcome" }, { "language", "en" }, { "status", "APPROVED" },
            { "createdAt", "2026-01-05T08:00:00.000Z" },
            { "content",
                QJsonObject {
                    { "subject", "Welcome to Harbour Street" }, { "body", "Hello {{1}}, thanks for joining." } } } },
        QJsonObject { { "id", "tpl-otp" }, { "channel", "SMS" }, { "vendor", "tyro" }, { "templateName", "table_otp" },
            { "language", "en" }, { "status", "PENDING_APPROVAL" }, { "createdAt", "2026-03-03T10:00:00.000Z" },
            { "content",
                QJsonObject { { "text", "Your table code is {{1}}." }, { "dltTemplateId", "1107160000000000001" },
                    { "principleEntityId", "1101000000000000001" } } } },
        QJsonObject { { "id", "tpl-reminder" }, { "channel", "VOICE" }, { "vendor", "bolna" },
            { "templateName", "booking_reminder" }, { "language", "en" }, { "status", "DRAFT" },
            { "createdAt", "2026-03-04T15:00:00.000Z" },
            { "content",
                QJsonObject { { "persona", "A friendly host from Harbour Street." },
                    { "questionnaire", QJsonArray { "Can you still make it tonight?", "How many guests?" } },
                    { "callerInputsDefaults", QJsonObject { { "time", "19:30" } } }, { "language", "en" } } } },
        QJsonObject { { "id", "tpl-event-sms" }, { "channel", "SMS" }, { "vendor", "tyro" },
            { "templateName", "event_alert" }, { "language", "en" }, { "status", "DRAFT" },
            { "createdAt", "2026-03-02T09:30:00.000Z" },
            { "content", QJsonObject { { "text", "Town hall tonight at {{1}}. Reply STOP to opt out." } } } },
        QJsonObject { { "id", "tpl-confirm-sms" }, { "channel", "SMS" }, { "vendor", "tyro" },
            { "templateName", "order-confirmation" }, { "language", "en" }, { "status", "APPROVED" },
            { "createdAt", "2026-02-01T09:30:00.000Z" },
            { "content",
                QJsonObject { { "text", "Order {{1}} is confirmed." }, { "dltTemplateId", "1107160000000000002" },
                    { "principleEntityId", "1101000000000000001" } } } },
        QJsonObject { { "id", "tpl-survey-call" }, { "channel", "VOICE" }, { "vendor", "bolna" },
            { "templateName", "supporter_check_in" }, { "language", "hi" }, { "status", "APPROVED" },
            { "createdAt", "2026-02-20T15:00:00.000Z" },
            { "content",
                QJsonObject {
                    { "questionnaire", QJsonArray { "Will you volunteer this weekend?" } }, { "language", "hi" } } } },
    };
}

} // namespace

void installMessageTemplateRoutes(FakeService &service)
{
    service.route(Host::Api, "GET", QStringLiteral("/messaging/templates"), [](const Request &request) {
        // Without a channel the whole set is returned. The comparison is exact and case-sensitive:
        // "EMAIL" gives "tpl-digest" and "tpl-welcome", while "email" gives an empty list, still
        // as a success.
        const QString channel = request.query.queryItemValue(QStringLiteral("channel"));
        QJsonArray items;
        for (const QJsonValue &item : demoTemplates())
            if (channel.isEmpty() || item.toObject().value(QStringLiteral("channel")).toString() == channel)
                items.append(item);
        return Response::json(templatesSuccess(QJsonObject { { "items", items } }));
    });
    service.route(Host::Api, "POST", QStringLiteral("/messaging/templates/sync"), [](const Request &) {
        // Fixed numbers that add up: 1 updated, 2 imported and 1 skipped make the 4 examined. The
        // listing is the same before and after.
        return Response::json(templatesSuccess(QJsonObject {
            { "examined", 4 }, { "updated", 1 }, { "imported", 2 }, { "removed", 0 }, { "skipped", 1 } }));
    });
    service.route(Host::Api, "POST", QStringLiteral("/messaging/templates"), [](const Request &request) {
        // Starts from the body as sent, so its fields come back unchanged except for the three set
        // below. A body that is not an object counts as empty, and the answer then holds just
        // those three.
        QJsonObject stored = request.json().toObject();
        // Inserting replaces an id sent by the client. Each new template gets this same id, and it
        // is not in the built-in set, so an edit sent to "tpl-new" is answered with 404.
        stored.insert(QStringLiteral("id"), QStringLiteral("tpl-new"));
        // Only WhatsApp templates wait for approval; another channel, or none at all, is approved
        // at once. A status in the body is overwritten either way.
        stored.insert(QStringLiteral("status"),
            stored.value(QStringLiteral("channel")) == QLatin1String("WHATSAPP") ? QStringLiteral("PENDING_APPROVAL")
                                                                                 : QStringLiteral("APPROVED"));
        stored.insert(QStringLiteral("createdAt"), QStringLiteral("2026-03-05T10:00:00.000Z"));
        return Response::json(templatesSuccess(stored), 201);
    });
    service.route(Host::Api, "PUT", QStringLiteral("/messaging/templates/:id"), [](const Request &request) {
        const QString id = request.params.value(QStringLiteral("id"));
        const QJsonObject changes = request.json().toObject();
        for (const QJsonValue &value : demoTemplates()) {
            QJsonObject stored = value.toObject();
            if (stored.value(QStringLiteral("id")).toString() != id)
                continue;
            // Merges the top level only. Sending {"status": "DRAFT"} to "tpl-welcome" keeps its
            // other fields, but sending "content" with just a subject replaces the whole content,
            // and the body text is gone from the answer. An "id" in the request would replace the
            // stored one as well.
            for (auto it = changes.begin(); it != changes.end(); ++it)
                stored.insert(it.key(), it.value());
            return Response::json(templatesSuccess(stored));
        }
        // Reached when the loop found no template with this id; unlike the memory notes, the
        // request is refused here and not passed on.
        return Response::json(QJsonObject { { "status", "error" }, { "message", "Template not found" } }, 404);
    });
    // The id is not looked at, so an unknown one succeeds too. The answer is a bare "success" flag
    // without the usual "status" and "data", and the template is still there in the next listing.
    service.route(Host::Api, "DELETE", QStringLiteral("/messaging/templates/:id"), [](const Request &) {
        return Response::json(QJsonObject { { "success", true } });
    });
}

} // namespace fake
