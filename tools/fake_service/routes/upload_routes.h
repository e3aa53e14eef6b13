#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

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

// "/upload/multiple" (keeps the file and answers with its id and URL),
// "/files/:id" (serves it back) and "/upload/system-logs".
void installUploadRoutes(FakeService &service);
} // namespace fake
