#pragma once

#include "widgets/composer/dictation_engine.h"

#include <QObject>
#include <QPointer>
#include <chrono>

class QPlainTextEdit;
class QTimer;

// Binds one text field to the dictation engine. The field that started a
// dictation owns it: only a controller on that field writes, so a second
// composer or an onboarding card never rewrites its own field from someone
// else's words, and a controller built for the same field (a bar swap)
// carries on with the base text the dictation started from.
class VoiceDictationController : public QObject
{
    Q_OBJECT

public:
    VoiceDictationController(QPlainTextEdit *field, DictationEngine *engine, QObject *parent = nullptr);
    // Stops the dictation this field owns unless another controller on the
    // same field takes it over before control returns to the event loop.
    ~VoiceDictationController() override;

    DictationEngine::State state() const;
    bool isActive() const;
    bool ownsDictation() const;
    void toggle();
    // Stops and writes nothing more: the surface moved to another
    // conversation, thread or route.
    void abandon();

    // "Stopping" waits at most this long for the server's final words.
    static constexpr std::chrono::milliseconds kStopLimit { 5000 };
    static void setStopLimitForTesting(std::chrono::milliseconds limit);

    // base + joiner + transcript; no joiner after an empty base or one that
    // ends in a blank, newline or tab.
    static QString joined(const QString &base, const QString &transcript);

signals:
    void changed();

private:
    void onEngineChanged();

    QPointer<QPlainTextEdit> m_field;
    QPointer<DictationEngine> m_engine;
    QTimer *m_stopLimit;
};
