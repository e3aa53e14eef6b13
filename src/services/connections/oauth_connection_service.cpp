/*
 * Lists, opens and ends the user's connector accounts on the authentication host. The public
 * methods only pass the client pointer and their arguments to free coroutines, which do the work
 * without touching the service object. Connecting runs in a fixed order: check the words, ask for
 * a token and a page, open that page in the sign-in window, then match the callback to the token
 * or ask the service to confirm it. The list reads and the disconnects turn a failure into an
 * empty list or false, while connecting and the asset calls throw. The reconnect handler runs the
 * same connect flow for a whole provider.
 */
#include "services/connections/oauth_connection_service.h"

#include "config/brand_config.h"
#include "config/env_config.h"
#include "platform/core/web_auth_flow.h"
#include "services/http/dio_client.h"
#include "services/onboarding/onboarding_http.h"
#include "utils/exception_text.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"
#include "utils/path_segment.h"
#include "utils/same_secret.h"

#include <QDebug>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrlQuery>
#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {
// Five minutes for the user to finish in the window; running out ends the connect flow with an
// exception.
constexpr std::chrono::seconds kSignInTimeout { 300 };
// These names serve the log lines alone. As string literals they outlive any coroutine that holds
// the bare pointer while it is suspended.
constexpr const char *kFetchConnections = "fetchConnections";
constexpr const char *kFetchProducts = "fetchProductConnections";
constexpr const char *kDisconnectProvider = "disconnectProvider";
constexpr const char *kDisconnectProduct = "disconnectProduct";
constexpr const char *kDisconnectConnection = "disconnectConnection";

void console(const QString &line)
{
    qDebug().noquote() << line;
}

// Takes an exception_ptr so that a catch (...) block can pass on whatever was thrown, and a caller
// that never threw can pass one it made.
void logFailure(const char *operation, const std::exception_ptr &error)
{
    console(QStringLiteral("[OAuthConnectionService] ") + QLatin1String(operation) + QStringLiteral(" error: ")
        + exceptionText(error));
}

// Every word that reaches a path is encoded as one segment, so no value can
// add a segment or a query of its own.
QString segment(const QString &word)
{
    // "a/b?c" becomes "a%2Fb%3Fc". Dots are left as they are, so "." and ".." come through
    // unchanged; words used as path segments are therefore checked before they get here.
    return QString::fromLatin1(QUrl::toPercentEncoding(word));
}

QString authUrl(const QString &path)
{
    return DioClient::url(path, MicroserviceHost::Auth);
}

// For the calls that report by throwing. The match is exact, so a display name such as "Twitter"
// has to go through providerKey first.
void requireProvider(const QString &provider)
{
    if (!OAuthConnectionService::isProviderKey(provider))
        throw std::invalid_argument("not a known provider key");
}

QCoro::Task<HttpResponse> statusRead(DioClient *client, QString url)
{
    // During a demonstration run the run's transport answers these reads.
    if (const std::shared_ptr<OnboardingHttp> simulated = OnboardingClientOverride::current()) {
        // The shared pointer lives in this coroutine's frame and keeps the transport alive until
        // its reply is in, even if the override is replaced meanwhile.
        HttpResponse simulatedReply = co_await simulated->request(QByteArrayLiteral("GET"), url);
        co_return simulatedReply;
    }
    HttpResponse reply = co_await client->get(url);
    co_return reply;
}

QJsonArray listOf(const QJsonValue &value, const QString &what)
{
    // Throws instead of giving an empty list, so that a reply of the wrong shape leaves a log line
    // and does not pass for an account without entries.
    if (!value.isArray())
        throw JsonShapeError(what + QStringLiteral(" is not a list"));
    return value.toArray();
}

QJsonObject itemObject(const QJsonValue &value)
{
    if (!value.isObject())
        throw JsonShapeError(QStringLiteral("a connection entry is not an object"));
    return value.toObject();
}

// The entries stand under the first of `keys` the reply carries, or make up
// the whole reply; a failure is logged and reads as no entries.
template<typename Entry>
QCoro::Task<QList<Entry>> fetchEntries(DioClient *client, const char *operation, QString path, QStringList keys)
{
    // The block covers the request, the parsing and the entry conversion, so none of them can
    // throw out of a list read.
    try {
        const QString url = authUrl(path);
        const HttpResponse response = co_await statusRead(client, url);
        const QJsonValue body = response.json();
        QJsonArray items;
        if (body.isObject()) {
            const QJsonObject object = body.toObject();
            // The order of keys is their priority. With "data" and "connections", a reply holding
            // only "connections" uses that one. The first key present decides: if its value is not
            // a list, the read fails and later keys are not tried.
            for (const QString &key : keys) {
                if (!json::isAbsent(object, key)) {
                    items = listOf(object.value(key), key);
                    break;
                }
            }
        } else if (body.isArray()) {
            // A body that is neither an object nor a list, or an object with none of the keys,
            // gives no entries and no log line.
            items = body.toArray();
        }
        // All or nothing: one entry that is not an object, or that fromJson refuses by throwing,
        // discards the entries already read.
        QList<Entry> entries;
        for (const QJsonValue &item : items)
            entries.append(Entry::fromJson(itemObject(item)));
        co_return entries;
    } catch (...) {
        // Callers see the same empty list for a failure as for an account with no connections;
        // only the log tells them apart.
        logFailure(operation, std::current_exception());
        co_return QList<Entry> {};
    }
}

QCoro::Task<bool> disconnect(DioClient *client, const char *operation, QString path)
{
    try {
        const QString url = authUrl(path);
        // Success means that the request did not throw; the reply's body is not looked at.
        co_await client->post(url);
        co_return true;
    } catch (...) {
        logFailure(operation, std::current_exception());
        co_return false;
    }
}

// A callback that does not echo the connection token could have been opened
// by any page on this machine; it is believed only when the service itself
// lists the connection.
QCoro::Task<QList<OAuthConnection>> connectionsOver(DioClient *client)
{
    const QString path = QStringLiteral("/oauth/connections");
    const QStringList keys { QStringLiteral("data"), QStringLiteral("connections") };
    QList<OAuthConnection> connections = co_await fetchEntries<OAuthConnection>(client, kFetchConnections, path, keys);
    co_return connections;
}

QCoro::Task<QList<ProductConnection>> productsOver(DioClient *client)
{
    const QString path = QStringLiteral("/oauth/product-connections");
    const QStringList keys { QStringLiteral("data") };
    QList<ProductConnection> products = co_await fetchEntries<ProductConnection>(client, kFetchProducts, path, keys);
    co_return products;
}

QCoro::Task<bool> serviceConfirms(DioClient *client, QString provider, std::optional<QString> product)
{
    // A failed read comes back as an empty list and so counts as no confirmation: in doubt the
    // answer is false. An entry still pending selection counts like a connected one.
    const QList<OAuthConnection> connections = co_await connectionsOver(client);
    for (const OAuthConnection &connection : connections) {
        if (connection.provider == provider && (connection.connected || connection.pendingSelection))
            co_return true;
    }
    // The product list is asked for only when no provider entry matched and the caller named a
    // product, which saves the second request otherwise.
    if (!product)
        co_return false;
    const QList<ProductConnection> products = co_await productsOver(client);
    for (const ProductConnection &entry : products) {
        if (entry.product == *product && entry.connected)
            co_return true;
    }
    co_return false;
}

QCoro::Task<OAuthConnectionService::ConnectResult> connectOver(
    DioClient *client, QString provider, std::optional<QString> product)
{
    // A demonstration run must not write to the real account.
    OnboardingClientOverride::refuseDuringRun();
    // Both words are checked before anything is sent, so an unknown one costs no request and opens
    // no window.
    requireProvider(provider);
    if (product && !OAuthConnectionService::isProductWord(*product))
        throw std::invalid_argument("not a known product word");

    // The body is written by hand in this key order and sent as raw bytes; a QJsonObject would
    // sort its keys.
    OrderedJson body = OrderedJson::object();
    body["provider"] = ordered_json::text(provider);
    body["origin"] = "APP";
    body["brand"] = ordered_json::text(BrandConfig::brand());
    body["supportsPageSelection"] = true;
    ordered_json::putText(body, "product", product);
    const QByteArray bytes = ordered_json::writeOrderedJson(body);

    const QString initiateUrl = authUrl(QStringLiteral("/oauth/initiate-connection"));
    RequestBody request = RequestBody::raw(bytes, QByteArrayLiteral("application/json"));
    const HttpResponse response = co_await client->post(initiateUrl, std::move(request));
    const QJsonValue reply = response.json();
    if (!reply.isObject())
        throw std::runtime_error("Failed to get connection token");
    const QJsonValue tokenValue = reply.toObject().value(QStringLiteral("connectionToken"));
    const QJsonValue redirectValue = reply.toObject().value(QStringLiteral("redirectUrl"));
    // Without both strings there is nothing to open and nothing to compare the callback with, so
    // the flow stops before the window appears.
    if (!tokenValue.isString() || !redirectValue.isString())
        throw std::runtime_error("Failed to get connection token");
    const QString connectionToken = tokenValue.toString();

    // The server's redirect is not opened as it came: signInPage joins it to the configured host
    // and gives none for anything that could lead elsewhere.
    const std::optional<QUrl> page
        = OAuthConnectionService::signInPage(EnvConfig::authBaseUrl(), redirectValue.toString(), BrandConfig::brand());
    if (!page)
        throw std::runtime_error("the connection page is not on the authentication host");

    WebAuthFlow *flow = WebAuthFlow::current();
    if (!flow)
        throw std::runtime_error("no web sign-in facility");
    // The same scheme is given to the window and compared with the callback below, so the two must
    // stay one value.
    const QString scheme = BrandConfig::callbackUrlScheme();
    const WebAuthResult outcome = co_await flow->authenticate(*page, scheme, kSignInTimeout);
    // Every outcome but Callback leaves by throwing, so the code after the switch can count on a
    // callback address. A closed window has its own exception type, which lets callers tell a
    // cancel from a failure.
    switch (outcome.outcome) {
    case WebAuthResult::Outcome::ClosedByUser:
        throw OAuthConnectCanceled();
    case WebAuthResult::Outcome::TimedOut:
        throw std::runtime_error("the sign-in window timed out");
    case WebAuthResult::Outcome::Failed:
        throw std::runtime_error(outcome.error.toStdString());
    case WebAuthResult::Outcome::Callback:
        break;
    }
    // The callback may carry codes: it is read, never written anywhere.
    const QUrl callback = outcome.callbackUrl;
    // QUrl lower-cases the scheme it parses while the configured one may hold capitals, hence the
    // comparison without case.
    if (!callback.isValid() || callback.scheme().compare(scheme, Qt::CaseInsensitive) != 0)
        throw std::runtime_error("the callback address does not parse");

    OAuthConnectionService::ConnectResult result;
    const QUrlQuery query(callback);
    // Percent escapes are decoded, but "+" stays a plus sign. A repeated key keeps its last value:
    // "status=error&status=success" reads as "success".
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
        result.insert(key, value);
    // "connectionToken" wins over "state" when both are there. A key that is present but empty
    // still counts as an echo and goes to the comparison; only the absence of both gives none.
    const std::optional<QString> echoed = result.contains(QStringLiteral("connectionToken"))
        ? std::optional<QString>(result.value(QStringLiteral("connectionToken")))
        : result.contains(QStringLiteral("state")) ? std::optional<QString>(result.value(QStringLiteral("state")))
                                                   : std::nullopt;
    // The caller's result does not carry this entry; echoed holds its own copy, so the comparison
    // below still works.
    result.remove(QStringLiteral("connectionToken"));
    // A wrong echo ends the flow whatever status the callback claims. A missing echo passes here
    // and is dealt with once the defaults are in.
    if (echoed && !sameSecret(*echoed, connectionToken))
        throw std::runtime_error("the callback does not answer this connection request");
    // A callback with no query at all for "twitter" ends up as status "error", message "Unknown
    // result" and provider "twitter", so callers can read these three keys without testing for
    // them.
    if (!result.contains(QStringLiteral("status")))
        result.insert(QStringLiteral("status"), QStringLiteral("error"));
    if (!result.contains(QStringLiteral("message")))
        result.insert(QStringLiteral("message"), QStringLiteral("Unknown result"));
    if (!result.contains(QStringLiteral("provider")))
        result.insert(QStringLiteral("provider"), provider);

    // Only a claimed success needs the service's word; a reported error grants nothing and is
    // passed on. This has to follow the defaults, so that a callback without a status counts as an
    // error and asks for no confirmation.
    if (!echoed && result.value(QStringLiteral("status")) == QStringLiteral("success")) {
        const bool confirmed = co_await serviceConfirms(client, provider, product);
        if (!confirmed)
            throw std::runtime_error("the service does not confirm the connection");
    }
    co_return result;
}

QCoro::Task<OAuthAvailableAssetsResult> availableAssetsOver(DioClient *client, QString provider)
{
    // Nothing is caught here, unlike in the list reads: an unknown provider or a failed request
    // reaches the caller as an exception.
    requireProvider(provider);
    const QString url
        = authUrl(QStringLiteral("/oauth/connections/") + segment(provider) + QStringLiteral("/available-assets"));
    const HttpResponse response = co_await client->get(url);
    co_return OAuthAvailableAssetsResult::fromJson(response.jsonObject());
}

QCoro::Task<OAuthAttachAssetsResult> attachAssetsOver(DioClient *client, QString provider, QStringList assetIds)
{
    requireProvider(provider);
    // The ids travel in the body, so they need no path encoding. An empty list is still sent, as
    // {"assetIds":[]}.
    const QJsonObject body { { QStringLiteral("assetIds"), QJsonArray::fromStringList(assetIds) } };
    const QString url
        = authUrl(QStringLiteral("/oauth/connections/") + segment(provider) + QStringLiteral("/attach-assets"));
    RequestBody request = RequestBody::json(body);
    const HttpResponse response = co_await client->post(url, std::move(request));
    co_return OAuthAttachAssetsResult::fromJson(response.jsonObject());
}

QCoro::Task<bool> disconnectProviderOver(DioClient *client, QString provider)
{
    // Tests the key itself instead of calling requireProvider, because this route answers false
    // where that one throws.
    if (!OAuthConnectionService::isProviderKey(provider)) {
        console(QStringLiteral("[OAuthConnectionService] disconnectProvider error: not a known provider key"));
        co_return false;
    }
    const QString path = QStringLiteral("/oauth/disconnect/") + segment(provider);
    const bool done = co_await disconnect(client, kDisconnectProvider, path);
    co_return done;
}

QCoro::Task<bool> disconnectProductOver(DioClient *client, QString product)
{
    // Checks only that the word can be one path segment, not that isProductWord knows it, so a
    // product outside that list can still be disconnected. The exception is made just for the log
    // line and is not thrown.
    if (!pathsegment::usable(product)) {
        logFailure(kDisconnectProduct, std::make_exception_ptr(std::invalid_argument("not a usable product word")));
        co_return false;
    }
    const QString path = QStringLiteral("/oauth/disconnect-product/") + segment(product);
    const bool done = co_await disconnect(client, kDisconnectProduct, path);
    co_return done;
}

QCoro::Task<bool> disconnectConnectionOver(DioClient *client, QString connectionId)
{
    // An id that is no single segment ("", "." or "..") would name another
    // route: nothing is sent and nothing is disconnected.
    const std::optional<QString> path
        = pathsegment::location(QStringLiteral("/oauth/disconnect-connection"), connectionId);
    // The caller gets the same false as for a failed request, but no log line is written.
    if (!path)
        co_return false;
    const bool done = co_await disconnect(client, kDisconnectConnection, *path);
    co_return done;
}

QCoro::Task<bool> reconnect(DioClient *client, QString provider)
{
    // No product is named, so the provider as a whole is connected again. A cancel, a timeout or a
    // refused callback is thrown on to whoever awaits the handler; false means that the callback
    // carried another status.
    const OAuthConnectionService::ConnectResult result
        = co_await connectOver(client, std::move(provider), std::nullopt);
    co_return result.value(QStringLiteral("status")) == QStringLiteral("success");
}
} // namespace

// Keeps the address only. The client must outlive this service and also the requests started
// through it, since they hold the same pointer.
OAuthConnectionService::OAuthConnectionService(DioClient &client)
    : m_client(&client)
{ }

QCoro::Task<QList<OAuthConnection>> OAuthConnectionService::fetchConnections() const
{
    // Not a coroutine itself: it returns the inner task, whose frame holds the client pointer and
    // not this. That is what lets the service be destroyed while a request is running; a co_await
    // on a member here would end that.
    return connectionsOver(m_client);
}

QCoro::Task<QList<ProductConnection>> OAuthConnectionService::fetchProductConnections() const
{
    return productsOver(m_client);
}

QCoro::Task<OAuthConnectionService::ConnectResult> OAuthConnectionService::connect(
    QString provider, std::optional<QString> product) const
{
    // The arguments move into the inner coroutine's own parameters, so they last as long as the
    // flow, through the whole time the window is open.
    return connectOver(m_client, std::move(provider), std::move(product));
}

QCoro::Task<OAuthAvailableAssetsResult> OAuthConnectionService::fetchAvailableAssets(QString provider) const
{
    return availableAssetsOver(m_client, std::move(provider));
}

QCoro::Task<OAuthAttachAssetsResult> OAuthConnectionService::attachAssets(QString provider, QStringList assetIds) const
{
    return attachAssetsOver(m_client, std::move(provider), std::move(assetIds));
}

QCoro::Task<bool> OAuthConnectionService::disconnectProvider(QString provider) const
{
    return disconnectProviderOver(m_client, std::move(provider));
}

QCoro::Task<bool> OAuthConnectionService::disconnectProduct(QString product) const
{
    return disconnectProductOver(m_client, std::move(product));
}

QCoro::Task<bool> OAuthConnectionService::disconnectConnection(QString connectionId) const
{
    return disconnectConnectionOver(m_client, std::move(connectionId));
}

// Names are matched in lower case: "YouTube" gives "google" and "LinkedIn Community" gives
// "linkedinCommunity". The result is not checked, so an unknown name still has to pass
// isProviderKey.
QString OAuthConnectionService::providerKey(const QString &name)
{
    const QString lower = name.toLower();
    // "linkedincommunity" is listed because lower-casing takes the capital from the key
    // "linkedinCommunity"; with it, a key passed in again comes back unchanged.
    static const QHash<QString, QString> table {
        { QStringLiteral("twitter"), QStringLiteral("twitter") },
        { QStringLiteral("twitter / x"), QStringLiteral("twitter") },
        { QStringLiteral("google"), QStringLiteral("google") },
        { QStringLiteral("youtube"), QStringLiteral("google") },
        { QStringLiteral("facebook"), QStringLiteral("facebook") },
        { QStringLiteral("linkedin"), QStringLiteral("linkedin") },
        { QStringLiteral("linkedincommunity"), QStringLiteral("linkedinCommunity") },
        { QStringLiteral("linkedin community"), QStringLiteral("linkedinCommunity") },
        { QStringLiteral("whatsapp"), QStringLiteral("whatsapp") },
        { QStringLiteral("tiktok"), QStringLiteral("tiktok") },
        { QStringLiteral("snapchat"), QStringLiteral("snapchat") },
        { QStringLiteral("reddit"), QStringLiteral("reddit") },
    };
    // A name outside the table falls back to its lower-case form, so "HubSpot" gives "hubspot"
    // without an entry.
    return table.value(lower, lower);
}

// The gate for connecting, for both asset calls and for disconnecting a provider: a key not listed
// here is refused before any request. The comparison is case-sensitive.
bool OAuthConnectionService::isProviderKey(const QString &provider)
{
    static const QStringList keys { QStringLiteral("twitter"), QStringLiteral("google"), QStringLiteral("facebook"),
        QStringLiteral("linkedin"), QStringLiteral("linkedinCommunity"), QStringLiteral("whatsapp"),
        QStringLiteral("tiktok"), QStringLiteral("snapchat"), QStringLiteral("reddit"), QStringLiteral("zoho"),
        QStringLiteral("microsoft"), QStringLiteral("google_workspace"), QStringLiteral("google_business_profile"),
        // The connectors of the accounts page, through the web sign-in or a
        // set-up wizard; a disconnect names them by these keys too.
        QStringLiteral("hubspot"), QStringLiteral("mailchimp"), QStringLiteral("salesforce"), QStringLiteral("slack"),
        QStringLiteral("razorpay"), QStringLiteral("twilio"), QStringLiteral("mailgun"), QStringLiteral("jira"),
        QStringLiteral("telegram"), QStringLiteral("telegram_user"), QStringLiteral("alohaa"),
        QStringLiteral("alohaa_stream"), QStringLiteral("bolna"), QStringLiteral("gnani"),
        QStringLiteral("azure_openai"), QStringLiteral("openai"), QStringLiteral("heygen"),
        QStringLiteral("app_store_connect"), QStringLiteral("google_play_console") };
    return keys.contains(provider);
}

bool OAuthConnectionService::isProductWord(const QString &product)
{
    static const QStringList words { QStringLiteral("meta_whatsapp"), QStringLiteral("meta_facebook"),
        QStringLiteral("google_youtube"), QStringLiteral("google_workspace_gmail"), QStringLiteral("google_ads"),
        QStringLiteral("google_business_profile"), QStringLiteral("meta_ads"), QStringLiteral("meta_instagram"),
        QStringLiteral("meta_pages_messaging"), QStringLiteral("meta_ig_messaging"), QStringLiteral("meta_messenger"),
        QStringLiteral("google_calendar"), QStringLiteral("google_gmail"), QStringLiteral("app_store_connect"),
        QStringLiteral("google_play_console") };
    if (words.contains(product))
        return true;
    // The per-app products of the office suites come as families
    // ("zoho_books", "microsoft_outlook"); the words still come from the
    // server, so a family member is only lower-case letters, digits and "_".
    static const QRegularExpression family(
        QRegularExpression::anchoredPattern(QStringLiteral("(zoho|microsoft|google_workspace)_[a-z0-9_]+")));
    // The pattern is anchored at both ends and needs at least one character after the underscore:
    // "zoho_books" passes, while "zoho", "zoho_" and "microsoft_Outlook" do not.
    return family.match(product).hasMatch();
}

// Works in two steps: the raw text is screened first, then the joined address is parsed and
// compared with the base. An empty redirect already fails the first test.
std::optional<QUrl> OAuthConnectionService::signInPage(
    const QString &authBaseUrl, const QString &redirectUrl, const QString &brand)
{
    // Exactly one leading "/": "//host" and "\host" are read by browsers as
    // another origin, and whitespace or control characters are dropped by
    // URL parsers, which could turn "/\t/host" into "//host".
    if (!redirectUrl.startsWith(QLatin1Char('/')) || redirectUrl.startsWith(QStringLiteral("//")))
        return std::nullopt;
    for (const QChar c : redirectUrl) {
        if (c == QLatin1Char('\\') || c.unicode() <= 0x20 || c.unicode() == 0x7F)
            return std::nullopt;
    }
    QString base = authBaseUrl;
    // Drops the base's own final slash, since the redirect brings one and the two would make "//"
    // at the join.
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // With the brand "my brand", "/go" becomes "/go?origin=APP&brand=my%20brand", and "/go?x=1"
    // becomes "/go?x=1&origin=APP&brand=my%20brand".
    const QString separator = redirectUrl.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?");
    const QString text = base + redirectUrl + separator + QStringLiteral("origin=APP&brand=") + segment(brand);

    // Strict mode makes a malformed address invalid where the tolerant mode would try to repair
    // it.
    const QUrl page(text, QUrl::StrictMode);
    const QUrl origin(base, QUrl::StrictMode);
    // User information would put the host after an "@", so an address that carries any is refused.
    if (!page.isValid() || !origin.isValid() || !page.userInfo().isEmpty())
        return std::nullopt;
    // Fills in the scheme's usual port, so an https address that spells out 443 equals one that
    // names no port.
    const auto defaultPort
        = [](const QUrl &url) { return url.port(url.scheme() == QStringLiteral("https") ? 443 : 80); };
    if (page.scheme().toLower() != origin.scheme().toLower() || page.host().toLower() != origin.host().toLower()
        || defaultPort(page) != defaultPort(origin))
        return std::nullopt;
    return page;
}

void OAuthConnectionService::installAsReconnectHandler(DioClient &client)
{
    // The lambda is no coroutine: it copies the client pointer into reconnect's own frame and
    // returns that task, so a running reconnect does not depend on the handler object. The pointer
    // refers to the client that stores the handler.
    client.setReconnectHandler([target = &client](QString provider) { return reconnect(target, std::move(provider)); });
}
