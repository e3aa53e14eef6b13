#pragma once

#include "models/document.h"
#include "models/pagination/paginated_response.h"
#include "models/pagination/pagination_params.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

class DioClient;

// The document routes of the api host. Every failure is logged as
// "[DocumentRepository] ..." and thrown on, so a page can tell "could not
// load" from an empty library.
class DocumentRepository
{
public:
    explicit DocumentRepository(DioClient &client);
    virtual ~DocumentRepository() = default;

    // GET /documents/<id>: the record of a reply whose "status" is "success"
    // (or whose "success" is true) with an object under "data"; none for any
    // other reply. The read is quiet: a card that looks a document up shows
    // its own failure.
    virtual QCoro::Task<std::optional<Document>> getDocumentById(QString id);

    // One page of "/documents/available" of the given format words
    // ("documents", "data", "images"), page 1 of 20 when none is given. A
    // reply whose status is not "success" is the empty page of the request.
    virtual QCoro::Task<PaginatedResponse<Document>> getAvailableDocuments(
        QStringList formats = {}, std::optional<PaginationParams> pagination = std::nullopt);

private:
    DioClient &m_client;
};
