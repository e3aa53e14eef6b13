#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

namespace fake {
class FakeService;
struct Request;

// One part of a multipart/form-data body.
struct FormPart
{
    QString name;
    QString fileName; // empty for a plain field
    QByteArray contentType;
    QByteArray body;
};

// The parts of a multipart/form-data request (empty when it is not one).
QList<FormPart> formParts(const Request &request);

// What "/upload/multiple" received, in order, and its failure switch.
struct UploadStore
{
    struct File
    {
        QString id;
        QString fileName;
        QByteArray contentType;
        QByteArray body;
    };
    QList<File> files;
    // Not 0: every upload is answered with this status and a message.
    int failWithStatus = 0;
};

// "/upload/multiple" (keeps the file and answers with its id and URL),
// "/files/:id" (serves it back) and "/upload/system-logs".
std::shared_ptr<UploadStore> installUploadRoutes(FakeService &service);
} // namespace fake
