#pragma once

#include "models/help_content.h"

#include <QList>
#include <QString>

// The help the client carries: every topic with its label and icon, the
// example prompts and the how-tos, in the order the help hub lists them.
// Nothing of it is fetched or stored.
namespace helpcatalogue {

// All fifteen, goals and strategy first, accounts last.
const QList<HelpTopic> &topics();
QString label(HelpTopic topic);
// The icon file under assets/icons.
QString icon(HelpTopic topic);
// The icon of the "All topics" and "All types" menu rows.
QString filterIcon();
const QList<HelpPrompt> &prompts();
const QList<HelpHowTo> &howTos();

} // namespace helpcatalogue
