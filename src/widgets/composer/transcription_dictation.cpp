/*
 * Adapts the process's transcription service to the composer's DictationEngine interface. Only
 * start() goes through service(), which fetches the process instance if none was given and
 * forwards its change signal. The other methods read the stored pointer directly, so asking for
 * state or levels before the first start gives idle or empty values and builds nothing.
 */
#include "widgets/composer/transcription_dictation.h"

#include "services/voice/transcription_service.h"
#include "utils/detached_task.h"
#include "utils/process_wide.h"

namespace {
// The composer's controller keeps the base text itself; the service's own
// key names the one field it writes for.
const QString kTarget = QStringLiteral("floating-composer");
} // namespace

TranscriptionDictation &TranscriptionDictation::instance()
{
    static TranscriptionDictation dictation;
    // The registered function puts the one static object back to its unconnected state. It
    // disconnects while the pointer still names the service, and clearing m_connected lets the
    // next start() connect again.
    static const ProcessWide::Registrar reset("TranscriptionDictation", [] {
        if (dictation.m_service)
            QObject::disconnect(dictation.m_service, nullptr, &dictation, nullptr);
        dictation.m_service = nullptr;
        dictation.m_connected = false;
    });
    return dictation;
}

TranscriptionDictation::TranscriptionDictation(TranscriptionService *service, QObject *parent)
    : DictationEngine(parent)
    , m_service(service)
{ }

TranscriptionService *TranscriptionDictation::service()
{
    if (!m_service)
        m_service = &TranscriptionService::instance();
    // The flag keeps later starts from adding a second connection, which would emit changed twice
    // for one change.
    if (!m_connected) {
        connect(m_service, &TranscriptionService::changed, this, &DictationEngine::changed);
        m_connected = true;
    }
    return m_service;
}

DictationEngine::State TranscriptionDictation::state() const
{
    if (!m_service)
        return State::Idle;
    switch (m_service->state()) {
    case TranscriptionState::Idle:
        return State::Idle;
    case TranscriptionState::Connecting:
        return State::Connecting;
    case TranscriptionState::Recording:
        return State::Recording;
    case TranscriptionState::Transcribing:
        return State::Transcribing;
    case TranscriptionState::Stopping:
        return State::Stopping;
    case TranscriptionState::Error:
        return State::Error;
    }
    // Reached only if the service reports a value outside the listed cases.
    return State::Idle;
}

QString TranscriptionDictation::liveTranscript() const
{
    return m_service ? m_service->liveTranscript() : QString();
}

QList<double> TranscriptionDictation::levels() const
{
    return m_service ? m_service->waveform() : QList<double>();
}

QString TranscriptionDictation::errorMessage() const
{
    // No service and no error look the same to the caller: an empty string.
    return m_service ? m_service->lastError().value_or(QString()) : QString();
}

void TranscriptionDictation::start()
{
    detachTask(service()->start(kTarget, QString()), this, "dictation start");
}

void TranscriptionDictation::stop()
{
    if (m_service)
        detachTask(m_service->stop(), this, "dictation stop");
}

void TranscriptionDictation::abort()
{
    // Uses the key that start() passed, and leaves a service that was never reached alone.
    if (m_service)
        m_service->releaseTarget(kTarget);
}
