#include "portal/net/app_config.hpp"
#include "portal/net/app_config_calls.hpp"
#include "portal/net/server_status.hpp"
#include "tests/portal/fuzz/fuzz_host.hpp"

// Arbitrary reply bytes through the reply rules of one call family: each reply must announce
// exactly once, with a status its transfer can produce, and never crash or trip a sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Zelvor::Network;
    portal_fuzz::FuzzHost& host = portal_fuzz::FuzzHost::Get();
    const portal_fuzz::FuzzInput input = portal_fuzz::SplitInput(data, size);
    const int before = host.announcements;
    switch (input.call % 2)
    {
    case 0:
        AppConfig::GetAppConfigReply(input.reply);
        // The configuration the hosting page hands over goes through the same records.
        (void)AppConfig_GetAppConfig::ResponseConfig(input.reply.text);
        break;
    default:
        ServerStatus::GetServerStatusReply(input.reply);
        break;
    }
    portal_fuzz::CheckOneAnnouncement(before, input);
    return 0;
}
