#pragma once

#include "theme/ui/chrome/leave_guard.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <chrono>

class CircularLoader;
class ElegantLabel;
class ElegantWaveform;
class InteractionInputArea;
class SpeechService;
enum class SpeechState;

// The full-window voice conversation: the turning waveform, a status word,
// an instruction, mute and close, and a bar for typing. All voice work is the
// service's; the page starts, interrupts, mutes and stops it, forwards typed
// text and shows its state.
//
// Leaving by any way (close, a back request, a navigation, an error, the
// page being destroyed) stops a conversation the page started: nothing
// records with no page showing it.
class SpeechPage : public QWidget, public LeaveGuard
{
    Q_OBJECT

public:
    // How long leaving waits for the service to stop before it goes anyway.
    static constexpr std::chrono::milliseconds kStopLimit { 5000 };

    explicit SpeechPage(QWidget *parent = nullptr);
    explicit SpeechPage(SpeechService &service, QWidget *parent = nullptr);
    ~SpeechPage() override;

    bool isInitialized() const { return m_initialized; }

    // A back request: runs the close sequence once, which leaves the page
    // after the service stopped (or after the limit).
    void requestBack();

    bool canLeave() const override { return m_leaving; }
    // Stops the conversation (within the limit) and lets the router go on;
    // refused while the page's own close sequence is leaving.
    QCoro::Task<bool> confirmLeave() override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    class ControlButton;

    void build();
    void rebuild();
    void layoutLayers();
    void onTap();

    QCoro::Task<void> initializeSpeechService();
    QCoro::Task<void> startConversation();
    void handleInterrupt();
    void handleVoiceFromInput();
    void handleTextInput(const QString &text);
    QCoro::Task<void> startThenSend(QString text);
    void handleError(const QString &message);
    QCoro::Task<void> cancelConversation();
    // Awaits the service's stop for at most kStopLimit; logs how it ended.
    QCoro::Task<void> stopWithinLimit();
    // Pops the page, or goes home when nothing lies under it.
    void leave();

    SpeechService &m_service;
    bool m_initialized = false;
    bool m_errorHandled = false;
    // The page started a conversation: it is the page's to stop.
    bool m_ownsConversation = false;
    // The close sequence (or the router's leave) has begun.
    bool m_closing = false;
    // Stopped and on the way out: the router may pop without asking.
    bool m_leaving = false;
    bool m_errorCheckQueued = false;

    QWidget *m_loading = nullptr;
    QWidget *m_active = nullptr;
    ElegantWaveform *m_waveform = nullptr;
    ElegantLabel *m_status = nullptr;
    ElegantLabel *m_instruction = nullptr;
    ControlButton *m_mute = nullptr;
    ControlButton *m_close = nullptr;
    InteractionInputArea *m_input = nullptr;
};
