#pragma once

#include <QList>

class ElegantTextField;
class KitButtonBase;

// The keyboard of a form, as desktop users expect it: Return in a field
// moves on to the next one, and in the last field presses the form's main
// button. The button decides: an inert one (the form incomplete, a request
// in flight) ignores it, exactly as it ignores a click.
namespace FormKeys {

// Takes over each field's submit action. Fields that are hidden or disabled
// when Return is pressed are passed over.
void chain(const QList<ElegantTextField *> &fields, KitButtonBase *submit);

} // namespace FormKeys
