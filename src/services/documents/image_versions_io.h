#pragma once

#include "models/bound_artifact.h"
#include "services/documents/artifact_io.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <optional>

class DioClient;

// The service cannot remove backgrounds right now (HTTP 502).
class BackgroundRemovalUnavailableException : public DocumentIoException
{
public:
    using DocumentIoException::DocumentIoException;
};

// What saving an edited image answers: the new version, derived from the
// image it was made from. The reply's link and recipe id are not kept.
struct ImageDerivedVersionResult
{
    BoundArtifact boundArtifact;

    // Throws DocumentIoException without a "boundArtifact" object.
    static ImageDerivedVersionResult fromJson(const QJsonObject &json);
};

namespace ArtifactIO {

// POST /documents/{id}/derived-version, sent once: the edited image as a new
// version of the image, bound to the conversation when one is given. A
// blank summary is left out.
QCoro::Task<ImageDerivedVersionResult> saveImageDerivedVersion(DioClient *client, QByteArray bytes,
    std::optional<QString> conversationId, QString fileId, QString fileName, std::optional<QJsonObject> recipeJson,
    std::optional<QString> summary);
// POST /media/remove-background-bytes: the image without its background,
// as Base64. 502: BackgroundRemovalUnavailableException.
QCoro::Task<QString> removeBackgroundBytes(DioClient *client, QString imageBase64);

} // namespace ArtifactIO
