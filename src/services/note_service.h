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
    explicit NoteService(NoteRepository repository = NoteRepository());

    // None without a request for a blank id; the id is sent as given.
    QCoro::Task<std::optional<Note>> getNote(QString id);

private:
    NoteRepository m_repository;
};
