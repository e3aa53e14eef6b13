/*
 * Gives each field a submit handler that looks ahead in list order when Return is pressed, so
 * fields hidden or disabled since are skipped.
 */
#include "theme/ui/elegant/form_keys.h"

#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"

#include <QPointer>

namespace FormKeys {

void chain(const QList<ElegantTextField *> &fields, KitButtonBase *submit)
{
    // Each handler holds its own copy of these weak pointers, so a field or button destroyed later
    // reads as null.
    QList<QPointer<ElegantTextField>> order;
    for (ElegantTextField *field : fields)
        order.append(field);
    const QPointer<KitButtonBase> button(submit);
    for (qsizetype i = 0; i < order.size(); ++i) {
        order[i]->setOnSubmitted([order, button, i](const QString &) {
            for (qsizetype j = i + 1; j < order.size(); ++j) {
                ElegantTextField *next = order[j];
                if (next && next->isVisibleTo(next->window()) && next->isFieldEnabled()) {
                    next->focusField();
                    return;
                }
            }
            if (button)
                button->activateAsClick();
        });
    }
}

} // namespace FormKeys
