/*
 * Records a voice note from a button that turns into a strip with the running time, Stop and
 * Cancel. Two flags carry the state: neither is idle, busy alone is starting, recording alone is
 * running, and both together are closing. start(), stop() and cancel() are coroutines that may
 * outlive the widget, so they hold the recorder themselves and check a guarded pointer after
 * waiting. A finished file goes to onRecorded; a note that is cancelled, interrupted or left
 * behind by a closed view is deleted.
 */
#include "widgets/composer/voice_recorder_button.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
// A 10 px red dot breathing between 45 % and full opacity.
class PulsingDot : public QWidget
{
public:
    explicit PulsingDot(QWidget *parent)
        : QWidget(parent)
        , m_anim(new QVariantAnimation(this))
    {
        setFixedSize(10, 10);
        m_anim->setStartValue(0.45);
        m_anim->setEndValue(1.0);
        m_anim->setDuration(900);
        connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_opacity = v.toReal();
            update();
        });
        // Turning round at each end gives 900 ms up and 900 ms down without a jump. A backward run
        // starts from the end value.
        connect(m_anim, &QVariantAnimation::finished, this, [this] {
            m_anim->setDirection(m_anim->direction() == QAbstractAnimation::Forward ? QAbstractAnimation::Backward
                                                                                    : QAbstractAnimation::Forward);
            m_anim->start();
        });
    }

protected:
    void showEvent(QShowEvent *) override
    {
        if (KitMotion::animationsEnabled())
            m_anim->start();
    }
    // stop() does not emit finished, so the handler above does not start the animation again while
    // the dot is hidden.
    void hideEvent(QHideEvent *) override { m_anim->stop(); }
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        p.setOpacity(m_opacity);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(0xFFE53E3E));
        p.drawEllipse(rect());
    }

private:
    QVariantAnimation *m_anim;
    // Stays at full opacity when animations are off, as no value ever arrives.
    qreal m_opacity = 1.0;
};

void deleteFile(const QString &path)
{
    if (!path.isEmpty() && QFile::exists(path))
        QFile::remove(path);
}

// Waits for a recorder that outlived its view, then deletes what it wrote.
QCoro::Task<void> reap(std::shared_ptr<VoiceNoteRecorder> recorder, QString path)
{
    // Both parameters are taken by value, so the coroutine keeps the recorder alive and has its
    // own path after the caller has returned or cleared its members.
    QString written;
    try {
        QCoro::Task<QString> stopping = recorder->stop();
        written = co_await stopping;
    } catch (const std::exception &error) {
        qDebug().noquote()
            << QStringLiteral("[VoiceRecorderButton] stop after close failed: %1").arg(QString::fromUtf8(error.what()));
    }
    // Also runs after a failed stop. The path chosen at the start wins, and the one the recorder
    // returns is used only when there was none.
    deleteFile(path.isEmpty() ? written : path);
}
} // namespace

VoiceRecorderButton::VoiceRecorderButton(std::shared_ptr<VoiceNoteRecorder> recorder, Options options, QWidget *parent)
    : QWidget(parent)
    , m_recorder(std::move(recorder))
    , m_options(std::move(options))
    , m_tick(new QTimer(this))
{
    setObjectName(QStringLiteral("voiceRecorderButton"));
    auto *column = kit::columnLayout(this, { 0, 0, 0, 0 });
    m_idle = new PrimaryButton(QStringLiteral("Record voice note"), {}, this);
    m_idle->setObjectName(QStringLiteral("recordVoiceNote"));
    column->addWidget(m_idle);

    m_strip = new ElegantCard(this);
    m_strip->setObjectName(QStringLiteral("recordingStrip"));
    auto *stripContent = new QWidget(m_strip);
    auto *row = kit::rowLayout(stripContent, { 0, 0, 0, 0 }, 12);
    m_dot = new PulsingDot(stripContent);
    row->addWidget(m_dot);
    m_time = new QLabel(stripContent);
    m_time->setObjectName(QStringLiteral("recordingTime"));
    // Figures of one width keep the time from jittering as it runs; this Qt
    // cannot ask the text face for its tabular figures, so a fixed face.
    QFont figures = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    figures.setPixelSize(15);
    m_time->setFont(figures);
    row->addWidget(m_time);
    row->addStretch(1);
    m_stop = new PrimaryButton(QStringLiteral("Stop"), {}, stripContent);
    m_stop->setObjectName(QStringLiteral("stopRecording"));
    row->addWidget(m_stop);
    m_cancel = new TextActionButton(QStringLiteral("Cancel"), {}, stripContent);
    m_cancel->setObjectName(QStringLiteral("cancelRecording"));
    row->addWidget(m_cancel);
    m_strip->setChild(stripContent);
    column->addWidget(m_strip);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("recorderError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    column->addWidget(m_error);

    // Without a recorder the button still shows, but start() returns at once.
    if (m_recorder)
        connect(m_recorder.get(), &VoiceNoteRecorder::interrupted, this, &VoiceRecorderButton::onInterrupted);
    // Four ticks a second keep the displayed second at most about a quarter of a second late. Each
    // tick measures from the start time, so late ticks do not add up.
    m_tick->setInterval(250);
    connect(m_tick, &QTimer::timeout, this, [this] {
        if (m_startedAt)
            m_time->setText(formatDuration(std::chrono::milliseconds(now() - *m_startedAt)));
    });
    // Comes last because it touches all the child widgets built above.
    refresh();
}

VoiceRecorderButton::~VoiceRecorderButton()
{
    m_tick->stop();
    // The recorder finishes writing after the view is gone; only then can
    // its file go. Nothing is handed over any more.
    if (m_recording && m_recorder)
        detachTask(reap(m_recorder, m_path), m_recorder.get(), "voice note reap");
}

// The start time and later readings must both come from here, or the difference between them means
// nothing.
qint64 VoiceRecorderButton::now() const
{
    return m_options.nowMs ? m_options.nowMs() : QDateTime::currentMSecsSinceEpoch();
}

QString VoiceRecorderButton::formatDuration(std::chrono::milliseconds duration)
{
    // 75400 ms is 75 whole seconds and shows as "01:15". A clock that steps back gives a negative
    // span, which shows as "00:00".
    const qint64 seconds = std::max<qint64>(0, duration.count() / 1000);
    return QStringLiteral("%1:%2")
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString VoiceRecorderButton::errorMessage() const
{
    return m_error->text();
}

QString VoiceRecorderButton::elapsedText() const
{
    return m_time->text();
}

void VoiceRecorderButton::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised window is still the user's; a closed sheet is not.
    if (!event->spontaneous())
        abandon();
}

void VoiceRecorderButton::abandon()
{
    // A start still waiting on the recorder cannot be stopped from here. The flag asks start() to
    // discard the recording once its wait is over.
    if (m_busy && !m_recording) {
        m_abandonStart = true;
        return;
    }
    if (!m_recording || m_busy)
        return; // idle, or a stop or cancel already closing the microphone
    m_tick->stop();
    // The path is copied into the task before reset() clears it. The button is idle again at once,
    // while the recorder closes and its file is deleted in the background. onCancel is not called.
    detachTask(reap(m_recorder, m_path), m_recorder.get(), "voice note reap");
    reset();
}

void VoiceRecorderButton::onInterrupted(const QString &error)
{
    // While busy, the start, stop or cancel in progress settles the state and the file itself.
    if (!m_recording || m_busy)
        return;
    // The strip must not say "recording" once the microphone is closed; a
    // note cut off by the device is not handed over.
    qWarning().noquote() << QStringLiteral("[VoiceRecorderButton] recording ended by itself: %1").arg(error);
    m_tick->stop();
    // Deleted directly, without reap(), because the recorder has already ended by itself. The path
    // must be used before reset() clears it.
    deleteFile(m_path);
    reset();
}

void VoiceRecorderButton::refresh()
{
    // The strip stays visible while a stop or cancel is closing the recorder, because m_recording
    // remains set until reset().
    m_idle->setVisible(!m_recording);
    m_strip->setVisible(m_recording);
    // Busy makes start, stop and cancel exclusive.
    m_idle->setOnPressed(m_busy ? std::function<void()>() : [this] { detachTask(start(), this, "voice note start"); });
    m_stop->setOnPressed(m_busy ? std::function<void()>() : [this] { detachTask(stop(), this, "voice note stop"); });
    m_cancel->setOnPressed(
        m_busy ? std::function<void()>() : [this] { detachTask(cancel(), this, "voice note cancel"); });
    m_error->setVisible(!m_error->text().isEmpty());
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::txtSecondary().name(QColor::HexArgb)));
}

void VoiceRecorderButton::reset()
{
    m_recording = false;
    m_busy = false;
    m_startedAt.reset();
    m_path.clear();
    m_time->setText(formatDuration(std::chrono::milliseconds(0)));
    // Last, since it derives visibility and button handlers from the flags set above.
    refresh();
}

QCoro::Task<void> VoiceRecorderButton::start()
{
    if (m_busy || m_recording || !m_recorder)
        co_return;
    // The widget can be destroyed during each wait below. After a wait, members may be touched
    // only once self is known to be alive; until then only the locals are used.
    QPointer<VoiceRecorderButton> self(this);
    std::shared_ptr<VoiceNoteRecorder> recorder = m_recorder;
    // Set before the first wait, so a second press cannot start another recording while the
    // permission question is open.
    m_busy = true;
    // Forgets an abandon that belonged to an earlier attempt.
    m_abandonStart = false;
    m_error->clear();
    refresh();
    QString path;
    try {
        QCoro::Task<bool> asking = recorder->hasPermission();
        const bool allowed = co_await asking;
        if (!self)
            co_return;
        // A refusal is an ordinary answer, not an exception. No file has been named yet, so there
        // is nothing to delete.
        if (!allowed) {
            m_busy = false;
            m_error->setText(QStringLiteral("Microphone is off. Turn it on in Settings to record a voice note."));
            refresh();
            co_return;
        }
        const QString folder = m_options.folder.isEmpty()
            ? QStandardPaths::writableLocation(QStandardPaths::TempLocation)
            : m_options.folder;
        // The milliseconds keep the names of successive notes apart. They come from the system
        // clock even when the options supply another one.
        path = QDir(folder).filePath(QStringLiteral("voice_note_%1.m4a").arg(QDateTime::currentMSecsSinceEpoch()));
        QCoro::Task<void> starting = recorder->start(path);
        co_await starting;
    } catch (const std::exception &error) {
        qDebug().noquote()
            << QStringLiteral("[VoiceRecorderButton] start failed: %1").arg(QString::fromUtf8(error.what()));
        // Checked before any member is written, as the failure may arrive after the widget is
        // gone.
        if (!self)
            co_return;
        m_busy = false;
        m_recording = false;
        m_error->setText(QStringLiteral("Could not start recording. Please try again."));
        refresh();
        co_return;
    }
    // The recorder is running by now, but the view has closed or was hidden meanwhile. It must be
    // stopped and its file deleted, or the microphone would stay open with nothing on screen to
    // stop it.
    if (!self || self->m_abandonStart) {
        detachTask(reap(recorder, path), recorder.get(), "voice note reap");
        if (self)
            self->reset();
        co_return;
    }
    // Set only after the recorder has started, so the strip never shows for an attempt that
    // failed.
    m_recording = true;
    m_busy = false;
    m_path = path;
    // Taken after the waits, so time spent on the permission question does not count towards the
    // note.
    m_startedAt = now();
    m_time->setText(formatDuration(std::chrono::milliseconds(0)));
    m_tick->start();
    refresh();
}

// The common gate of stop() and cancel(): the first to pass sets busy, and the other then gets
// false and leaves. Stopping the tick freezes the shown time while the recorder closes.
bool VoiceRecorderButton::beginStopping()
{
    if (m_busy || !m_recording)
        return false;
    m_busy = true;
    m_tick->stop();
    refresh();
    return true;
}

QCoro::Task<void> VoiceRecorderButton::stop()
{
    if (!beginStopping())
        co_return;
    QPointer<VoiceRecorderButton> self(this);
    std::shared_ptr<VoiceNoteRecorder> recorder = m_recorder;
    // Measured to the press, not to the end of the recorder's stop.
    const auto duration = std::chrono::milliseconds(m_startedAt ? now() - *m_startedAt : 0);
    // A copy, because the member is gone once the widget is destroyed or reset.
    QString path = m_path;
    try {
        QCoro::Task<QString> stopping = recorder->stop();
        const QString written = co_await stopping;
        if (path.isEmpty())
            path = written;
    } catch (const std::exception &error) {
        qWarning().noquote()
            << QStringLiteral("[VoiceRecorderButton] stop failed: %1").arg(QString::fromUtf8(error.what()));
        // After a failed stop the button returns to idle and onRecorded is not called.
        if (self)
            self->reset();
        co_return;
    }
    // Nobody is left to receive the note, so its file is removed here.
    if (!self) {
        deleteFile(path);
        co_return;
    }
    // Handed over only once the recorder has finished writing, and only a
    // file that is really there.
    const QFileInfo file(path);
    // A missing or empty file brings the button back to idle without calling onRecorded.
    const bool complete = file.isFile() && file.size() > 0;
    // Done before the callback, so that its code finds an idle button. Nothing of this widget is
    // used after the callback, which may therefore close the view.
    reset();
    if (complete && m_options.onRecorded)
        m_options.onRecorded(path, duration);
}

QCoro::Task<void> VoiceRecorderButton::cancel()
{
    if (!beginStopping())
        co_return;
    QPointer<VoiceRecorderButton> self(this);
    std::shared_ptr<VoiceNoteRecorder> recorder = m_recorder;
    const QString path = m_path;
    QString written;
    try {
        QCoro::Task<QString> stopping = recorder->stop();
        written = co_await stopping;
    } catch (const std::exception &) {
        // Whatever the recorder did, the note is discarded.
    }
    // Comes before the check on self, so the file is deleted even if the widget vanished during
    // the wait. If stop() threw, written is empty and only the known path can be removed.
    deleteFile(path.isEmpty() ? written : path);
    if (!self)
        co_return;
    // As in stop(), the button is idle before the callback runs, and the callback is the last
    // step.
    reset();
    if (m_options.onCancel)
        m_options.onCancel();
}
