#pragma once

#include <cstdint>
#include <string>

/// Which side of a card is shown. The card component takes it in as Card::Facing.
enum class Facing : std::int32_t
{
    Front = 0,
    Back = 1,
};

inline std::string ToText(Facing facing)
{
    return facing == Facing::Front ? "Front" : facing == Facing::Back ? "Back" : std::to_string(int(facing));
}
