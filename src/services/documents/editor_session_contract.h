#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <exception>

// The server refused a save because the document changed elsewhere since it
// was opened; message() is the sentence shown to the user.
class StaleDocumentException : public std::exception
{
public:
    explicit StaleDocumentException(QString message);

    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// What a full-window editor frame needs of an open document's edit session:
// whether the buffer holds unsaved edits, a signal on every buffer change,
// and a save to the document's source.
class EditorSessionContract : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isDirty() const = 0;
    // Completes once the document is saved; throws StaleDocumentException when
    // the server refuses it as out of date, any other error otherwise.
    virtual QCoro::Task<void> save() = 0;

signals:
    // One per buffer change, carrying the buffer's dirty state after it.
    void dirtyChanged(bool dirty);
};
