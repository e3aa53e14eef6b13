#pragma once

#include <QApplication>

// The application object. Qt has no error channel of its own for exceptions
// thrown from event handlers, so they are caught here, reported with the
// framework-error tag and the client keeps running.
class ClientApplication : public QApplication
{
    Q_OBJECT

public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;

    static void installErrorHandler();
    // The four console lines and the one log entry of a reported error.
    static void reportFrameworkError(
        const QString &exception, const QString &library, const QString &context, const QStringList &stack);
};
