#include "widgets/chat/chat_row_factories.h"

#include "utils/process_wide.h"

ChatRowFactories &ChatRowFactories::instance()
{
    static ChatRowFactories factories;
    static const ProcessWide::Registrar reset("ChatRowFactories", [] { factories = ChatRowFactories {}; });
    return factories;
}
