/*
 * Configures an ElegantCard in its constructor and hands it the child only when one is given.
 */
#include "theme/ui/elegant/form_card.h"

FormCard::FormCard(QWidget *child, QWidget *parent)
    : ElegantCard(parent)
{
    setObjectName(QStringLiteral("formCard"));
    setPadding(QMargins(16, 16, 16, 16));
    setElevation(ElegantElevation::Standard);
    setRadius(6);
    if (child)
        setChild(child);
}
