#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <optional>

class DioClient;
class ElegantLabel;
class ElegantTextField;
class PrimaryButton;
class TextActionButton;

enum class MemoryReviewResult { approved, rejected };
enum class TrackingHealthDecision { acknowledged, paused, reportedBroken };

// "Keep this?": a memory the assistant captured from the user's chats,
// shown, optionally edited, then saved or discarded on the service. Closes
// itself with the result once the service has answered; a failure keeps it
// open with a line saying so.
class MemoryReviewSheet : public QWidget
{
    Q_OBJECT
public:
    // The decision is sent over `http`.
    MemoryReviewSheet(DioClient &http, QString pendingActionId, QString title, QString memoryText,
        std::optional<QString> subjectName = std::nullopt, QWidget *parent = nullptr);

    bool isBusy() const { return m_busy; }
    bool isEditing() const { return m_editing; }
    std::optional<QString> errorText() const { return m_error; }

    void save();
    void discard();
    void toggleEditing();

signals:
    void decided(MemoryReviewResult result);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Saves (with the edits, if any) or discards on the service, unless a
    // call already runs; closes with the result once it has answered.
    void startCall(MemoryReviewResult result, std::optional<QString> edited);
    QCoro::Task<void> runCall(MemoryReviewResult result, std::optional<QString> edited);
    void refresh();
    void finishWith(MemoryReviewResult result);

    DioClient &m_http;
    QString m_id;
    QString m_memoryText;
    bool m_editing = false;
    bool m_busy = false;
    std::optional<QString> m_error;
    ElegantLabel *m_memory;
    ElegantTextField *m_editor = nullptr;
    ElegantLabel *m_errorLine;
    TextActionButton *m_discard;
    TextActionButton *m_edit;
    TextActionButton *m_cancel;
    PrimaryButton *m_save;
};

// "Tracker check-in": one of the user's trackers went quiet or looks
// broken; accept it, pause it or report it. Only the severity "broken" is
// told apart; every other word reads as quiet.
class TrackingHealthSheet : public QWidget
{
    Q_OBJECT
public:
    // The decision is sent over `http`.
    TrackingHealthSheet(DioClient &http, QString inputStreamId, QString title, QString subtitle, QString severity,
        std::optional<QString> lastError = std::nullopt, QWidget *parent = nullptr);

    bool isBroken() const { return m_broken; }
    bool isBusy() const { return m_busy; }
    std::optional<QString> errorText() const { return m_error; }

    void acknowledge();
    void pause();
    void reportBroken();

signals:
    void decided(TrackingHealthDecision decision);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Pauses or reports on the service, unless a call already runs.
    void startCall(bool pausing);
    QCoro::Task<void> runCall(bool pausing);
    void refresh();
    void finishWith(TrackingHealthDecision decision);

    DioClient &m_http;
    QString m_id;
    bool m_broken;
    bool m_busy = false;
    std::optional<QString> m_error;
    ElegantLabel *m_errorLine;
    PrimaryButton *m_primary;
    TextActionButton *m_second;
    TextActionButton *m_third;
};

// Open the sheets in the kit's modal sheet and wait for them. None when the
// user closed the sheet without deciding. While a call is in flight the
// sheet cannot be dismissed, so a decision the service took always reaches
// the caller.
QCoro::Task<std::optional<MemoryReviewResult>> showMemoryReviewSheet(QWidget *context, DioClient &http,
    QString pendingActionId, QString title, QString memoryText, std::optional<QString> subjectName = std::nullopt);
QCoro::Task<std::optional<TrackingHealthDecision>> showTrackingHealthSheet(QWidget *context, DioClient &http,
    QString inputStreamId, QString title, QString subtitle, QString severity,
    std::optional<QString> lastError = std::nullopt);
