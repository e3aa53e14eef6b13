#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>

namespace fake {
class FakeService;

// What the image editor reaches through the app: the stored images with
// their files (a terrace photo, the brand kit's logo and monogram, two font
// files and a stray text file), derived versions with their recipes, the
// background removal, the font service and the canvas assistant. Tests set
// the switches and read what was sent.
struct ImageEditorStandIn
{
    QHash<QString, QJsonObject> documents; // by id, as GET /documents/:id gives them
    QHash<QString, QByteArray> files; // by name under /files/image-editor/
    QList<QJsonObject> savedVersions; // the derived-version bodies, in order
    int fontRequests = 0;
    int canvasAssists = 0;
    bool failSaves = false; // derived versions answer 500
    bool backgroundUnavailable = false; // removal answers 502
    bool fontsMalformed = false; // a font answer without its data
    bool saveAnswersEmpty = false; // a derived version answered with no body

    static QByteArray terracePng();
    static QByteArray logoPng();
};

std::shared_ptr<ImageEditorStandIn> installImageEditorRoutes(FakeService &service);
} // namespace fake
