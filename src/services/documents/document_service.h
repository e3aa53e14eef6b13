#pragma once

#include "models/document.h"
#include "models/pagination/pagination_params.h"
#include "repositories/document_repository.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// What screens use of the stored documents: the repository's reads with
// every failure turned into a log line and an empty result. Screens make
// their own, over a fresh repository on their context's client.
class DocumentService
{
public:
    explicit DocumentService(std::shared_ptr<DocumentRepository> repository);
    explicit DocumentService(DioClient &client);

    // None for any failure, which is logged; never throws.
    QCoro::Task<std::optional<Document>> getDocumentById(QString id);
    // The documents of one page; an empty list for any failure, which is
    // logged. A page that must tell a failure from an empty library reads
    // the repository instead.
    QCoro::Task<QList<Document>> getAvailableDocuments(
        QStringList formats = {}, std::optional<PaginationParams> pagination = std::nullopt);

private:
    std::shared_ptr<DocumentRepository> m_repository;
};
