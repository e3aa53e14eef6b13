#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class ElegantLabel;
class PrimaryButton;
class TextActionButton;
class UpdateService;

// The toast's title for a version, and its message from the release notes:
// trimmed, none when blank, and past 120 characters cut to 117 and "..."
// (never between the two halves of a surrogate pair).
QString updateToastTitle(const QString &version);
std::optional<QString> updateToastMessage(const std::optional<QString> &notes);

// The card inside the update toast: monogram, title, close, notes, then
// "Install" and "Later".
class UpdateToastCard : public QWidget
{
    Q_OBJECT

public:
    UpdateToastCard(const QString &title, const std::optional<QString> &message, std::function<void()> onInstall,
        std::function<void()> onDismiss, QWidget *parent = nullptr);

    ElegantLabel *titleLabel() const { return m_title; }
    ElegantLabel *messageLabel() const { return m_message; }
    PrimaryButton *installButton() const { return m_install; }
    TextActionButton *laterButton() const { return m_later; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    ElegantLabel *m_title;
    ElegantLabel *m_message = nullptr;
    PrimaryButton *m_install;
    TextActionButton *m_later;
};

// Offers each newly found update once in a toast, while the shell lives.
// An update known before the shell existed is offered after its first frame.
class UpdateToastObserver : public QObject
{
    Q_OBJECT

public:
    // `context` is the shell the toasts belong to.
    explicit UpdateToastObserver(QWidget *context, UpdateService *service = nullptr);

    std::optional<QString> lastToastedVersion() const { return m_lastToastedVersion; }

private:
    void offer();

    QPointer<QWidget> m_context;
    QPointer<UpdateService> m_service;
    std::optional<QString> m_lastToastedVersion;
};
