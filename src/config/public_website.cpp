#include "config/public_website.h"

#include "utils/process_wide.h"

namespace {
QString g_base = QStringLiteral("https://velmorin.app");
const ProcessWide::Registrar kBaseReset("PublicWebsite.base", [] { g_base = QStringLiteral("https://velmorin.app"); });
} // namespace

namespace PublicWebsite {

QString baseUrl()
{
    return g_base;
}

void setBaseUrl(const QString &url)
{
    g_base = url;
}

QUrl page(const QString &path)
{
    QString base = g_base;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + path, QUrl::StrictMode);
}

} // namespace PublicWebsite
