/*
 * Adapts the plugin's microphone to AudioCaptureSource by supplying the device steps that the base
 * class's start() and stop() call.
 */
#pragma once

#include "platform/core/audio/audio_capture_source.h"

#include <memory>

class PcmInputDevice;

// The microphone of the plugin.
class DeviceCaptureSource : public AudioCaptureSource
{
    Q_OBJECT
public:
    explicit DeviceCaptureSource(QObject *parent = nullptr);
    ~DeviceCaptureSource() override;

    Availability availability() const override;

protected:
    QString openDevice() override;
    void closeDevice() override;

private:
    PcmInputDevice *device() const;

    // Mutable because availability() is const yet may be the first call to need the device.
    mutable std::unique_ptr<PcmInputDevice> m_device;
};
