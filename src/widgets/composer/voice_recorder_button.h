#pragma once

#include "platform/core/audio/voice_note_recorder.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ElegantCard;
class PrimaryButton;
class QLabel;
class QTimer;
class TextActionButton;

// Records a voice note and hands over the finished file with its length.
// Idle it is one button; recording, a strip with a pulsing dot, the running
// time, "Stop" and "Cancel". The microphone is open only while the strip is
// on screen: a recording that ends by itself returns the view to idle, and
// hiding or closing the view drops its recording.
class VoiceRecorderButton : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        std::function<void(const QString &file, std::chrono::milliseconds duration)> onRecorded;
        std::function<void()> onCancel;
        // Epoch milliseconds; the system clock when unset.
        std::function<qint64()> nowMs;
        QString folder; // the temporary folder when empty
    };

    // The recorder is shared: after the view is gone it must still finish
    // stopping so its file can be deleted.
    VoiceRecorderButton(std::shared_ptr<VoiceNoteRecorder> recorder, Options options, QWidget *parent = nullptr);
    ~VoiceRecorderButton() override;

    static QString formatDuration(std::chrono::milliseconds duration);

    bool isRecording() const { return m_recording; }
    bool isBusy() const { return m_busy; }
    QString errorMessage() const;
    QString elapsedText() const;

    QCoro::Task<void> start();
    QCoro::Task<void> stop();
    QCoro::Task<void> cancel();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    void reset();
    // The start of a stop or a cancel: false when no recording runs or a
    // call is in flight; else the button turns busy and the clock stops.
    bool beginStopping();
    // Stops the recorder out of sight and deletes what it wrote.
    void abandon();
    void onInterrupted(const QString &error);
    qint64 now() const;

    std::shared_ptr<VoiceNoteRecorder> m_recorder;
    Options m_options;
    PrimaryButton *m_idle;
    ElegantCard *m_strip;
    QWidget *m_dot;
    QLabel *m_time;
    PrimaryButton *m_stop;
    TextActionButton *m_cancel;
    QLabel *m_error;
    QTimer *m_tick;
    std::optional<qint64> m_startedAt;
    QString m_path;
    bool m_recording = false;
    bool m_busy = false;
    // Hidden while a start was in flight: that recording is dropped.
    bool m_abandonStart = false;
};
