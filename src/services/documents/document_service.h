#pragma once

#include "models/document.h"
#include "models/pagination/pagination_params.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The user's stored documents over the shared client.
class DocumentService
{
public:
    // One page of "/documents/available" of the given format words
    // ("documents", "data", "images"), page 1 of 20 unless asked otherwise.
    // A reply whose status is not "success" is an empty page. A request
    // that fails (offline, an error status) or a page that cannot be read
    // throws after its log line: a picker must be able to say "could not
    // load" rather than show an empty library.
    static QCoro::Task<QList<Document>> getAvailableDocuments(QStringList formats, PaginationParams pagination = {});

    // GET /documents/<id>: the record of a reply whose "status" is "success"
    // (or "success" is true) with a map under "data"; none for any other
    // reply, for a record that cannot be read and for any failure, which is
    // logged. Never throws.
    static QCoro::Task<std::optional<Document>> getDocumentById(QString id);
};
