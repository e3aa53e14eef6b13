#include "services/note_service.h"

#include "utils/exception_text.h"

#include <QDebug>

NoteService::NoteService(NoteRepository repository)
    : m_repository(repository)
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
