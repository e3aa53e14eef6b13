/*
 * Forwards two reads to a shared repository and turns a thrown std::exception into a debug line
 * plus an empty result, so a caller cannot tell a failure from an absence. Each coroutine copies
 * the shared pointer before it first suspends, because the service may be destroyed while a
 * request is pending. Nothing is cached, so a repeated call asks the repository again.
 */
#include "services/documents/document_service.h"

#include "models/pagination/paginated_response.h"

#include <QDebug>
#include <utility>

DocumentService::DocumentService(std::shared_ptr<DocumentRepository> repository)
    : m_repository(std::move(repository))
{ }

DocumentService::DocumentService(DioClient &client)
    : m_repository(std::make_shared<DocumentRepository>(client))
{ }

QCoro::Task<std::optional<Document>> DocumentService::getDocumentById(QString id)
{
    // The repository outlives this read even if the service is dropped.
    const std::shared_ptr<DocumentRepository> repository = m_repository;
    try {
        // The id is passed on without a move because the log line in the handler still needs it.
        QCoro::Task<std::optional<Document>> fetching = repository->getDocumentById(id);
        std::optional<Document> document = co_await std::move(fetching);
        co_return document;
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[DocumentService] Failed to fetch document %1: %2")
                                  .arg(id, QString::fromUtf8(error.what()));
        co_return std::nullopt;
    }
}

QCoro::Task<QList<Document>> DocumentService::getAvailableDocuments(
    QStringList formats, std::optional<PaginationParams> pagination)
{
    const std::shared_ptr<DocumentRepository> repository = m_repository;
    try {
        QCoro::Task<PaginatedResponse<Document>> fetching
            = repository->getAvailableDocuments(std::move(formats), pagination);
        const PaginatedResponse<Document> page = co_await std::move(fetching);
        // Only the items are handed on, without the rest of the page object.
        co_return page.items;
    } catch (const std::exception &error) {
        qDebug().noquote()
            << QStringLiteral("[DocumentService] Failed to get documents: %1").arg(QString::fromUtf8(error.what()));
        co_return {};
    }
}
