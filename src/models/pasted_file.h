#pragma once

#include <QString>

// A file the user pasted into a composer, ready to be staged for upload.
struct PastedFile
{
    QString path; // full path on disk
    QString name; // shown in the attachment strip
    QString mimeType; // sent with the upload
    qint64 sizeBytes = 0;

    bool operator==(const PastedFile &) const = default;
};
