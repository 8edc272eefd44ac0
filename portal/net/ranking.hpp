#pragma once

#include "portal/net/rest_service.hpp"

#include <cstdint>
#include <string>

namespace Zelvor::Network {

/// Scores in numbered slots; announces on the Ranking_<Call>Event hubs.
class Ranking : public RestService
{
  public:
    std::string rankingService = "Ranking";

    void GetRanking(const std::string& token);
    void SaveRank(std::int32_t slotNumber, std::int32_t score, const std::string& token);

    static void GetRankingReply(const Reply& reply);
    static void SaveRankReply(const Reply& reply);
};

} // namespace Zelvor::Network
