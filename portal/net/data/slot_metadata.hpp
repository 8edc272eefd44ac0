#pragma once

#include "portal/net/record_json.hpp"

#include <cstdint>
#include <string>

namespace Zelvor::Network::Data {

/// A save slot as the slot list names it.
struct SlotMetadata
{
    std::int32_t slotNumber = 0;
    std::string metadata;

    bool operator==(const SlotMetadata&) const = default;
    ZELVOR_RECORD(SlotMetadata, slotNumber, metadata)
};

} // namespace Zelvor::Network::Data
