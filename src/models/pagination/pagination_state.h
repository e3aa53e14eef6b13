#pragma once

#include "utils/wire_words.h"

#include <QString>
#include <array>

// The load state a paged list view keeps for itself.
enum class PaginationState { Initial, Loading, Loaded, Error };

namespace pagination_state {
inline constexpr std::array kDebugNames {
    WireWord { PaginationState::Initial, "PaginationState.initial" },
    WireWord { PaginationState::Loading, "PaginationState.loading" },
    WireWord { PaginationState::Loaded, "PaginationState.loaded" },
    WireWord { PaginationState::Error, "PaginationState.error" },
};

// "PaginationState.loaded": the form used in debug output.
inline QString debugName(PaginationState state)
{
    return wire::wordOf(kDebugNames, state);
}
} // namespace pagination_state
