// What the task page adds to a task and lists under it: the tasks it waits
// on and blocks, its steps, files and progress notes.
#include "pages/office/task_card_painter.h"
#include "pages/office/task_detail_page.h"
#include "pages/office/task_detail_support.h"
#include "pages/office/task_pickers.h"
#include "pages/office/task_voice_player.h"
#include "platform/core/audio/device_voice_note_recorder.h"
#include "services/auth/auth_service.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/external_url_opener.h"
#include "services/navigator.h"
#include "services/team_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_pickers.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/media/media_viewer.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"
#include "utils/detached_task.h"
#include "utils/format_utils.h"
#include "utils/path_segment.h"
#include "utils/task_visuals.h"
#include "widgets/composer/file_picker.h"
#include "widgets/composer/screen_context.h"
#include "widgets/composer/voice_recorder_button.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <stdexcept>

using namespace taskdetail;

// Builds one of two lists from the same rows: the tasks this one waits on when waiting is true,
// otherwise the tasks it blocks. Only the first kind gets a remove button, so a link is undone
// from the task that waits. A row needs two ids: dependencyId names the link for removal, and id
// names the other task for opening it.
QWidget *TaskDetailPage::dependencySection(const Task &task, bool waiting)
{
    auto *section = column(4);
    section->setObjectName(waiting ? QStringLiteral("taskWaitingOn") : QStringLiteral("taskBlocking"));
    section->layout()->addWidget(heading(waiting ? QStringLiteral("Waiting on") : QStringLiteral("Blocking")));
    // Taken once, in local time, so that all due dates in the section are worded against the same
    // day even if midnight passes while the rows are built.
    const QDate today = m_context.now().toLocalTime().date();
    for (const TaskRef &ref : waiting ? task.dependsOn : task.blocking) {
        auto [row, line] = kit::rowBox(QString(), { 0, 4, 0, 4 }, 12);
        const QColor tone = taskcard::statusTone(ref.status);
        line->addWidget(kit::text(
            TextRole::LabelSmall, taskrules::formatTaskStatus(ref.status), [tone] { return tone; }, 600));
        auto *title = kit::text(TextRole::BodyMedium, ref.title);
        title->setMaxLines(1);
        // The stretch of 1 gives the title the spare width, which pushes the due date and the
        // remove button to the right edge.
        line->addWidget(title, 1);
        if (const auto due = taskrules::formatTaskDueDate(ref.dueDate, today))
            line->addWidget(kit::text(TextRole::LabelSmall, *due, [] { return AppTheme::txtTertiary(); }));
        if (waiting) {
            // Copied by value because ref points into the task being drawn, while the button's
            // callback runs later, when that task may have been replaced.
            const QString link = ref.dependencyId;
            auto *remove = new CleanButton(QStringLiteral("✕"), CleanButtonVariant::Ghost,
                [this, link] { detachTask(removeDependency(link), this, "remove a dependency"); });
            remove->setToolTip(QStringLiteral("Remove"));
            remove->setObjectName(QStringLiteral("removeDependency:") + ref.dependencyId);
            remove->setMinimumSize(28, 28);
            line->addWidget(remove);
        }
        const QString other = ref.id;
        auto *tap = new Tappable(row, [this, other] {
            // Without a valid location for the id, or without a navigator, the tap does nothing
            // and shows no message.
            if (const auto location = pathsegment::location(QStringLiteral("/tasks"), other);
                location && m_context.navigator)
                m_context.navigator->push(*location);
        });
        tap->setObjectName(QStringLiteral("dependency:") + ref.id);
        section->layout()->addWidget(tap);
    }
    return section;
}

// Lists the child tasks as rows with two targets: the box sends a new status through toggleStep,
// and the row itself opens the step's own page through openStep. Both carry only the step's id, so
// toggleStep looks the step up again in the task shown at that moment.
QWidget *TaskDetailPage::stepsSection(const Task &task)
{
    auto *section = column(4);
    section->setObjectName(QStringLiteral("taskSteps"));
    for (const Task &step : task.childTasks) {
        // Upper-cased so that the comparison ignores the case of the stored status, as toggleStep
        // does too; the two must agree or the tick and its action would drift apart.
        const QString word = step.status.toUpper();
        const bool done = word == taskrules::kCompleted;
        // A cancelled step is closed but not done: its title is greyed and struck out like a
        // completed one, yet its box stays unticked.
        const bool closed = done || word == taskrules::kCancelled;
        auto [row, line] = kit::rowBox(QString(), { 0, 4, 0, 4 }, 10);
        const QString id = step.id;
        auto *box = new CleanButton(done ? QStringLiteral("✓") : QStringLiteral(" "), CleanButtonVariant::Outline,
            [this, id] { detachTask(toggleStep(id), this, "tick a step"); });
        box->setObjectName(QStringLiteral("stepBox:") + step.id);
        box->setFixedSize(28, 28);
        box->setPadding({});
        if (done)
            box->setLabelColor([] { return QColor::fromRgba(0xFF0F7B0F); });
        line->addWidget(box);
        auto *title = kit::text(TextRole::BodyMedium, step.title,
            closed ? std::function<QColor()>([] { return AppTheme::txtTertiary(); }) : std::function<QColor()>());
        title->setMaxLines(2);
        // The font is changed on a copy and set back, because editing the copy alone would not
        // touch the label.
        QFont font = title->font();
        font.setStrikeOut(closed);
        title->setFont(font);
        line->addWidget(title, 1);
        // Only a step with steps of its own shows progress: with childCount 3 and
        // completionPercent 40 the chip reads "40%" in the neutral tone, and from 100 on it takes
        // the success tone. A step without children has just its box.
        if (step.childCount > 0)
            line->addWidget(new ElegantToneChip(QString::number(step.completionPercent) + u'%',
                step.completionPercent >= 100 ? ElegantTone::Success : ElegantTone::Neutral, false));
        auto *tap = new Tappable(row, [this, id] { detachTask(openStep(id), this, "open a step"); });
        tap->setObjectName(QStringLiteral("step:") + step.id);
        section->layout()->addWidget(tap);
    }
    return section;
}

// Shows the attachments as tiles on a strip of fixed height that scrolls sideways. Which tile is
// drawn as playing is settled here, at build time, so a change in playback has to come back
// through redrawFiles to be seen.
QWidget *TaskDetailPage::filesSection(const Task &task)
{
    auto *section = column(4);
    section->setObjectName(QStringLiteral("taskFiles"));
    section->layout()->addWidget(heading(QStringLiteral("Files")));
    auto *strip = new QScrollArea;
    strip->setObjectName(QStringLiteral("taskFileStrip"));
    strip->setFrameShape(QFrame::NoFrame);
    strip->setFixedHeight(116);
    // Resizable, the row fills the strip when the tiles are few; when their minimum widths add up
    // to more than the strip, it keeps that width and the horizontal bar appears.
    strip->setWidgetResizable(true);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->viewport()->setAutoFillBackground(false);
    auto *row = new QWidget;
    row->setAutoFillBackground(false);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    const QString playing = playingVoiceNote();
    for (const Attachment &file : task.attachments) {
        // An empty playing id means that nothing plays, so it is ruled out before the comparison;
        // otherwise an audio file with an empty id would be drawn as playing.
        const bool isPlaying = file.fileType == AttachmentFileType::AUDIO && !playing.isEmpty() && file.id == playing;
        // Both callbacks hold their own copy of the attachment, since the task's list may be
        // replaced by a reload while the tile is still there to be pressed.
        auto *tile = new FileTile(
            file, isPlaying, [this, file] { openFile(file); },
            [this, file] { detachTask(removeFile(file), this, "removing a task's file"); });
        tile->setObjectName(QStringLiteral("taskFile:") + file.id);
        line->addWidget(tile);
    }
    // The trailing stretch takes up the spare width, so a few tiles stay at the left instead of
    // spreading over the strip.
    line->addStretch(1);
    strip->setWidget(row);
    section->layout()->addWidget(strip);
    return section;
}

void TaskDetailPage::setDocumentPanel(ArtifactPanelController *panel)
{
    m_documents = panel;
}

// Swaps the voice player, where null means none. The old player's connections to this page are cut
// first, so passing the same player twice does not leave two connections and a failure does not
// raise two toasts.
void TaskDetailPage::setVoicePlayer(TaskVoicePlayer *player)
{
    if (m_voice)
        disconnect(m_voice, nullptr, this, nullptr);
    m_voice = player;
    if (!player)
        return;
    connect(player, &TaskVoicePlayer::playingChanged, this, &TaskDetailPage::redrawFiles);
    // The player reports only an id, so the note is looked for among the files of the task on
    // show. A failure that belongs to another task's note, or that arrives when no task is shown,
    // passes silently here.
    connect(player, &TaskVoicePlayer::playbackFailed, this, [this](const QString &id) {
        const Task *shown = task();
        if (!shown)
            return;
        for (const Attachment &file : shown->attachments) {
            if (file.id == id) {
                m_context.toast(ToastVariant::Error, QStringLiteral("Could not play that voice note"));
                return;
            }
        }
    });
}

// Gives the id of the note being played, or an empty string when there is no player or nothing
// plays. Callers must therefore treat empty as "none" and not as an id.
QString TaskDetailPage::playingVoiceNote() const
{
    return m_voice ? m_voice->playingId().value_or(QString()) : QString();
}

void TaskDetailPage::redrawFiles()
{
    // The sections are drawn again from the task shown; the files' key
    // carries the playing note, so only they are rebuilt.
    if (const Task *shown = task())
        showTask(*shown);
}

// Sends a file to one of four places by its type: audio to the voice player, images and videos to
// the media viewer, formats we read to the document panel, and the rest to the system. Without a
// task on show, or without a url, nothing happens.
void TaskDetailPage::openFile(const Attachment &file)
{
    const Task *shown = task();
    const QString url = file.url.value_or(QString());
    if (!shown || url.isEmpty())
        return;
    if (file.fileType == AttachmentFileType::AUDIO) {
        detachTask(togglePlay(file), this, "playing a voice note");
        return;
    }
    if (file.fileType != AttachmentFileType::IMAGE && file.fileType != AttachmentFileType::VIDEO) {
        // The url is asked first and the file name is the fallback: a url that ends in a bare id
        // may tell nothing, while the name "plan.pdf" still can.
        std::optional<DocumentFormat> format = DocumentFormatDetector::fromUrl(url);
        if (!format)
            format = DocumentFormatDetector::fromName(file.fileName);
        if (!format) {
            // No viewer of ours reads it: the system's handler may.
            if (!ExternalUrlOpener::open(QUrl(url)))
                m_context.toast(ToastVariant::Error, QStringLiteral("Could not open that file"));
        } else if (!m_documents) {
            // The format is known here but no document panel has been set, so there is nowhere to
            // show it. This check also lets openDocument use the panel without testing it first.
            m_context.toast(ToastVariant::Error, QStringLiteral("Could not open that file"));
        } else {
            detachTask(openDocument(file, *format), this, "opening a task's file");
        }
        return;
    }
    // The viewer gets the task's images and videos together, so at has to be a position in this
    // filtered list and not in the attachments. With an image, a PDF and a video attached, opening
    // the video gives two assets and at = 1, although it is the third attachment.
    QList<MediaAsset> assets;
    int at = 0;
    for (const Attachment &other : shown->attachments) {
        const bool media = other.fileType == AttachmentFileType::IMAGE || other.fileType == AttachmentFileType::VIDEO;
        // An entry without a url is left out before it is counted, which keeps at in step with the
        // list and makes the dereference of other.url below valid.
        if (!media || other.url.value_or(QString()).isEmpty())
            continue;
        // Read before the append, the size is the index this very asset is about to take.
        if (other.id == file.id)
            at = int(assets.size());
        MediaAsset asset;
        asset.type = other.fileType == AttachmentFileType::VIDEO ? MediaAssetType::video : MediaAssetType::image;
        asset.url = *other.url;
        assets.append(asset);
    }
    if (!assets.isEmpty())
        MediaViewer::open(this, assets, at);
}

// Loads a document into the panel and, on failure, takes down only what this call put up. The
// panel must be set when this is called. The parameters are taken by value so that they live in
// the coroutine's frame across the await.
QCoro::Task<void> TaskDetailPage::openDocument(Attachment file, DocumentFormat format)
{
    // The panel and the page can each go away during the load, on their own, so each has its own
    // guarded pointer and its own test afterwards.
    const QPointer<ArtifactPanelController> panel = m_documents;
    QPointer<TaskDetailPage> guard(this);
    panel->beginLoading(file.fileName);
    // Read after beginLoading, so it stands for this opening. If another file is opened while this
    // one loads, the number no longer matches on failure, and the newer document is left in place.
    const quint64 generation = panel->openGeneration();
    ArtifactOpenRequest request;
    request.url = file.url.value_or(QString());
    request.format = format;
    request.title = file.fileName;
    bool failed = false;
    try {
        co_await panel->openFromUrl(std::move(request));
    } catch (const std::exception &error) {
        qDebug().noquote() << "[TaskDetail] opening a file failed:" << error.what();
        // The failure is only noted here; the panel is closed and the toast shown after the
        // handler, where both pointers are tested again.
        failed = true;
    }
    if (!failed)
        co_return;
    // Only the panel's own loading state goes; a newer open stays.
    if (panel)
        panel->closeIfStillOnGeneration(generation);
    // m_context belongs to the page, so it may be read only once the guard shows that the page
    // still exists.
    if (guard)
        m_context.toast(ToastVariant::Error, QStringLiteral("Could not open that file"));
}

// Asks the player to start or stop this note and reports when that does not work. With no player
// set, played stays false, so the user sees the same message as for a note that fails.
QCoro::Task<void> TaskDetailPage::togglePlay(Attachment file)
{
    QPointer<TaskDetailPage> guard(this);
    bool played = false;
    if (m_voice) {
        const QString url = file.url.value_or(QString());
        // Lets the player ask, at any later moment, whether the page is still there. It captures
        // the guarded pointer by value and not the page, so the question stays valid after the
        // page is gone.
        std::function<bool()> shown = [guard] { return !guard.isNull(); };
        QCoro::Task<bool> toggling = m_voice->toggle(file.id, url, std::move(shown));
        played = co_await std::move(toggling);
    }
    if (guard && !played)
        m_context.toast(ToastVariant::Error, QStringLiteral("Could not play that voice note"));
}

// Confirms, removes on the server, then reloads. The page is tested after each of the two awaits,
// since it can be closed while the dialog is open or while the request runs.
QCoro::Task<void> TaskDetailPage::removeFile(Attachment file)
{
    const Task *shown = task();
    if (!shown)
        co_return;
    // Copied before the dialog: the page may show newly loaded data by the time the user answers,
    // and shown must not be read after that.
    const QString id = shown->id;
    QPointer<TaskDetailPage> guard(this);
    const QString title = QStringLiteral("Remove file?");
    const QString body = QStringLiteral("\"%1\" will be removed from this task.").arg(file.fileName);
    const QString confirmLabel = QStringLiteral("Remove");
    const bool agreed = co_await confirmDestructive(this, title, body, confirmLabel);
    if (!guard || !agreed)
        co_return;
    TaskService service(m_context.http);
    const bool removed = co_await service.removeTaskAttachment(id, file.id);
    if (!guard)
        co_return;
    // The service answers only yes or no, so the task is fetched again; removeDependency gets the
    // updated task back and can draw it directly.
    if (removed)
        reload();
    else
        m_context.toast(ToastVariant::Error, QStringLiteral("Could not remove the file"));
}

// Writes each progress note as two labels, the text and then a line with its author and age. Notes
// whose comment is missing or blank still appear, with a dash for text, and a missing or blank
// name reads "Someone".
QWidget *TaskDetailPage::updatesSection(const Task &task)
{
    auto *section = column(6);
    section->setObjectName(QStringLiteral("taskUpdates"));
    section->layout()->addWidget(heading(QStringLiteral("Updates")));
    // One clock reading serves the whole list, so that two notes of the same age cannot be worded
    // differently.
    const QDateTime now = m_context.now();
    for (const TaskHistoryEntry &note : taskrules::progressNotes(task)) {
        const QString comment = note.comment ? note.comment->trimmed() : QString();
        auto *text = kit::text(TextRole::BodyMedium, comment.isEmpty() ? QStringLiteral("—") : comment);
        text->setWordWrap(true);
        section->layout()->addWidget(text);
        const QString who = note.userName ? note.userName->trimmed() : QString();
        section->layout()->addWidget(kit::text(TextRole::LabelSmall,
            (who.isEmpty() ? QStringLiteral("Someone") : who) + QStringLiteral(" · ")
                + formatRelativeTime(note.createdAt, now.toUTC()),
            [] { return AppTheme::txtTertiary(); }));
    }
    return section;
}

QWidget *TaskDetailPage::addSection()
{
    // Every addition starts from the one control at the foot of the page.
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 16, 0, 24);
    auto *add = new CleanButton(QStringLiteral("+ Add an update"), CleanButtonVariant::Ghost,
        [this] { detachTask(showAddSheet(), this, "add to a task"); });
    add->setObjectName(QStringLiteral("taskAddUpdate"));
    line->addWidget(add);
    line->addStretch(1);
    return row;
}

// Takes a link's dependencyId, not a task's id. On success the answer is the whole updated task,
// which is drawn at once without a second fetch.
QCoro::Task<void> TaskDetailPage::removeDependency(QString dependencyId)
{
    const Task *shown = task();
    if (!shown)
        co_return;
    QPointer<TaskDetailPage> guard(this);
    // The path names the link itself, never the task waited on.
    TaskService service(m_context.http);
    const std::optional<Task> updated = co_await service.removeDependency(shown->id, dependencyId);
    if (!guard)
        co_return;
    if (!updated)
        m_context.toast(ToastVariant::Error, QStringLiteral("Couldn't remove the dependency"));
    else
        showTask(*updated);
}

// Leaves choosing and linking to the picker. An empty result changes nothing and shows no message
// here, so a cancelled pick goes by quietly.
QCoro::Task<void> TaskDetailPage::addDependency()
{
    const Task *shown = task();
    if (!shown)
        co_return;
    QPointer<TaskDetailPage> guard(this);
    const std::optional<Task> updated = co_await taskpickers::pickTaskDependency(this, *shown, m_context);
    if (guard && updated)
        showTask(*updated);
}

// Flips a step between completed and pending, judged by the task now on show and not by the tick
// that was drawn. Any status other than completed becomes completed, so ticking a cancelled step
// completes it, while unticking a completed one gives pending.
QCoro::Task<void> TaskDetailPage::toggleStep(QString stepId)
{
    const Task *shown = task();
    if (!shown)
        co_return;
    bool found = false;
    bool done = false;
    for (const Task &step : shown->childTasks) {
        if (step.id == stepId) {
            found = true;
            done = step.status.toUpper() == taskrules::kCompleted;
        }
    }
    // The box may outlast its step: if the step is no longer in the task, nothing is sent.
    if (!found)
        co_return;
    // Named before the await: GCC 12 mishandles the temporaries of a
    // conditional expression inside an awaited call.
    const QString status = done ? taskrules::kPending : taskrules::kCompleted;
    const QString failure = QStringLiteral("Could not update the step");
    co_await sendStatus(stepId, status, failure);
}

QCoro::Task<void> TaskDetailPage::openStep(QString stepId)
{
    const std::optional<QString> location = pathsegment::location(QStringLiteral("/tasks"), stepId);
    if (!location || !m_context.navigator)
        co_return;
    QPointer<TaskDetailPage> guard(this);
    // The page waits here until the step's page hands back its result, then reloads, because the
    // step may have been renamed, completed or removed in the meantime.
    co_await m_context.navigator->pushForResult(*location);
    if (guard)
        reload();
}

// The order here is the order of the rows in the add sheet, and showAddSheet turns the picked row
// back into a kind by its position. Labels and kinds stay matched because both are read from this
// one list.
QList<QPair<TaskDetailPage::AddKind, QString>> TaskDetailPage::addKinds()
{
    return { { AddKind::step, QStringLiteral("Step") }, { AddKind::dependency, QStringLiteral("Dependency") },
        { AddKind::note, QStringLiteral("Note") }, { AddKind::photo, QStringLiteral("Photo") },
        { AddKind::voice, QStringLiteral("Voice note") }, { AddKind::file, QStringLiteral("File") } };
}

QCoro::Task<void> TaskDetailPage::showAddSheet()
{
    if (!task())
        co_return;
    QPointer<TaskDetailPage> guard(this);
    QStringList labels;
    for (const auto &[kind, label] : addKinds())
        labels.append(label);
    const QString titleText = QStringLiteral("What would you like to add?");
    const QList<bool> selected = QList<bool>(labels.size(), false);
    const std::optional<int> picked = co_await showElegantPickerRows(this, titleText, labels, selected);
    // A dismissed sheet gives no value, and the range test protects the lookup below: with six
    // kinds, only 0 to 5 pass.
    if (!guard || !picked || *picked < 0 || *picked >= labels.size())
        co_return;
    // Picking the third row gives index 2, which is AddKind::note. A new kind needs both an entry
    // in addKinds and a case here; with only the entry, its row would close the sheet and do
    // nothing.
    switch (addKinds().at(*picked).first) {
    case AddKind::step:
        co_await addStep();
        break;
    case AddKind::dependency:
        co_await addDependency();
        break;
    case AddKind::note:
        co_await addUpdate();
        break;
    case AddKind::photo:
        co_await pickPhoto();
        break;
    case AddKind::voice:
        co_await recordVoice();
        break;
    case AddKind::file:
        co_await pickFile();
        break;
    }
}

// Asks for one line of text and returns it trimmed, so a caller that gets a value can rely on its
// not being empty. The strings are taken by value because a coroutine may still need them after
// its caller has moved on.
QCoro::Task<std::optional<QString>> TaskDetailPage::askLine(QString title, QString field)
{
    QPointer<TaskDetailPage> guard(this);
    ElegantTextPromptOptions ask;
    ask.title = std::move(title);
    ask.fieldLabel = std::move(field);
    ask.confirmLabel = QStringLiteral("Add");
    const std::optional<QString> text = co_await showElegantTextPrompt(this, ask);
    // A closed page, a cancel and a text of blanks all add nothing.
    if (!guard || !text || text->trimmed().isEmpty())
        co_return std::nullopt;
    co_return text->trimmed();
}

QCoro::Task<void> TaskDetailPage::addStep()
{
    const Task *shown = task();
    if (!shown)
        co_return;
    // Tasks at depth 0 and 1 can take steps, and from depth 2 on they are refused. The test comes
    // before the prompt, so nobody types a title only to have it turned down.
    if (shown->depth >= 2) {
        m_context.toast(ToastVariant::Error, QStringLiteral("Can't nest steps any deeper."));
        co_return;
    }
    const QString id = shown->id;
    QPointer<TaskDetailPage> guard(this);
    const QString titleText = QStringLiteral("Add a step");
    const QString fieldText = QStringLiteral("What needs to happen?");
    const std::optional<QString> text = co_await askLine(titleText, fieldText);
    if (!guard || !text)
        co_return;
    TaskService service(m_context.http);
    const std::optional<Task> created = co_await service.createTask(id, *text);
    if (!guard)
        co_return;
    if (!created)
        m_context.toast(ToastVariant::Error, QStringLiteral("Couldn't add the step"));
    else
        reload();
}

// Opens a sheet with a small text field and saves what was written as a progress note. A dismissed
// sheet and a text of blanks both end without a request or a message.
QCoro::Task<void> TaskDetailPage::addUpdate()
{
    const Task *shown = task();
    if (!shown)
        co_return;
    const QString id = shown->id;
    QPointer<TaskDetailPage> guard(this);
    // A few lines of note, saved with the link under the field.
    auto *composer = new QWidget;
    auto *column = new QVBoxLayout(composer);
    column->setContentsMargins(0, 0, 0, 0);
    auto *field = new QPlainTextEdit;
    field->setObjectName(QStringLiteral("taskNoteField"));
    field->setPlaceholderText(QStringLiteral("Jot down a note…"));
    const int line = field->fontMetrics().lineSpacing();
    // Room for three lines at least and six at most, plus 12 pixels: with a line spacing of 16 the
    // field is between 60 and 108 high, and longer notes scroll inside it.
    field->setMinimumHeight(line * 3 + 12);
    field->setMaximumHeight(line * 6 + 12);
    column->addWidget(field);
    auto *save = new TextActionButton(QStringLiteral("Save"));
    save->setObjectName(QStringLiteral("taskNoteSave"));
    // The raw pointers hold because the button and the field sit in the same composer and go away
    // together. The text is read at the press and travels out as the sheet's result.
    save->setOnPressed([save, field] { closeModal(save, QVariant(field->toPlainText())); });
    column->addWidget(save, 0, Qt::AlignRight);
    // Queued, because the field is not on screen yet: the focus is set from the event loop, after
    // the sheet has been asked for below.
    QMetaObject::invokeMethod(field, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
    ElegantSheetOptions options;
    options.title = QStringLiteral("Add a note");
    const std::optional<QVariant> written = co_await showElegantSheet(this, composer, options);
    if (!guard || !written)
        co_return;
    const QString note = written->toString().trimmed();
    if (note.isEmpty())
        co_return;
    TaskService service(m_context.http);
    const std::optional<TaskHistoryEntry> added = co_await service.addTaskUpdate(id, note);
    if (!guard)
        co_return;
    if (!added)
        m_context.toast(ToastVariant::Error, QStringLiteral("Could not save the note"));
    else
        reload();
}

QCoro::Task<void> TaskDetailPage::pickPhoto()
{
    if (!task() || !m_context.files)
        co_return;
    QPointer<TaskDetailPage> guard(this);
    const QStringList sources { QStringLiteral("Choose from library") };
    const QList<bool> marks { false };
    const QString titleText = QStringLiteral("Add a photo");
    const std::optional<int> source = co_await showElegantPickerRows(this, titleText, sources, marks);
    // This one test covers both cases: an empty optional compares unequal to 0, so a dismissed
    // sheet returns here just like any row other than the first.
    if (!guard || source != 0)
        co_return;
    const QString nameFilter = QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.webp *.heic *.heif)");
    const QStringList picked = co_await m_context.files->pick(this, nameFilter);
    if (!guard || picked.isEmpty())
        co_return;
    // The picker may return several paths, but one photo is added at a time and the rest are
    // ignored.
    const taskdetail::LocalFile photo = taskdetail::photoAtQuality(picked.first());
    const QString failure = QStringLiteral("Could not add the photo");
    co_await attachFile(photo, std::nullopt, failure);
}

QCoro::Task<void> TaskDetailPage::pickFile()
{
    if (!task() || !m_context.files)
        co_return;
    QPointer<TaskDetailPage> guard(this);
    const QString nameFilter = QStringLiteral("Documents (*.pdf *.doc *.docx *.xls *.xlsx *.csv *.txt *.ppt *.pptx)");
    const QStringList picked = co_await m_context.files->pick(this, nameFilter);
    if (!guard || picked.isEmpty())
        co_return;
    // The flag is false because this is the user's own document. attachVoiceNote passes true for a
    // recording that has to go after the upload, and attachFile hands either kind to discard.
    taskdetail::LocalFile chosen { picked.first(), false };
    const QString failure = QStringLiteral("Could not add the file");
    co_await attachFile(std::move(chosen), std::nullopt, failure);
}

// Shows the recorder in a sheet and waits for the sheet to close. Its result tells the outcome: a
// recording closes it with the file's path, a cancel closes it with no path, and only a path that
// isn't empty is uploaded.
QCoro::Task<void> TaskDetailPage::recordVoice()
{
    if (!task())
        co_return;
    QPointer<TaskDetailPage> guard(this);
    VoiceRecorderButton::Options options;
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 8, 0, 8);
    // The sheet closes from the recorder's own callbacks, which may outlive
    // this step's locals.
    const QPointer<QWidget> inside(holder);
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    options.onRecorded = [inside](const QString &file, std::chrono::milliseconds) {
        // Once the sheet is gone, the holder is deleted and this pointer is null, so a late
        // callback does nothing instead of closing through a dead widget.
        if (inside)
            closeModal(inside, QVariant(file));
    };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    options.onCancel = [inside] {
        if (inside)
            closeModal(inside);
    };
    column->addWidget(
        new VoiceRecorderButton(std::make_shared<DeviceVoiceNoteRecorder>(), options), 0, Qt::AlignHCenter);
    ElegantSheetOptions sheet;
    sheet.title = QStringLiteral("Record a voice note");
    const std::optional<QVariant> recorded = co_await showElegantSheet(this, holder, sheet);
    if (!guard || !recorded || recorded->toString().isEmpty())
        co_return;
    const QString fileText = recorded->toString();
    co_await attachVoiceNote(fileText);
}

QCoro::Task<void> TaskDetailPage::attachVoiceNote(QString file)
{
    // The recording is ours: it goes once the upload ends, however it ends.
    taskdetail::LocalFile recording { std::move(file), true };
    const QString mimeTypeText = QStringLiteral("audio/mp4");
    const QString failureText = QStringLiteral("Could not save the voice note");
    co_await attachFile(std::move(recording), mimeTypeText, failureText);
}

// The shared last step for photos, documents and voice notes: uploads the file, discards it, then
// reloads or shows the caller's failure text. It owns the file from here on, so it must call
// discard even when there is no task to attach to.
QCoro::Task<void> TaskDetailPage::attachFile(
    taskdetail::LocalFile file, std::optional<QString> mimeType, QString failure)
{
    const Task *shown = task();
    if (!shown) {
        taskdetail::discard(file);
        co_return;
    }
    const QString id = shown->id;
    QPointer<TaskDetailPage> guard(this);
    bool failed = false;
    try {
        TaskService service(m_context.http);
        // Only the path is handed over, so file stays whole for the discard below. Without a mime
        // type, the choice is left to the service.
        co_await service.uploadTaskAttachment(file.path, id, std::move(mimeType));
    } catch (const std::exception &error) {
        qDebug().noquote() << "[TaskDetail] attaching a file failed:" << error.what();
        failed = true;
    }
    // Comes after the try block and before the guard test, so it runs when the upload worked, when
    // it threw a standard exception, and when the page was closed while it was under way.
    taskdetail::discard(file);
    if (!guard)
        co_return;
    if (failed)
        m_context.toast(ToastVariant::Error, failure);
    else
        reload();
}
