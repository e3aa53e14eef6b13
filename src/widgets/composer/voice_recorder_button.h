#pragma once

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

// The platform's record-to-file facility: AAC-LC in .m4a, 128 kbit/s,
// 44.1 kHz, mono, no gain control, echo cancellation or noise suppression.
class VoiceNoteRecorder : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QCoro::Task<bool> hasPermission() = 0;
    // Throws when recording cannot start (no encoder, an unwritable folder).
    virtual QCoro::Task<void> start(QString path) = 0;
    // Ends once the recorder has finished writing: before that the file
    // lacks its closing index and will not play. Returns the file's path.
    virtual QCoro::Task<QString> stop() = 0;
};

// Records a voice note and hands over the finished file with its length.
// Idle it is one button; recording, a strip with a pulsing dot, the running
// time, "Stop" and "Cancel".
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

private:
    void refresh();
    void reset();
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
};
