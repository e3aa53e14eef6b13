/*
 * Delivers Qt events inside a try block once the handler is installed, and turns an escaping
 * exception into tagged console lines and a log entry. The flag is process-wide and is only ever
 * set, never cleared.
 */
#include "app/client_application.h"

#include "services/logging/file_logger.h"

#include <QDebug>
#include <exception>

namespace {
bool g_handlerInstalled = false;
}

void ClientApplication::installErrorHandler()
{
    g_handlerInstalled = true;
}

void ClientApplication::reportFrameworkError(
    const QString &exception, const QString &library, const QString &context, const QStringList &stack)
{
    // Keeps the first 12 entries: a stack of 30 loses its last 18. Reports from notify pass an
    // empty stack and show the placeholder.
    const QString stackText = stack.isEmpty() ? QStringLiteral("<no stack>") : stack.mid(0, 12).join(u'\n');
    const QString tag = QStringLiteral("[FRAMEWORK_ERROR]");
    qWarning().noquote() << tag << exception;
    qWarning().noquote() << tag << QStringLiteral("library=") + library;
    qWarning().noquote() << tag << QStringLiteral("context=") + context;
    qWarning().noquote() << tag << QStringLiteral("stack:\n") + stackText;
    FileLogger::log(tag + u' ' + exception + QStringLiteral(" | library=") + library + QStringLiteral(" | context=")
        + context + u'\n' + stackText);
}

bool ClientApplication::notify(QObject *receiver, QEvent *event)
{
    // Until installErrorHandler has run, an exception leaves this function uncaught.
    if (!g_handlerInstalled)
        return QApplication::notify(receiver, event);
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        reportFrameworkError(QString::fromUtf8(e.what()), QStringLiteral("widgets"),
            QStringLiteral("while delivering an event to ")
                + QString::fromLatin1(receiver ? receiver->metaObject()->className() : "nothing"),
            {});
    } catch (...) {
        reportFrameworkError(
            QStringLiteral("unknown exception"), QStringLiteral("widgets"), QStringLiteral("event delivery"), {});
    }
    // Reached only after a caught exception: the event counts as not handled.
    return false;
}
