#include "services/pending_actions/review_downloads.h"

#include "config/env_config.h"
#include "services/http/dio_client.h"
#include "services/http/request_decorator.h"

#include <QCoroNetworkReply>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSaveFile>
#include <memory>

namespace reviewdownloads {

namespace {

constexpr int kTransferTimeoutMs = 60000;
constexpr int kMaxNameLength = 180;

bool isDeviceName(const QString &name)
{
    // Windows opens the device for these whatever the extension.
    static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9]|CONIN\\$|CONOUT\\$)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString base = name.section(u'.', 0, 0).trimmed();
    return device.match(base).hasMatch();
}

// Writes the reply into the file as it arrives.
void streamInto(QNetworkReply *reply, std::shared_ptr<QSaveFile> file, std::shared_ptr<bool> failed)
{
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, file, failed] {
        // An error page is never saved as the picture.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (*failed || status < 200 || status >= 300) {
            *failed = true;
            reply->readAll();
            return;
        }
        if (file->write(reply->readAll()) < 0)
            *failed = true;
    });
}

} // namespace

QString safeFileName(const QString &given, qint64 nowMs)
{
    // Both separators: a Windows path arrives with backslashes.
    QString name = given.split(QRegularExpression(QStringLiteral("[/\\\\]"))).last();
    QString clean;
    for (const QChar c : std::as_const(name)) {
        // A ":" would open an alternate data stream; the rest Windows refuses.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringLiteral("<>:\"|?*").contains(c))
            continue;
        clean.append(c);
    }
    clean = clean.trimmed();
    while (clean.endsWith(u'.') || clean.endsWith(u' '))
        clean.chop(1);
    // A leading dot would hide the file from the user who just saved it.
    while (clean.startsWith(u'.') || clean.startsWith(u' '))
        clean.remove(0, 1);
    if (clean.size() > kMaxNameLength) {
        const QString suffix = QFileInfo(clean).suffix().left(16);
        clean = clean.left(kMaxNameLength - int(suffix.size()) - 1) + u'.' + suffix;
    }
    if (clean.isEmpty() || isDeviceName(clean))
        return QStringLiteral("file_") + QString::number(nowMs);
    return clean;
}

QString freePath(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    if (!QFileInfo::exists(dir.filePath(name)))
        return dir.filePath(name);
    const QFileInfo info(name);
    const QString base = info.completeBaseName().isEmpty() ? name : info.completeBaseName();
    const QString suffix
        = info.completeBaseName().isEmpty() || info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int k = 1;; ++k) {
        QString candidate = dir.filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(k).arg(suffix));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

std::optional<QUrl> downloadUrl(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.startsWith(u'/') && !trimmed.startsWith(QLatin1String("//")) && !trimmed.contains(u'\\')) {
        // The shared client's paths are relative to the API host; this
        // request does not go through it, so it is made whole here.
        QString base = EnvConfig::apiBaseUrl();
        if (base.endsWith(u'/'))
            base.chop(1);
        const QUrl url(base + trimmed, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty())
            return std::nullopt;
        return url;
    }
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url;
}

QCoro::Task<bool> download(DioClient *http, QUrl url, QString path)
{
    QNetworkRequest request(url);
    if (RequestDecorator::isServiceOrigin(url)) {
        QCoro::Task<RequestDecorator::Decorated> decorating
            = http->decorator().decorate(request, RequestDecorator::Options {});
        RequestDecorator::Decorated decorated = co_await decorating;
        request = decorated.request;
    } else {
        // Someone else's host: no credentials of ours, no cookies, and a
        // redirect only on that host, like every request of the client.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    }
    request.setTransferTimeout(kTransferTimeoutMs);

    auto file = std::make_shared<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly)) {
        qWarning().noquote() << "[PendingActions] cannot write" << path << file->errorString();
        co_return false;
    }
    QNetworkReply *reply = http->networkAccessManager()->get(request);
    auto failed = std::make_shared<bool>(false);
    streamInto(reply, file, failed);
    co_await reply;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!*failed && reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        file->write(reply->readAll());
        if (file->commit())
            co_return true;
    }
    qWarning().noquote() << "[PendingActions] download failed:" << url.toString(QUrl::RemoveQuery)
                         << reply->errorString();
    // Nothing partial is left behind.
    file->cancelWriting();
    file->commit();
    co_return false;
}

} // namespace reviewdownloads
