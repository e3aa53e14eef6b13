/*
 * Fills a registry with one factory per document kind, each building a view from the open document
 * or returning null when something it needs is absent. Linked kinds take their address from the
 * document's buffer and load through the controller's HTTP object, the workbook reads its buffer
 * directly, and sound and video get their player from the callbacks in the media struct. Video
 * first tries the editor and falls back to the player view.
 */
#include "widgets/artifact_panel/viewers/document_viewers.h"

#include "services/documents/artifact_panel_controller.h"
#include "services/documents/xlsx_buffer.h"
#include "widgets/artifact_panel/format_editor_registry.h"
#include "widgets/artifact_panel/video/video_edit_done_prompt.h"
#include "widgets/artifact_panel/video/video_editor_view.h"
#include "widgets/artifact_panel/viewers/audio_artifact_view.h"
#include "widgets/artifact_panel/viewers/download_only_view.h"
#include "widgets/artifact_panel/viewers/image_artifact_view.h"
#include "widgets/artifact_panel/viewers/pdf_artifact_view.h"
#include "widgets/artifact_panel/viewers/video_artifact_view.h"
#include "widgets/artifact_panel/viewers/xlsx_viewer.h"

namespace {
// Covers the missing document, so the linked factories need to test only this result before they
// read context.open.
const LinkedArtifact *linkedOf(const FormatEditorRegistry::Context &context)
{
    return context.open ? context.open->buffer<LinkedArtifact>() : nullptr;
}
} // namespace

void installDocumentViewers(FormatEditorRegistry &registry, const DocumentViewerMedia &media)
{
    using Context = FormatEditorRegistry::Context;
    // The only kind here built from the buffer alone, so it does not ask for a controller.
    registry.install(QStringLiteral("xlsx"), [](const Context &context, QWidget *parent) -> QWidget * {
        auto *buffer = context.open ? context.open->buffer<XlsxBuffer>() : nullptr;
        return buffer ? new XlsxViewer(buffer, parent) : nullptr;
    });
    // The controller is required because its http() is handed to the view. Once linked is set,
    // context.open is known to be set too, so its title can be read.
    registry.install(QStringLiteral("docx"), [](const Context &context, QWidget *parent) -> QWidget * {
        const LinkedArtifact *linked = linkedOf(context);
        return linked && context.controller
            ? DownloadOnlyArtifactView::docx(context.controller->http(), linked->url(), context.open->title, parent)
            : nullptr;
    });
    registry.install(QStringLiteral("pptx"), [](const Context &context, QWidget *parent) -> QWidget * {
        const LinkedArtifact *linked = linkedOf(context);
        return linked && context.controller
            ? DownloadOnlyArtifactView::pptx(context.controller->http(), linked->url(), context.open->title, parent)
            : nullptr;
    });
    registry.install(QStringLiteral("pdf"), [](const Context &context, QWidget *parent) -> QWidget * {
        const LinkedArtifact *linked = linkedOf(context);
        return linked && context.controller
            ? new PdfArtifactView(context.controller->http(), linked->url(), context.open->title, parent)
            : nullptr;
    });
    registry.install(QStringLiteral("image"), [](const Context &context, QWidget *parent) -> QWidget * {
        const LinkedArtifact *linked = linkedOf(context);
        return linked && context.controller ? new ImageArtifactView(context.controller->http(), linked->url(), parent)
                                            : nullptr;
    });
    // The media struct is captured by copy because the factory can run after this function has
    // returned, when a default argument would no longer exist.
    registry.install(QStringLiteral("audio"), [media](const Context &context, QWidget *parent) -> QWidget * {
        // Calling an empty std::function throws, so the callback itself is tested before its
        // result.
        MediaPlayback *player = context.open && media.player ? media.player(*context.open) : nullptr;
        return player ? new AudioArtifactView(player, parent) : nullptr;
    });
    // One kind word for both: the editor while the panel holds an edited
    // copy, the player otherwise.
    registry.install(QStringLiteral("video"), [media](const Context &context, QWidget *parent) -> QWidget * {
        // Both branches below read the open document, so this check comes before either.
        if (!context.open)
            return nullptr;
        // The cast of a null pointer is null, so a video outside edit mode simply goes on to the
        // player below. The editor has to be tried first, since an edited video may have a player
        // as well.
        if (auto *editor = qobject_cast<VideoEditorView *>(createVideoEditorView(context.open->artifact, parent))) {
            // Installed before the editor is handed out, so the question is in place before the
            // user can press "Done".
            VideoEditDonePrompt::install(editor, context.controller, media.doneAsk);
            return editor;
        }
        MediaPlayback *player = media.player ? media.player(*context.open) : nullptr;
        if (!player)
            return nullptr;
        // The tools are optional, unlike the player: without them the view is still created and
        // gets a null pointer.
        VideoEditTools *tools = media.videoTools ? media.videoTools() : nullptr;
        return new VideoArtifactView(player, context.open->url, tools, parent);
    });
}
