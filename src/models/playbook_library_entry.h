#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

// The service's library of ready-made playbooks a user can read and import.
// Every key is converted, so one odd value never hides the library.

struct PlaybookLibraryEntry
{
    QString tag; // the key to read and import it by
    QString title;
    QString summary;
    QString vertical; // the line of work it is written for
    bool imported = false; // only the JSON value true

    static PlaybookLibraryEntry fromJson(const QJsonObject &json);
    PlaybookLibraryEntry copyWith(bool newImported) const;
    bool operator==(const PlaybookLibraryEntry &) const = default;
};

// The library page hands the entry to the read page it opens.
Q_DECLARE_METATYPE(PlaybookLibraryEntry)

struct LibraryPlaybookDetail
{
    QString title;
    QString content;

    static LibraryPlaybookDetail fromJson(const QJsonObject &json);
    bool operator==(const LibraryPlaybookDetail &) const = default;
};

// The reply to an import: read, and nothing of it is kept.
struct PlaybookImportResult
{
    static PlaybookImportResult fromJson(const QJsonObject &json);
};
