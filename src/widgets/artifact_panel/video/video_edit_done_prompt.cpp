/*
 * Settles what happens to unsaved video edits when the user leaves the editor. `install` puts
 * `run` behind the editor's done handler; `run` asks the question, saves a copy if told to, and
 * then takes the panel out of edit mode. The panel can move on while the answer or the save is
 * awaited, so `run` checks again after each that the same video is still open.
 */
#include "widgets/artifact_panel/video/video_edit_done_prompt.h"

#include "services/documents/artifact_panel_controller.h"
#include "services/video/editable_video_artifact.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "widgets/artifact_panel/video/video_editor_view.h"

namespace VideoEditDonePrompt {

namespace {
// The edit the question was about is still the one the panel shows.
bool stillOpen(const QPointer<ArtifactPanelController> &controller, const QPointer<EditableVideoArtifact> &video)
{
    return controller && video && controller->openDocument() && controller->openDocument()->artifact.get() == video;
}
} // namespace

QCoro::Task<void> run(QPointer<QWidget> context, QPointer<ArtifactPanelController> controller,
    QPointer<EditableVideoArtifact> video, Ask ask)
{
    if (!stillOpen(controller, video))
        co_return;
    const QString message = QString::fromUtf8(kMessage);
    QCoro::Task<std::optional<UnsavedChangesChoice>> asking
        = ask ? ask(context.data(), message) : showElegantUnsavedChanges(context.data(), message);
    const std::optional<UnsavedChangesChoice> choice = co_await std::move(asking);
    // A question closed without an answer arrives as nullopt and ends like Cancel. The check is
    // repeated because leaving now would otherwise act on whatever document was opened meanwhile.
    if (!choice || *choice == UnsavedChangesChoice::Cancel || !stillOpen(controller, video))
        co_return;
    if (*choice == UnsavedChangesChoice::Save) {
        QString name;
        std::optional<QString> failure;
        try {
            QCoro::Task<QString> saving = controller->saveAsNewDocument();
            name = co_await std::move(saving);
        } catch (const std::exception &error) {
            failure = friendlyErrorMessage(error);
        }
        if (failure) {
            if (context)
                showError(context, QStringLiteral("Could not save a copy"), *failure);
            co_return;
        }
        // The toast comes before the next check, so a copy that was saved is reported even if the
        // panel has moved on.
        if (context)
            showSuccess(
                context, QStringLiteral("Saved as new document"), name + QStringLiteral(" was added to your library."));
        if (!stillOpen(controller, video))
            co_return;
    }
    controller->exitVideoEditMode();
}

void install(VideoEditorView *editor, ArtifactPanelController *controller, Ask ask)
{
    QPointer<VideoEditorView> view(editor);
    QPointer<ArtifactPanelController> panel(controller);
    editor->setDoneHandler([view, panel, ask](EditableVideoArtifact *video) {
        if (!view)
            return;
        detachTask(run(view.data(), panel, video, ask), view.data(), "leave video edit mode");
    });
}

} // namespace VideoEditDonePrompt
