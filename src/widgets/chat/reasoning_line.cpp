#include "widgets/chat/reasoning_line.h"

#include "theme/ui/reasoning/reasoning_timeline.h"

QString reasoningLineText(const Message &message, bool live, const std::optional<QString> &statusMessage)
{
    if (live)
        return ReasoningTimeline::liveCapsuleText(message.thinkingRounds(), statusMessage);
    return ReasoningTimeline::composeSettledLine(
        message.thinkingRounds(), int(message.toolProgressSources().size()), message.thinkingDurationLabel());
}
