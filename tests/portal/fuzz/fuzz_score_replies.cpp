#include "portal/net/metric.hpp"
#include "portal/net/ranking.hpp"
#include "tests/portal/fuzz/fuzz_host.hpp"

// Arbitrary reply bytes through the reply rules of one call family: each reply must announce
// exactly once, with a status its transfer can produce, and never crash or trip a sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Zelvor::Network;
    portal_fuzz::FuzzHost& host = portal_fuzz::FuzzHost::Get();
    const portal_fuzz::FuzzInput input = portal_fuzz::SplitInput(data, size);
    const int before = host.announcements;
    switch (input.call % 4)
    {
    case 0:
        Ranking::GetRankingReply(input.reply);
        break;
    case 1:
        Ranking::SaveRankReply(input.reply);
        break;
    case 2:
        Metric::GetCounterReply(input.reply);
        break;
    default:
        Metric::IncrementCounterReply(input.reply);
        break;
    }
    portal_fuzz::CheckOneAnnouncement(before, input);
    return 0;
}
