#include "platform/ui/web_engine_contexts.h"

#include <QCoreApplication>
#include <QDebug>
#include <QOpenGLContext>

// Exported by Qt Gui for Qt's own modules (the web engine reads it back);
// no public header declares the setter.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);

bool prepareWebEngineContexts()
{
    // Made once and kept to the end of the process, as the web engine that
    // draws through it is: deleting it after the platform is gone would crash.
    static QOpenGLContext *const shared = [] {
        if (QOpenGLContext *existing = QOpenGLContext::globalShareContext())
            return existing;
        // The application made no global context at its start (the flag was
        // not set then); this is the one it would have made, kept even when
        // it cannot be created, as the application keeps it: the engine
        // expects a global context to exist and checks whether it is valid.
        // Qt warns once that the flag comes late; the window's compositor
        // still reads it when a web view first needs it, which is what counts.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        auto *context = new QOpenGLContext; // NOLINT(cppcoreguidelines-owning-memory): kept for the process
        if (!context->create())
            qWarning().noquote() << "[WebView] No OpenGL context for the web engine; it draws in software";
        qt_gl_set_global_share_context(context);
        return context;
    }();
    return shared->isValid();
}
