#pragma once

#include "widgets/composer/dictation_engine.h"

#include <QPointer>

class TranscriptionService;

// The process's transcription service seen as the composer's dictation.
// The service is reached on the first start only: building it earlier would
// load the microphone plugin at start-up.
class TranscriptionDictation : public DictationEngine
{
    Q_OBJECT

public:
    static TranscriptionDictation &instance();
    // service: tests give their own; none means the process instance.
    explicit TranscriptionDictation(TranscriptionService *service = nullptr, QObject *parent = nullptr);

    State state() const override;
    QString liveTranscript() const override;
    QList<double> levels() const override;
    QString errorMessage() const override;
    void start() override;
    void stop() override;
    void abort() override;

private:
    TranscriptionService *service();

    QPointer<TranscriptionService> m_service;
    bool m_connected = false;
};
