#pragma once

#include "models/note.h"
#include "models/pagination/paginated_response.h"
#include "models/pagination/pagination_params.h"
#include "models/playbook_library_entry.h"

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class DioClient;

// One of the user's playbook notes with what the service adds in its
// "metadata": the subject it is anchored to and its validity window.
struct PlaybookNoteEntry
{
    Note note;
    std::optional<QString> subjectId; // non-empty text, kept as sent
    std::optional<QString> subjectName; // trimmed, none when blank
    std::optional<QDateTime> from;
    std::optional<QDateTime> until;

    // Fails exactly when Note::fromJson of the same object fails; the
    // metadata is read leniently.
    static PlaybookNoteEntry fromJson(const QJsonObject &json);

    // The first playbook tag naming a line of work the pages group by.
    std::optional<QString> lineOfWorkCategory() const;
    // The playbook tags naming a platform, in tag order, each once, "x" as "twitter".
    QStringList platforms() const;
    bool isTemporary() const;
};

// The REST layer over "/notes": single notes and the playbook pages' reads.
// No state but the client every request goes through.
class NoteRepository
{
public:
    explicit NoteRepository(DioClient &client);

    // None on any failure, after a debug line.
    QCoro::Task<std::optional<Note>> getNote(QString id);
    QCoro::Task<std::optional<Note>> updateNote(
        QString id, QString title, QString content, QStringList tags, bool isPrivate);
    // None on any failure, after a debug line, or without "success".
    QCoro::Task<std::optional<Note>> createNote(QString title, QString content, QStringList tags, bool isPrivate);
    // True only for a "success" reply; false, after a debug line, on a failure.
    QCoro::Task<bool> deleteNote(QString id);
    // One page of notes; without "success" the empty page. A failure is
    // logged and reaches the caller.
    QCoro::Task<PaginatedResponse<Note>> getNotes(PaginationParams params, QString search = {});
    // The body of that page's reply as it came, for a reader of its own.
    QCoro::Task<QJsonValue> getNotesReply(PaginationParams params, QString search = {});
    // The whole reply body of a "success"; anything else fails with
    // "Failed to perform bulk action: ...".
    QCoro::Task<QJsonObject> performBulkAction(QJsonObject body);
    // Shows no toast of its own; fails with "Failed to import playbook"
    // unless the reply is a "success" with an object "data".
    QCoro::Task<PlaybookImportResult> importPlaybook(QString libraryPlaybookId);

    // The playbooks among the first 200 notes. A failure is logged and
    // reaches the caller.
    QCoro::Task<QList<PlaybookNoteEntry>> listPlaybookNotes();
    // The ready-made playbooks; a failure is logged and reaches the caller.
    QCoro::Task<QList<PlaybookLibraryEntry>> listPlaybookLibrary();
    // None on any failure (after a debug line) or when "data" is no object.
    QCoro::Task<std::optional<LibraryPlaybookDetail>> getLibraryPlaybook(QString tag);

private:
    DioClient *m_client;
};
