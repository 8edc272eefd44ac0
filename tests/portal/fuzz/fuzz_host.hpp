#pragma once

#include "portal/net/events/call_status.hpp"
#include "portal/net/rest_service.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace portal_fuzz {

/// A headless engine with a registered client root and one listener on every hub, made once.
/// Counts announcements so a target can check that each reply announced exactly once.
struct FuzzHost
{
    static FuzzHost& Get();

    int announcements = 0;
    Zelvor::Network::Events::CallStatus lastStatus = Zelvor::Network::Events::CallStatus::OK;
    std::string lastText;
};

/// The reply the rule sees: the first byte picks the call, the second the transport outcome
/// (mostly a plain answer), the rest is the reply text.
struct FuzzInput
{
    unsigned call = 0;
    Zelvor::Network::Reply reply;
};
FuzzInput SplitInput(const std::uint8_t* data, std::size_t size);

/// Stops the run (a finding) when the rule did not announce exactly once or announced a status that
/// its reply cannot produce.
void CheckOneAnnouncement(int before, const FuzzInput& input);

/// True when the text is valid UTF-8.
bool IsUtf8(std::string_view text);

} // namespace portal_fuzz
