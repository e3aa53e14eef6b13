#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

class ElegantLabel;
class PrimaryButton;
class QStackedLayout;
class UpdateProgressBody;
class UpdateService;

// The screen that stands in for the whole application while the running
// version is below the manifest's minimum: what the update brings, a button
// that starts the download, and the download's progress and restart, since
// the shell (and its progress card) is hidden behind it.
class ForceUpdateBlocker : public QWidget
{
    Q_OBJECT

public:
    explicit ForceUpdateBlocker(UpdateService *service, QWidget *parent = nullptr);

    static QString messageFor(const std::optional<QString> &version);

    ElegantLabel *messageLabel() const { return m_message; }
    ElegantLabel *notesLabel() const { return m_notes; }
    PrimaryButton *checkButton() const { return m_check; }
    UpdateProgressBody *progressBody() const { return m_progress; }
    ElegantLabel *manualNote() const { return m_manual; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();

    QPointer<UpdateService> m_service;
    ElegantLabel *m_message;
    QWidget *m_notesBox;
    ElegantLabel *m_notes;
    PrimaryButton *m_check;
    ElegantLabel *m_manual;
    QWidget *m_progressBox;
    UpdateProgressBody *m_progress;
};

// Shows its child until an update becomes mandatory, then only the blocker.
class ForceUpdateGate : public QWidget
{
    Q_OBJECT

public:
    explicit ForceUpdateGate(QWidget *child, UpdateService *service = nullptr, QWidget *parent = nullptr);

    bool isBlocking() const;
    QWidget *child() const { return m_child; }
    ForceUpdateBlocker *blocker() const { return m_blocker; }

private:
    void sync();

    QPointer<UpdateService> m_service;
    QStackedLayout *m_stack;
    QWidget *m_child;
    ForceUpdateBlocker *m_blocker = nullptr;
};
