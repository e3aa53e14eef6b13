#pragma once

#include "theme/ui/elegant_dialogs.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class ArtifactPanelController;
class EditableVideoArtifact;
class QWidget;
class VideoEditorView;

// What the video editor's "Done" does with unsaved edits: it asks Discard,
// Save or Cancel. Save uploads a copy (built first) as a new library
// document and then leaves; Discard leaves, dropping the edits with the
// editable copy; Cancel, or closing the question, stays in the editor. A
// failed save stays too, with its error toast.
namespace VideoEditDonePrompt {

// The question; tests answer it themselves.
using Ask = std::function<QCoro::Task<std::optional<UnsavedChangesChoice>>(QWidget *context, QString message)>;

inline constexpr const char *kMessage = "Your changes to this video haven't been saved. Save a copy before leaving?";

QCoro::Task<void> run(QPointer<QWidget> context, QPointer<ArtifactPanelController> controller,
    QPointer<EditableVideoArtifact> video, Ask ask);

// Gives the editor its "Done" handler; without `ask`, the kit's question.
void install(VideoEditorView *editor, ArtifactPanelController *controller, Ask ask = {});

} // namespace VideoEditDonePrompt
