/*
 * Picks the page kind from width first, so 839 gives Unified even with a conversation id.
 */
#include "pages/home/home_pages.h"

namespace {
constexpr int kExpandedWidth = 840;
} // namespace

HomePageKind homePageFor(int windowWidth, const std::optional<QString> &conversationId)
{
    if (windowWidth < kExpandedWidth)
        return HomePageKind::Unified;
    return conversationId ? HomePageKind::ConversationDetail : HomePageKind::Desktop;
}
