#pragma once

#include "portal/net/record_json.hpp"

#include <string>

namespace Zelvor::Network::Data {

/// One named state of a save slot.
struct StateData
{
    std::string name;
    std::string state;

    bool operator==(const StateData&) const = default;
    ZELVOR_RECORD(StateData, name, state)
};

} // namespace Zelvor::Network::Data
