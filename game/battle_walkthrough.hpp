#pragma once

#include <string_view>

/// The settings key that records, per data folder, that the first battle's walkthrough was shown
/// to its end. The battle shows the walkthrough while the key is missing; the tutorial's button
/// removes it to have the walkthrough shown again.
inline constexpr std::string_view battleWalkthroughSeenKey = "battle_walkthrough_seen";
