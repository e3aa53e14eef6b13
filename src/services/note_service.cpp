#include "services/note_service.h"

#include "utils/exception_text.h"

#include <QDebug>
#include <QJsonArray>
#include <stdexcept>

namespace {

void noteServiceDebug(const QString &line)
{
    qDebug().noquote() << line;
}

// The failing check's line, or none when title and content can be sent.
std::optional<QString> noteCheckFailure(const QString &title, const QString &content)
{
    if (title.trimmed().isEmpty())
        return QStringLiteral("[NoteService] Note title cannot be empty");
    if (content.trimmed().isEmpty())
        return QStringLiteral("[NoteService] Note content cannot be empty");
    return std::nullopt;
}

} // namespace

NoteService::NoteService(NoteRepository repository)
    : m_repository(repository)
{ }

NoteService::NoteService(DioClient &client)
    : m_repository(client)
{ }

QCoro::Task<std::optional<Note>> NoteService::getNote(QString id)
{
    if (id.trimmed().isEmpty()) {
        qDebug().noquote() << QStringLiteral("[NoteService] Invalid note ID provided");
        co_return std::nullopt;
    }
    try {
        std::optional<Note> note = co_await m_repository.getNote(id);
        co_return note;
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[NoteService] Failed to get note %1: %2")
                                  .arg(id, exceptionText(std::current_exception()));
    }
    co_return std::nullopt;
}

QStringList NoteService::normalizedTags(const QStringList &tags)
{
    QStringList out;
    for (const QString &tag : tags) {
        const QString clean = tag.trimmed().toLower();
        if (!clean.isEmpty() && !out.contains(clean))
            out.append(clean);
    }
    return out;
}

QCoro::Task<std::optional<Note>> NoteService::createNote(
    QString title, QString content, QStringList tags, bool isPrivate)
{
    if (const std::optional<QString> failure = noteCheckFailure(title, content)) {
        noteServiceDebug(*failure);
        co_return std::nullopt;
    }
    try {
        std::optional<Note> note
            = co_await m_repository.createNote(title.trimmed(), content.trimmed(), normalizedTags(tags), isPrivate);
        co_return note;
    } catch (...) {
        noteServiceDebug(
            QStringLiteral("[NoteService] Failed to create note: ") + exceptionText(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<Note>> NoteService::updateNote(
    QString id, QString title, QString content, QStringList tags, bool isPrivate)
{
    if (id.trimmed().isEmpty()) {
        noteServiceDebug(QStringLiteral("[NoteService] Invalid note ID provided"));
        co_return std::nullopt;
    }
    if (const std::optional<QString> failure = noteCheckFailure(title, content)) {
        noteServiceDebug(*failure);
        co_return std::nullopt;
    }
    try {
        std::optional<Note> note
            = co_await m_repository.updateNote(id, title.trimmed(), content.trimmed(), normalizedTags(tags), isPrivate);
        co_return note;
    } catch (...) {
        noteServiceDebug(QStringLiteral("[NoteService] Failed to update note %1: %2")
                             .arg(id, exceptionText(std::current_exception())));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> NoteService::deleteNote(QString id)
{
    if (id.trimmed().isEmpty()) {
        noteServiceDebug(QStringLiteral("[NoteService] Invalid note ID provided"));
        co_return false;
    }
    try {
        const bool deleted = co_await m_repository.deleteNote(id);
        co_return deleted;
    } catch (...) {
        noteServiceDebug(QStringLiteral("[NoteService] Failed to delete note %1: %2")
                             .arg(id, exceptionText(std::current_exception())));
    }
    co_return false;
}

QCoro::Task<PaginatedResponse<Note>> NoteService::getNotes(PaginationParams params, QString search)
{
    try {
        PaginatedResponse<Note> page = co_await m_repository.getNotes(params, search);
        co_return page;
    } catch (...) {
        noteServiceDebug(
            QStringLiteral("[NoteService] Failed to get notes: ") + exceptionText(std::current_exception()));
        throw;
    }
}

QCoro::Task<QJsonValue> NoteService::getNotesReply(PaginationParams params, QString search)
{
    try {
        QJsonValue reply = co_await m_repository.getNotesReply(params, search);
        co_return reply;
    } catch (...) {
        noteServiceDebug(
            QStringLiteral("[NoteService] Failed to get notes: ") + exceptionText(std::current_exception()));
        throw;
    }
}

QCoro::Task<QJsonObject> NoteService::performBulkAction(QStringList noteIds)
{
    try {
        const QJsonObject body { { QStringLiteral("noteIds"), QJsonArray::fromStringList(noteIds) },
            { QStringLiteral("action"), QStringLiteral("delete") } };
        QJsonObject reply = co_await m_repository.performBulkAction(body);
        co_return reply;
    } catch (...) {
        const QString error = exceptionText(std::current_exception());
        noteServiceDebug(QStringLiteral("[NoteService] Failed to perform bulk action: ") + error);
        throw std::runtime_error(("Failed to perform bulk action: " + error).toStdString());
    }
}
