/*
 * Lists, syncs, writes and deletes message templates of several channels over HTTP. The create and
 * update methods differ only in the JSON they build; they hand it to writeTemplate, which picks
 * verb and path, sends it and reads the template back. Bodies are built as OrderedJson because the
 * order of keys matters for voice details, and listTemplates recovers that order from the raw
 * reply. Failures are logged here and then rethrown, so callers must handle them. A reply without
 * a usable "data" object is not a failure: it yields an empty result.
 */
#include "services/message_template_service.h"

#include "services/http/dio_client.h"
#include "utils/exception_text.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QDebug>
#include <QJsonArray>
#include <QUrl>
#include <QUrlQuery>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

namespace {

const QString kTemplatesPath = QStringLiteral("/messaging/templates");

// Call it only from inside a catch block: the text comes from std::current_exception(), which is
// null elsewhere.
void templateServiceFailed(const QString &operation)
{
    qDebug().noquote() << QStringLiteral("[MessageTemplateService] %1 failed: %2")
                              .arg(operation, exceptionText(std::current_exception()));
}

// One template id as one path segment; "", "." and ".." name no template.
QString templatePath(const QString &id)
{
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        throw std::invalid_argument("not a usable template id");
    // Encoding also covers the slash, so an id such as "a/b" becomes "a%2Fb" and cannot add a path
    // level.
    return DioClient::url(kTemplatesPath + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(id)));
}

OrderedJson voiceContent(
    const QString &persona, const QStringList &questionnaire, const TextPairs &defaults, const QString &language)
{
    OrderedJson inputs = OrderedJson::object();
    // Keys are written in the order of the pairs. If a name occurs twice, the later value replaces
    // the earlier one but keeps its first position.
    for (const auto &[name, value] : defaults)
        inputs[name.toStdString()] = ordered_json::text(value);
    OrderedJson content = OrderedJson::object();
    content["persona"] = ordered_json::text(persona);
    content["questionnaire"] = ordered_json::texts(questionnaire);
    content["callerInputsDefaults"] = inputs;
    content["language"] = ordered_json::text(language);
    return content;
}

// The fields that fix which template this is. Only the create methods send them; an update names
// its template by the path instead.
OrderedJson createHead(const char *channel, const char *vendor, const QString &templateName)
{
    OrderedJson body = OrderedJson::object();
    body["channel"] = channel;
    body["vendor"] = vendor;
    body["templateName"] = ordered_json::text(templateName);
    return body;
}

// Per element of "data"."items", the labels of its voice details in the
// order the reply wrote them: a JSON object read by Qt keeps its keys sorted,
// and a voice template's details are shown and sent back in their own order.
QList<QStringList> callerInputsOrders(const QByteArray &body)
{
    QList<QStringList> orders;
    const OrderedJson reply = OrderedJson::parse(body.constBegin(), body.constEnd(), nullptr, false);
    // Each contains() has to come before its [] lookup: on a const JSON object, reading a key that
    // is not there is undefined behaviour.
    if (!reply.is_object() || !reply.contains("data") || !reply["data"].is_object())
        return orders;
    const OrderedJson &data = reply["data"];
    if (!data.contains("items") || !data["items"].is_array())
        return orders;
    for (const OrderedJson &item : data["items"]) {
        // Declared per item and appended whatever the item holds, so the result has exactly one
        // entry per element. For [template, 5, template] the list has three entries, the middle
        // one empty, and listTemplates can match them by index.
        QStringList labels;
        if (item.is_object() && item.contains("content") && item["content"].is_object()) {
            const OrderedJson &content = item["content"];
            if (content.contains("callerInputsDefaults") && content["callerInputsDefaults"].is_object())
                for (const auto &entry : content["callerInputsDefaults"].items())
                    labels.append(QString::fromStdString(entry.key()));
        }
        orders.append(labels);
    }
    return orders;
}

// Goes out as raw bytes from the ordered writer, since a detour through QJsonObject would sort the
// keys.
RequestBody jsonBody(const OrderedJson &body)
{
    // A template is a document the user wrote: never sent twice by the network layer.
    return RequestBody::raw(ordered_json::writeOrderedJson(body), QByteArrayLiteral("application/json")).sentOnce();
}

// "data" of an object body when it is an object.
std::optional<QJsonObject> dataOf(const HttpResponse &response)
{
    // A body that is not an object, or whose "data" is missing, null or an array, gives nullopt
    // instead of throwing.
    const QJsonValue body = response.json();
    if (!body.isObject())
        return std::nullopt;
    const QJsonValue data = body.toObject().value(QStringLiteral("data"));
    return data.isObject() ? std::optional<QJsonObject>(data.toObject()) : std::nullopt;
}

// An empty result means the reply carried no template, not that the request failed; a failed
// request throws before this point.
std::optional<MessageTemplate> templateOf(const HttpResponse &response)
{
    const std::optional<QJsonObject> data = dataOf(response);
    return data ? std::optional<MessageTemplate>(MessageTemplate::fromJson(*data)) : std::nullopt;
}

// Shared by create and update so both send the same shape.
OrderedJson emailContent(const QString &subject, const QString &body)
{
    OrderedJson content = OrderedJson::object();
    content["subject"] = ordered_json::text(subject);
    content["body"] = ordered_json::text(body);
    return content;
}

// One template write: a new one (no id) is posted to the collection, a
// change is put to the template's own path. A failure is logged under the
// operation's name (with the id of a change) and reaches the caller.
QCoro::Task<std::optional<MessageTemplate>> writeTemplate(
    DioClient *client, QString operation, std::optional<QString> id, OrderedJson body)
{
    // The path is built inside the try, so an unusable id is logged like any failed request and
    // then rethrown.
    try {
        // The presence of an id alone decides between creating and changing. An id that is present
        // but empty still means a change, and templatePath rejects it.
        const QByteArray method = id ? QByteArrayLiteral("PUT") : QByteArrayLiteral("POST");
        const QString url = id ? templatePath(*id) : DioClient::url(kTemplatesPath);
        // Request, address and verb are locals of the coroutine, so they stay alive until the
        // reply has arrived.
        const RequestBody request = jsonBody(body);
        QCoro::Task<HttpResponse> sending = client->request(method, url, request);
        const HttpResponse response = co_await std::move(sending);
        co_return templateOf(response);
    } catch (...) {
        // An update of id 42 is logged as "updateTemplate(42)", a creation by its bare name.
        templateServiceFailed(id ? QStringLiteral("%1(%2)").arg(operation, *id) : operation);
        throw;
    }
}

} // namespace

// Keeps a pointer only, so the client must outlive the service and the requests it started.
MessageTemplateService::MessageTemplateService(DioClient &client)
    : m_client(&client)
{ }

DioClient &MessageTemplateService::client() const
{
    return *m_client;
}

// Asks for all templates of one channel and vendor in a single request, without paging. The reply
// is read twice: through Qt for the values, and through callerInputsOrders for the order of the
// voice details.
QCoro::Task<QList<MessageTemplate>> MessageTemplateService::listTemplates(QString channel, QString vendor)
{
    try {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("channel"), channel);
        query.addQueryItem(QStringLiteral("vendor"), vendor);
        query.addQueryItem(QStringLiteral("limit"), QStringLiteral("all"));
        const QString url = DioClient::url(kTemplatesPath);
        const HttpResponse response = co_await client().get(url, query);
        QList<MessageTemplate> templates;
        if (const std::optional<QJsonObject> data = dataOf(response)) {
            // A missing "items" gives an empty list, the same result as having no templates.
            const QJsonArray items = json::optArray(*data, QStringLiteral("items")).value_or(QJsonArray());
            const QList<QStringList> orders = callerInputsOrders(response.body);
            // The index counts skipped elements too; counting only the kept ones would pair a
            // template with the labels of another.
            for (qsizetype i = 0; i < items.size(); ++i) {
                if (!items.at(i).isObject())
                    continue;
                MessageTemplate item = MessageTemplate::fromJson(items.at(i).toObject());
                // value() gives an empty list when the index is out of range, where at() would
                // assert.
                item.callerInputsOrder = orders.value(i);
                templates.append(std::move(item));
            }
        }
        co_return templates;
    } catch (...) {
        templateServiceFailed(QStringLiteral("listTemplates"));
        throw;
    }
}

// Uses the same channel and vendor pair that createTemplate writes, so templates made there belong
// to this listing. Logging happens in listTemplates.
QCoro::Task<QList<MessageTemplate>> MessageTemplateService::listWhatsAppTemplates()
{
    QList<MessageTemplate> templates = co_await listTemplates(QStringLiteral("WHATSAPP"), QStringLiteral("meta"));
    co_return templates;
}

QCoro::Task<std::optional<TemplateSyncResult>> MessageTemplateService::syncTemplates()
{
    try {
        const QString url = DioClient::url(kTemplatesPath + QStringLiteral("/sync"));
        // Sent once, so the network layer does not start a second sync on its own.
        const HttpResponse response = co_await client().post(url, RequestBody().sentOnce());
        const std::optional<QJsonObject> data = dataOf(response);
        co_return data ? std::optional<TemplateSyncResult>(TemplateSyncResult::fromJson(*data)) : std::nullopt;
    } catch (...) {
        templateServiceFailed(QStringLiteral("syncTemplates"));
        throw;
    }
}

// Like the other create and update methods this is no coroutine: the body is complete before
// writeTemplate starts, and that task holds the client, not the service. The service may therefore
// go away while the request runs.
QCoro::Task<std::optional<MessageTemplate>> MessageTemplateService::createTemplate(
    QString templateName, QString category, QString language, QJsonObject content, QStringList variables)
{
    OrderedJson body = createHead("WHATSAPP", "meta", templateName);
    body["category"] = ordered_json::text(category);
    body["language"] = ordered_json::text(language);
    // The content arrives as a QJsonObject, so its keys are already in Qt's sorted order; only the
    // outer keys follow the order of these lines.
    body["content"] = ordered_json::fromQt(content);
    body["variables"] = ordered_json::texts(variables);
    return writeTemplate(&client(), QStringLiteral("createTemplate"), std::nullopt, std::move(body));
}

// Name and language are not parameters and are not sent; only content, variables and category can
// be changed here.
QCoro::Task<std::optional<MessageTemplate>> MessageTemplateService::updateTemplate(
    QString id, std::optional<QString> category, QJsonObject content, QStringList variables)
{
    OrderedJson body = OrderedJson::object();
    body["content"] = ordered_json::fromQt(content);
    body["variables"] = ordered_json::texts(variables);
    ordered_json::putText(body, "category", category);
    return writeTemplate(&client(), QStringLiteral("updateTemplate"), std::move(id), std::move(body));
}

// The parameter "body" is the text of the mail; the JSON to send is called payload to keep the two
// apart.
QCoro::Task<std::optional<MessageTemplate>> MessageTemplateService::createEmailTemplate(
    QString templateName, QString language, QString subject, QString body, QStringList variables)
{
    OrderedJson payload = createHead("EMAIL", "ses", templateName);
    payload["language"] = ordered_json::text(language);
    payload["content"] = emailContent(subject, body);
    payload["variables"] = ordered_json::texts(variables);
    return writeTemplate(&client(), QStringLiteral("createEmailTemplate"), std::nullopt, std::move(payload));
}

// Subject and body are always sent together, so a caller changing one must pass the current value
// of the other.
QCoro::Task<std::optional<MessageTemplate>> MessageTemplateService::updateEmailTemplate(
    QString id, QString subject, QString body, QStringList variables)
{
    OrderedJson payload = OrderedJson::object();
    payload["content"] = emailContent(subject, body);
    payload["variables"] = ordered_json::texts(variables);
    return writeTemplate(&client(), QStringLiteral("updateEmailTemplate"), std::move(id), std::move(payload));
}

// The two optional ids belong inside "content", beside the text, not at the top level.
QCoro::Task<std::optional<MessageTemplate>> MessageTemplateService::createSmsTemplate(QString templateName,
    QString language, QString text, std::optional<QString> dltTemplateId, std::optional<QString> principleEntityId,
    QStringList variables)
{
    OrderedJson payload = createHead("SMS", "tyro", templateName);
    payload["language"] = ordered_json::text(language);
    OrderedJson content = OrderedJson::object();
    content["text"] = ordered_json::text(text);
    ordered_json::putNonEmptyText(content, "dltTemplateId", dltTemplateId);
    ordered_json::putNonEmptyText(content, "principleEntityId", principleEntityId);
    payload["content"] = content;
    payload["variables"] = ordered_json::texts(variables);
    return writeTemplate(&client(), QStringLiteral("createSmsTemplate"), std::nullopt, std::move(payload));
}

QCoro::Task<std::optional<MessageTemplate>> MessageTemplateService::updateSmsTemplate(QString id, QString text,
    std::optional<QString> dltTemplateId, std::optional<QString> principleEntityId, QStringList variables)
{
    OrderedJson content = OrderedJson::object();
    content["text"] = ordered_json::text(text);
    // Unlike in createSmsTemplate, both id keys are assigned unconditionally, so they are part of
    // every update. A caller who wants to keep an id has to pass it again.
    content["dltTemplateId"] = ordered_json::optText(dltTemplateId);
    content["principleEntityId"] = ordered_json::optText(principleEntityId);
    OrderedJson payload = OrderedJson::object();
    payload["content"] = content;
    payload["variables"] = ordered_json::texts(variables);
    return writeTemplate(&client(), QStringLiteral("updateSmsTemplate"), std::move(id), std::move(payload));
}

// The language is written twice, at the top level and inside the content. An update carries it
// only inside the content.
QCoro::Task<std::optional<MessageTemplate>> MessageTemplateService::createVoiceTemplate(
    QString templateName, QString language, QString persona, QStringList questionnaire, TextPairs callerInputsDefaults)
{
    OrderedJson payload = createHead("VOICE", "bolna", templateName);
    payload["language"] = ordered_json::text(language);
    payload["content"] = voiceContent(persona, questionnaire, callerInputsDefaults, language);
    // Voice templates have no variables argument; the key is still sent, as an empty array.
    payload["variables"] = OrderedJson::array();
    return writeTemplate(&client(), QStringLiteral("createVoiceTemplate"), std::nullopt, std::move(payload));
}

// Replaces the whole content: persona, questionnaire and details are all sent. The pairs should
// come in the order kept in callerInputsOrder, because that is the order written.
QCoro::Task<std::optional<MessageTemplate>> MessageTemplateService::updateVoiceTemplate(
    QString id, QString language, QString persona, QStringList questionnaire, TextPairs callerInputsDefaults)
{
    OrderedJson payload = OrderedJson::object();
    payload["content"] = voiceContent(persona, questionnaire, callerInputsDefaults, language);
    payload["variables"] = OrderedJson::array();
    return writeTemplate(&client(), QStringLiteral("updateVoiceTemplate"), std::move(id), std::move(payload));
}

// False means the server answered without confirming; a failed request or an unusable id throws
// instead.
QCoro::Task<bool> MessageTemplateService::deleteTemplate(QString id)
{
    try {
        const QString url = templatePath(id);
        const HttpResponse response = co_await client().del(url);
        const QJsonValue body = response.json();
        if (!body.isObject())
            co_return false;
        const QJsonObject reply = body.toObject();
        // Either form of confirmation is enough. The second needs a real boolean: {"success":
        // true} counts, while {"success": "true"} and {"success": 1} do not.
        co_return reply.value(QStringLiteral("status")) == QLatin1String("success")
            || reply.value(QStringLiteral("success")) == QJsonValue(true);
    } catch (...) {
        templateServiceFailed(QStringLiteral("deleteTemplate(%1)").arg(id));
        throw;
    }
}
