#pragma once

#include "services/documents/artifact_panel_controller.h"
#include "services/documents/editor_session_contract.h"

#include <QPointer>
#include <QVariant>
#include <optional>

class MarkdownBuffer;

// What a navigation to the studio hands along: the panel's open document
// when it comes from the panel, the project when it comes from a project.
struct ManuscriptOpenPayload
{
    std::optional<OpenArtifact> openDocument;
    std::optional<QString> projectId;

    // Anything that is not a payload gives the empty payload.
    static ManuscriptOpenPayload fromVariant(const QVariant &value);
};
Q_DECLARE_METATYPE(ManuscriptOpenPayload)

// The studio's session over the panel's markdown buffer: reports its dirty
// flag on every change of the buffer and saves through the panel. It does
// not own the buffer, which belongs to the panel's open document.
class ManuscriptEditorSession : public EditorSessionContract
{
    Q_OBJECT

public:
    ManuscriptEditorSession(MarkdownBuffer *buffer, ArtifactPanelController *panel, QObject *parent = nullptr);

    bool isDirty() const override;
    QCoro::Task<void> save() override;

    // The route the studio opens under.
    static QString routeFor(const QString &fileId);
    static constexpr const char *kRoutePattern = "/documents/manuscript/:fileId/editor";

private:
    QPointer<MarkdownBuffer> m_buffer;
    QPointer<ArtifactPanelController> m_panel;
};
