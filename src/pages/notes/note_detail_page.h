#pragma once

#include "models/note.h"
#include "widgets/page/detail_page.h"
#include "widgets/page/form_page.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class SingleEntityScreenContext;

// "/notes/<id>": one note shown, its content edited in place, or ("new") a
// note started. A note that could not be loaded offers Retry, never an
// editor, so a Save cannot replace the stored note with an empty one. The
// title, tags and private flag are asked in "Note Details" when a note
// without a title is saved.
class NoteDetailPage : public QWidget
{
    Q_OBJECT

public:
    NoteDetailPage(const PageContext &context, QString id, QWidget *parent = nullptr);
    ~NoteDetailPage() override;

    bool isEditing() const { return m_editor != nullptr; }
    FormPage *editor() const { return m_editor; }
    DetailPage<Note> *view() const { return m_view; }

    // "Untitled - MM-dd-yy - <seconds since the epoch>" at that moment.
    static QString defaultTitle(const QDateTime &now);
    // The dialog's tags text split at "," into trimmed, non-empty tags.
    static QStringList tagsFrom(const QString &text);
    // What the assistant is told of the note on screen ("notes.detail"): the
    // last loaded or saved version, never unsaved edits.
    static QJsonObject serialize(const Note &note);

private:
    struct Details
    {
        QString title;
        QStringList tags;
        bool isPrivate = false;
    };

    void showView();
    void startEditing();
    QCoro::Task<FormOutcome> save(FormPage::Values values);
    QCoro::Task<std::optional<Details>> askDetails();
    QCoro::Task<void> remove();
    void leave();
    bool isNew() const { return m_id == QLatin1String("new"); }

    const PageContext &m_context;
    QString m_id;
    std::optional<Note> m_note;
    QPointer<DetailPage<Note>> m_view;
    QPointer<FormPage> m_editor;
    // Last: it goes first, before the note its serializer reads.
    std::unique_ptr<SingleEntityScreenContext> m_screenContext;
};
