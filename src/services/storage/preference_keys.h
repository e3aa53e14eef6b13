#pragma once

// Preference keys read by more than one part of the client.
namespace PreferenceKeys {
// The leader the user acts for; empty or the user's own id when acting for oneself.
inline constexpr char kLastLeaderId[] = "lastLeaderId";
} // namespace PreferenceKeys
