#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// Query values travel in locations such as "/conversation/new?query=a+b".
// QUrlQuery leaves "+" alone, so the codec is ours: a space is written as "+"
// and a literal "+" as "%2B", and "+" reads back as a space.
QString encodeQueryComponent(const QString &text);
QString decodeQueryComponent(const QString &text);

// A location of the router: a path and its query, in the order written.
struct Location
{
    QString path;
    QList<QPair<QString, QString>> query; // decoded

    static Location parse(const QString &text);
    // The query exactly as it came in ("" when none), for redirects that
    // pass it on unchanged.
    QString rawQuery;

    // The first value of a query key, as QUrlQuery would give it.
    std::optional<QString> queryValue(const QString &key) const;
    QString text() const;
};
