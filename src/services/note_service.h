#pragma once

#include "models/note.h"
#include "repositories/note_repository.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// The notes pages' checked layer over a note repository.
class NoteService
{
public:
    explicit NoteService(NoteRepository repository);
    // On the given client.
    explicit NoteService(DioClient &client);

    // None without a request for a blank id; the id is sent as given.
    QCoro::Task<std::optional<Note>> getNote(QString id);

    // Title and content must not be blank and are sent trimmed; tags are
    // trimmed, lower-cased, blank ones dropped and each kept once, in first
    // place. Nothing is sent when a check fails; never throws.
    QCoro::Task<std::optional<Note>> createNote(QString title, QString content, QStringList tags, bool isPrivate);
    // The id must not be blank; then the same checks as createNote.
    QCoro::Task<std::optional<Note>> updateNote(
        QString id, QString title, QString content, QStringList tags, bool isPrivate);
    QCoro::Task<bool> deleteNote(QString id);
    // Failures are logged and reach the caller.
    QCoro::Task<PaginatedResponse<Note>> getNotes(PaginationParams params, QString search = {});
    // The reply's body of one page of notes; failures as getNotes.
    QCoro::Task<QJsonValue> getNotesReply(PaginationParams params, QString search = {});
    // {"noteIds": ids, "action": "delete"}; the reply body, or a failure
    // "Failed to perform bulk action: ...".
    QCoro::Task<QJsonObject> performBulkAction(QStringList noteIds);

    static QStringList normalizedTags(const QStringList &tags);

private:
    NoteRepository m_repository;
};
