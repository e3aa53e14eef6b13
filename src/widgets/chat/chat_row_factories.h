#pragma once

#include "widgets/chat/message_row.h"

#include <functional>
#include <memory>

// Rows other families draw (strategy drafts, multi-item approvals, content
// cards), installed at start-up. A family not installed gets a plain line.
struct ChatRowFactories
{
    using Factory = std::function<std::unique_ptr<MessageRow>(const Message &, const MessageRowEnvironment &)>;
    Factory strategyDraft;
    Factory multiItem;
    Factory contentCard;

    static ChatRowFactories &instance();
};
