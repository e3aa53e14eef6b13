#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>

class QWidget;
struct PageContext;

// How the address book's pages run a change on the service.
namespace contactactions {

// Runs `call` for `page`: a failure says `failureTitle` and why in a toast
// while the page stands. True when the call went through.
QCoro::Task<bool> attempt(
    QWidget *page, const PageContext *context, QString failureTitle, std::function<QCoro::Task<void>()> call);
// Asks whether to delete what `title` asks about ("This action cannot be
// undone.", "Delete"), then deletes it with `remove` (a failure as
// attempt's, "Failed to delete"). True when it is deleted and the page
// still stands.
QCoro::Task<bool> confirmDelete(
    QWidget *page, const PageContext *context, QString title, std::function<QCoro::Task<void>()> remove);

} // namespace contactactions
