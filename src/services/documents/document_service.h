#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// A document record of the document service.
struct Document
{
    QString id; // "id", else "documentId"
    std::optional<QString> fileName;
    std::optional<QString> documentUrl; // "documentUrl", else "url"
    std::optional<QString> summary;
    std::optional<QString> mimeType;
    std::optional<QDateTime> createdAt;

    // Lenient: a key of another type reads as absent.
    static Document fromJson(const QJsonObject &json);
};

namespace DocumentService {
// GET /documents/<id>: the record of a reply whose "status" is "success"
// (or "success" is true) with a map under "data"; none for any other
// reply and for any failure, which is logged. Never throws.
QCoro::Task<std::optional<Document>> getDocumentById(QString id);
} // namespace DocumentService
