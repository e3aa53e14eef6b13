/*
 * Wraps a change on the service so that a page gets its outcome as a plain bool. confirmDelete()
 * asks first, then hands the call to attempt(), which turns an exception into a toast and false.
 * Both watch the page through a QPointer, since it may be destroyed during an await.
 */
#include "pages/contacts/contact_actions.h"

#include "theme/ui/elegant_dialogs.h"
#include "utils/error_translation.h"
#include "widgets/page/page_context.h"

#include <QPointer>
#include <QWidget>

namespace contactactions {

QCoro::Task<bool> attempt(
    QWidget *page, const PageContext *context, QString failureTitle, std::function<QCoro::Task<void>()> call)
{
    QPointer<QWidget> self(page);
    try {
        co_await call();
    } catch (...) {
        if (self)
            context->toast(ToastVariant::Error, failureTitle, friendlyErrorMessage(std::current_exception()));
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> confirmDelete(
    QWidget *page, const PageContext *context, QString title, std::function<QCoro::Task<void>()> remove)
{
    QPointer<QWidget> self(page);
    const QString body = QStringLiteral("This action cannot be undone.");
    const QString confirmLabel = QStringLiteral("Delete");
    const bool agreed = co_await confirmDestructive(page, title, body, confirmLabel);
    if (!self || !agreed)
        co_return false;
    // Named, not a temporary inside the await: GCC keeps those wrongly
    // across the suspension.
    QCoro::Task<bool> removing = attempt(page, context, QStringLiteral("Failed to delete"), std::move(remove));
    const bool removed = co_await std::move(removing);
    // False too when the deletion went through but the page went away meanwhile, so a caller may
    // use the page after true.
    co_return removed &&self;
}

} // namespace contactactions
