/*
 * Turns a confirm dialog's answer into a retry decision: a dialog that throws counts as
 * unanswered, and the stored session is cleared only after an explicit yes.
 */
#include "widgets/oauth/x_account_switch.h"

#include "platform/core/windows_auth_webview_reset.h"
#include "theme/ui/elegant_dialogs.h"

#include <QPointer>
#include <optional>

QCoro::Task<bool> confirmXAccountSwitch(QWidget *context)
{
    QPointer<QWidget> page(context);
    ElegantConfirmOptions options;
    options.title = QStringLiteral("Sign-in stopped");
    options.body = QStringLiteral("If X showed the wrong account, switch accounts and try again.");
    options.confirmLabel = QStringLiteral("Switch account");
    options.cancelLabel = QStringLiteral("Not now");
    std::optional<bool> answer;
    try {
        answer = co_await showElegantConfirm(context, options);
    } catch (...) {
        answer.reset();
    }
    // An empty optional also compares unequal to true, so no answer ends here like "Not now".
    if (!page || answer != true)
        co_return false;
    co_await WindowsAuthWebviewReset::clear();
    // The page may be destroyed during the clear; the session is then already forgotten, but the
    // caller is told not to retry.
    co_return page != nullptr;
}
