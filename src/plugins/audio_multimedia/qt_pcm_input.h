#pragma once

#include "platform/core/audio/audio_device_plugin.h"

#include <QObject>
#include <memory>

class QAudioSource;
class QIODevice;

// The default microphone through QAudioSource, in pull mode.
class QtPcmInput : public PcmInputDevice
{
public:
    QtPcmInput();
    ~QtPcmInput() override;

    bool hasInput() const override;
    QString open(std::function<void(const QByteArray &)> onData, std::function<void(const QString &)> onError) override;
    void close() override;

private:
    // Receives the source's signals; dropped with the source on close.
    std::unique_ptr<QObject> m_context;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_stream = nullptr;
};
