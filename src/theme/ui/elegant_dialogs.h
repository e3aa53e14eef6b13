#pragma once

#include "theme/ui/modal_host.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <type_traits>

class ElegantLabel;

struct ElegantConfirmOptions
{
    QString title;
    QString confirmLabel;
    std::optional<QString> body;
    // Shown instead of the body text when given; the dialog takes ownership.
    QWidget *bodyWidget = nullptr;
    QString cancelLabel = QStringLiteral("Cancel");
    // The confirm button names an action that removes or ends something
    // ("Delete", "Stop watching"): it is drawn as red text rather than the
    // main call to action, so it never reads as the safe choice.
    bool destructive = false;
};

// Open the dialog now and return its overlay, for callers that listen to
// ModalOverlay::finished instead of awaiting.
ModalOverlay *openElegantConfirm(QWidget *context, ElegantConfirmOptions options);
ModalOverlay *openElegantInfoDialog(
    QWidget *context, const QString &title, const QString &message, const QString &dismissLabel = QStringLiteral("OK"));

// True for the confirm button, false for cancel, nothing for a click
// outside or Escape. Only exactly true is consent.
QCoro::Task<std::optional<bool>> showElegantConfirm(QWidget *context, ElegantConfirmOptions options);
// Asks before something that removes or ends: `confirmLabel` drawn as the
// destructive action, the focus on Cancel. True only when the user pressed
// the confirm button and `context` is still there, so a caller that goes
// on touches a live widget.
QCoro::Task<bool> confirmDestructive(QWidget *context, QString title, QString body, QString confirmLabel,
    QString cancelLabel = QStringLiteral("Cancel"));
QCoro::Task<void> showElegantInfoDialog(
    QWidget *context, QString title, QString message, QString dismissLabel = QStringLiteral("OK"));

struct ElegantTextPromptOptions
{
    QString title;
    QString fieldLabel;
    QString text;
    QString confirmLabel;
    QString cancelLabel = QStringLiteral("Cancel");
};

// One line of text asked in a modal: the text when confirmed (the button or
// Enter), nothing when cancelled, dismissed or Escaped.
QCoro::Task<std::optional<QString>> showElegantTextPrompt(QWidget *context, ElegantTextPromptOptions options);

enum class UnsavedChangesChoice { Discard, Save, Cancel };
// Leaves the modal-presence count alone: the composer stays visible.
QCoro::Task<std::optional<UnsavedChangesChoice>> showElegantUnsavedChanges(
    QWidget *context, QString message, QString title = QStringLiteral("Unsaved changes"));
// Asks an edited page whether to save before it goes: true when it may go
// (Discard, a Save that saved, or the page gone while asking), false when it
// stays (Cancel, dismissed, or a save that failed). save answers whether it
// saved.
QCoro::Task<bool> leaveAfterAskingToSave(QWidget *page, QString question, std::function<QCoro::Task<bool>()> save);

// One busy overlay, used once. dismiss() closes the very overlay this
// controller opened, never whatever modal happens to be on top.
class ElegantLoadingController : public QObject
{
    Q_OBJECT
public:
    ElegantLoadingController(
        QWidget *context, const QString &message, bool barrierDismissible = false, QObject *parent = nullptr);
    ~ElegantLoadingController() override;

    // Completes when the busy overlay has closed.
    QCoro::Task<void> show();
    void dismiss();
    void dispose();

    void setMessage(const QString &message);
    bool isShowing() const { return m_showing; }
    bool isDisposed() const { return m_disposed; }
    ModalOverlay *overlay() const { return m_overlay; }

private:
    void open();

    QPointer<QWidget> m_context;
    QString m_message;
    bool m_barrierDismissible;
    QPointer<ModalOverlay> m_overlay;
    QPointer<ElegantLabel> m_label;
    bool m_showing = false;
    bool m_disposed = false;
};

namespace detail {
// Opens the busy overlay without waiting for it to close.
void openLoading(ElegantLoadingController &controller);
} // namespace detail

// Runs the task behind a busy overlay; the overlay closes however the task
// ends, and the task's error reaches the caller unchanged.
template<typename Fn>
auto withElegantLoading(QWidget *context, QString message, Fn task, bool barrierDismissible = false)
    -> std::invoke_result_t<Fn>
{
    ElegantLoadingController controller(context, message, barrierDismissible);
    detail::openLoading(controller);
    struct Close
    {
        ElegantLoadingController &controller;
        ~Close()
        {
            controller.dismiss();
            controller.dispose();
        }
    } close { controller };
    co_return co_await task();
}
