#include "services/http/request_decorator.h"

#include "config/brand_config.h"
#include "config/env_config.h"
#include "services/auth/auth_session.h"
#include "services/logging/file_logger.h"
#include "services/storage/preference_keys.h"
#include "services/storage/preference_store.h"
#include "services/storage/secure_store.h"
#include "utils/exception_text.h"

#include <QDebug>

namespace {
int defaultPort(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80;
}

void addDelegationHeaders(QNetworkRequest &request)
{
    try {
        AuthSession *session = AuthSession::current();
        if (!session)
            return;
        const std::optional<QString> userId = session->sessionUserId();
        if (!userId)
            return;
        const QString full = request.url().toString();
        if (full.contains(QLatin1String("/auth/")) || full.contains(QLatin1String("/oauth/")))
            return;
        const std::optional<QString> leader
            = PreferenceStore::instance().getString(QString::fromLatin1(PreferenceKeys::kLastLeaderId));
        if (!leader || leader->isEmpty() || *leader == *userId)
            return;
        request.setRawHeader("X-Velmorin-Effected-Id", leader->toUtf8());
        request.setRawHeader("X-Velmorin-Effector-Id", userId->toUtf8());
    } catch (...) {
        // The request goes on without delegation.
    }
}
} // namespace

bool RequestDecorator::sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

// The bearer token and the delegation headers belong to the service alone:
// a full URL handed over by the server (a file, an image) may point anywhere.
bool RequestDecorator::isServiceOrigin(const QUrl &url)
{
    for (MicroserviceHost host :
        { MicroserviceHost::Api, MicroserviceHost::Auth, MicroserviceHost::Ai, MicroserviceHost::Sm }) {
        if (sameOrigin(url, QUrl(EnvConfig::baseUrlFor(host))))
            return true;
    }
    return false;
}

QCoro::Task<std::optional<QString>> RequestDecorator::readStored(QString key)
{
    std::optional<QString> stored;
    try {
        stored = co_await SecureStore::instance().read(key);
    } catch (...) {
        // Once per stretch of failures: a locked keyring must not write a
        // line for every request.
        if (!m_keyringFailing) {
            m_keyringFailing = true;
            const QString line = QStringLiteral("[RequestDecorator] keyring read failed, going on without a token: ")
                + exceptionText(std::current_exception());
            qWarning().noquote() << line;
            FileLogger::log(line);
        }
        co_return std::nullopt;
    }
    m_keyringFailing = false;
    co_return stored;
}

QCoro::Task<QString> RequestDecorator::accessToken()
{
    const std::optional<QString> stored = co_await readStored(QString::fromLatin1(SecureKeys::kAccessToken));
    co_return stored.value_or(QString());
}

QCoro::Task<RequestDecorator::Decorated> RequestDecorator::decorate(QNetworkRequest request, Options options)
{
    Decorated out;
    if (options.token)
        out.token = *options.token;
    else if (options.withAuth && isServiceOrigin(request.url()))
        out.token = co_await accessToken();
    apply(request, options, out.token);
    if (!request.hasRawHeader("Authorization"))
        out.token.clear();
    out.request = std::move(request);
    co_return out;
}

void RequestDecorator::apply(QNetworkRequest &request, const Options &options, const QString &token) const
{
    if (isServiceOrigin(request.url())) {
        if (!token.isEmpty())
            request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        if (options.withAuth)
            addDelegationHeaders(request);
    }
    request.setRawHeader("x-client-type", "MOBILE");
    request.setRawHeader("X-Brand", BrandConfig::brand().toUtf8());
    // Qt resends the headers on a redirect it follows: one off the origin
    // would hand the bearer and the delegation pair to whoever it names.
    // Every request gets the rule, so none depends on the headers set so far.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
}

void RequestDecorator::resetForTesting()
{
    m_keyringFailing = false;
}
