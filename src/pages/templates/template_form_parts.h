#pragma once

#include "models/message_template.h"
#include "widgets/page/form_page.h"

#include <QPointer>
#include <QString>
#include <QVBoxLayout>
#include <functional>

// What the template forms share on their FormPage: the name field, the
// language chips, the frame's wiring, and the close after a save.
namespace templateform {

// "Template name" in the "Template details" card, which must not be blank; an edit shows the stored name
// read-only, since a template keeps its name.
FormPageField nameField(const QString &hint, bool readOnly = false);
// The fourteen template languages as a drop-down under the name, "en" first; an edit shows the stored one
// locked with its reason, since a template's language never changes.
FormPageChoice languageChoice(std::optional<QString> lockedReason = std::nullopt);
// The reason the e-mail, SMS and voice forms give for a locked language.
QString languageLockedReason();
// The extra rows (none: the fields say everything), the save and back of a
// template form.
void wire(FormPage::Spec &spec, const PageContext &context, QString submitLabel, std::function<QWidget *()> extra,
    std::function<QCoro::Task<FormOutcome>(FormPage::Values)> submit);
// The form filling its owner, edge to edge.
FormPage *host(QWidget *owner, const PageContext &context, FormPage::Spec spec);
// A column without margins on box, for the rows a form adds below its fields.
QVBoxLayout *column(QWidget *box, int spacing);
// A card of the form's own rows: its heading, the line under it, and the
// column the rows go in.
QVBoxLayout *card(QVBoxLayout *into, const QString &heading, const QString &subtitle);
// "Add a blank" in the accent colour at the start of its row, which runs insert.
QWidget *addBlankButton(std::function<void()> insert);
// The success toast, then back to the list, which loads again.
FormOutcome saved(const PageContext &context, const QString &toast);
// Waits for a form's save: a refusal is told in an error toast and keeps the
// form open; an answer closes it with `toast` as saved() does. Nothing is
// shown once the form is gone.
QCoro::Task<FormOutcome> finishSave(
    PageContext context, QPointer<QObject> form, QCoro::Task<std::optional<MessageTemplate>> request, QString toast);

} // namespace templateform
