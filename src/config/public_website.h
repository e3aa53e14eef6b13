#pragma once

#include <QString>
#include <QUrl>

// The maker's public website (privacy policy, terms, about): one address
// for both editions.
namespace PublicWebsite {

QString baseUrl();
void setBaseUrl(const QString &url);
// The page at `path` ("/privacy") on the website.
QUrl page(const QString &path);

} // namespace PublicWebsite
