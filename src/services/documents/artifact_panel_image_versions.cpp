/*
 * Takes in a new version made from an image: it lists the version under its conversation and, if
 * the panel shows the source image, turns the open record over to the new one. Either step can
 * happen without the other, and a single changed() covers both.
 */
#include "services/documents/artifact.h"
#include "services/documents/artifact_panel_controller.h"

#include <algorithm>

void ArtifactPanelController::applyImageDerivedVersion(
    const BoundArtifact &version, const std::optional<QString> &conversationId, const QString &sourceBackendId)
{
    bool changedAnything = false;
    if (conversationId && !conversationId->isEmpty()) {
        QList<BoundArtifact> &bound = m_bound[*conversationId];
        const bool known = std::any_of(bound.cbegin(), bound.cend(),
            [&version](const BoundArtifact &entry) { return entry.artifactId == version.artifactId; });
        // A version applied twice is listed once, though the refresh is still bumped.
        if (!known)
            bound.append(version);
        bumpConversationArtifactsRefresh(*conversationId);
        changedAnything = true;
    }
    if (m_open && m_open->backendArtifactId == sourceBackendId && version.downloadUrl) {
        detach();
        // The old image goes; the record keeps its id, its conversation and
        // the edit session as they were.
        const std::shared_ptr<Artifact> previous = std::move(m_open->artifact);
        m_open->title = version.fileName;
        if (version.summary)
            m_open->summary = version.summary;
        m_open->url = *version.downloadUrl;
        m_open->saveUrl.reset();
        m_open->format = DocumentFormat::Image;
        m_open->artifact = std::make_shared<LinkedArtifact>(DocumentFormat::Image, *version.downloadUrl);
        // Later versions are matched against this id: once B has replaced A, another version made
        // from A leaves the panel alone.
        m_open->backendArtifactId = version.artifactId;
        attach(m_open->artifact);
        changedAnything = true;
    }
    if (changedAnything)
        emit changed();
}
