#pragma once

#include "models/task.h"
#include "models/user.h"
#include "services/task_service.h"
#include "utils/document_format_detector.h"
#include "widgets/page/detail_page.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class ActiveScreenContext;

namespace taskdetail {
// A file to send: the page deletes one it made itself once sent.
struct LocalFile
{
    QString path;
    bool ours = false;
};
} // namespace taskdetail
class ArtifactPanelController;
class SingleEntityScreenContext;
class TaskVoicePlayer;

struct TaskDetailLoad
{
    Task task;
    QList<User> members;
};

// "/tasks/:id": one task with its field strip, the tasks it waits on and
// blocks, its description, steps, files and progress notes. Every change
// goes to the server and the page shows the task the server answers with;
// leaving hands that task back to the list (nothing after a delete).
class TaskDetailPage : public QWidget
{
    Q_OBJECT

public:
    TaskDetailPage(const PageContext &context, QString id, ActiveScreenContext *screenContext = nullptr,
        QWidget *parent = nullptr);
    ~TaskDetailPage() override;

    DetailPage<TaskDetailLoad> *view() const { return m_view; }
    const Task *task() const;
    // What the assistant is told of the task on screen, keys in this order.
    static QJsonObject serialize(const Task &task);
    // The signed-in user's own assignment and no assignment both read so.
    static QString assigneeLabel(const Task &task, const std::optional<QString> &selfId, const QList<User> &members);

    // Back: with the task shown as the result, else a plain pop.
    void popWithResult();
    QCoro::Task<void> toggleDone();
    QCoro::Task<void> cancelTask();
    QCoro::Task<void> deleteTask();
    QCoro::Task<void> removeDependency(QString dependencyId);
    QCoro::Task<void> addDependency();
    QCoro::Task<void> toggleStep(QString stepId);
    QCoro::Task<void> openStep(QString stepId);
    QCoro::Task<void> addStep();
    // The note composer: a few lines, saved as a progress note.
    QCoro::Task<void> addUpdate();

    // What the "+ Add an update" sheet offers, in order.
    enum class AddKind { step, dependency, note, photo, voice, file };
    static QList<QPair<AddKind, QString>> addKinds();
    QCoro::Task<void> showAddSheet();
    // A picture from the file dialog (a JPEG sent at quality 85).
    QCoro::Task<void> pickPhoto();
    // One document of the nine kinds the task takes.
    QCoro::Task<void> pickFile();
    QCoro::Task<void> recordVoice();
    // Sends a finished recording as "audio/mp4" and deletes the file after.
    QCoro::Task<void> attachVoiceNote(QString file);
    // Asks first; a refusal leaves the file with a toast.
    QCoro::Task<void> removeFile(Attachment file);
    // A picture or a video opens in the viewer among the task's others, a
    // voice note plays or pauses, a document the side panel can show opens
    // there and any other goes to the system's handler for it.
    void openFile(const Attachment &file);
    // Where documents open; the route gives the shell's panel.
    void setDocumentPanel(ArtifactPanelController *panel);
    // The voice notes' player, shared with every task page; the route gives
    // the window's. Without one a voice note cannot be played.
    void setVoicePlayer(TaskVoicePlayer *player);
    QCoro::Task<void> pickAssignee();
    QCoro::Task<void> pickPriority(QPoint globalPos);
    QCoro::Task<void> pickStatus(QPoint globalPos);
    QCoro::Task<void> pickDueDate();
    QCoro::Task<void> addTag();
    QCoro::Task<void> removeTag(QString tag);
    void showHistory();
    void editTitle();
    void editDescription();
    // Saves what an open editor holds (its focus loss does the same).
    void commitTitle(const QString &text);
    void commitDescription(const QString &text);
    void cancelEditing();
    bool isEditingTitle() const { return m_editingTitle; }
    bool isEditingDescription() const { return m_editingDescription; }

private:
    QList<KeyedColumn::Entry> sections(const TaskDetailLoad &load);
    QWidget *titleSection(const Task &task);
    QWidget *stripSection(const TaskDetailLoad &load);
    QWidget *dependencySection(const Task &task, bool waiting);
    QWidget *descriptionSection(const Task &task);
    QWidget *stepsSection(const Task &task);
    QWidget *filesSection(const Task &task);
    QWidget *updatesSection(const Task &task);
    QWidget *addSection();
    QList<QAction *> actions(const TaskDetailLoad &load);
    // Shows the task the server answered with, without another read.
    void showTask(const Task &task);
    void reload();
    // Reads the task again once the change lands (a failed one has already
    // said why).
    QCoro::Task<void> reloadWhenChanged(QCoro::Task<std::optional<Task>> change);
    QCoro::Task<void> sendStatus(QString id, QString status, QString failure);
    QCoro::Task<void> openOverflow();
    QCoro::Task<void> saveField(TaskUpdate update, QString failure);
    // One line asked in a prompt: trimmed, nothing when blank or cancelled.
    QCoro::Task<std::optional<QString>> askLine(QString title, QString field);
    QCoro::Task<void> openDocument(Attachment file, DocumentFormat format);
    QCoro::Task<void> togglePlay(Attachment file);
    // Draws the files again (a voice note started or paused).
    void redrawFiles();
    // The id of the voice note that plays; empty when none does.
    QString playingVoiceNote() const;
    QCoro::Task<void> attachFile(taskdetail::LocalFile file, std::optional<QString> mimeType, QString failure);

    const PageContext &m_context;
    QString m_id;
    DetailPage<TaskDetailLoad> *m_view = nullptr;
    QAction *m_done = nullptr;
    QAction *m_more = nullptr;
    bool m_editingTitle = false;
    bool m_editingDescription = false;
    bool m_deleted = false;
    QPointer<ArtifactPanelController> m_documents;
    QPointer<TaskVoicePlayer> m_voice;
    std::unique_ptr<SingleEntityScreenContext> m_screenContext;
};
