#include "balance_stats.hpp"

#include <cstdio>
#include <string>

using GameFaction = GameController::GameFaction;

namespace {

std::string Percent(std::uint64_t part, std::uint64_t total)
{
    char text[32];
    std::snprintf(text, sizeof text, "%5.1f %%", total == 0 ? 0.0 : 100.0 * double(part) / double(total));
    return text;
}

std::string Row(const Tally& t)
{
    return Percent(t.won, t.Total()) + "  " + Percent(t.drawn, t.Total()) + "  " + Percent(t.lost, t.Total());
}

std::string Padded(std::string text, std::size_t width)
{
    // Unit names are UTF-8; pad by code points so the columns line up.
    std::size_t points = 0;
    for (unsigned char ch : text)
        points += (ch & 0xC0) != 0x80;
    if (points < width) text.append(width - points, ' ');
    return text;
}

} // namespace

void Tally::Add(GameFaction winner, GameFaction side)
{
    if (winner == side)
        ++won;
    else if (winner == GameFaction::Both)
        ++drawn;
    else
        ++lost;
}

void BalanceStats::Add(const SimulatedBattle& battle, GameFaction playerFaction, std::int32_t level,
                       std::size_t spellsHeld)
{
    ++battles;
    duels += battle.duels.size();
    byPlayerFaction[playerFaction].Add(battle.winner, playerFaction);
    duelsByPlayerFaction[playerFaction] += battle.duels.size();
    LevelRow& row = byLevel[level];
    row.spellsHeld = spellsHeld;
    row.player.Add(battle.winner, playerFaction);
    const GameFaction aiFaction = GameController::OpposingFaction(playerFaction);
    for (const SimulatedDuel& duel : battle.duels)
    {
        // A duel's winner is the side that was not defeated; Both is a draw.
        const GameFaction winner = GameController::OpposingFaction(duel.defeated) == GameFaction::Unset
                                       ? GameFaction::Both
                                       : GameController::OpposingFaction(duel.defeated);
        byCard[duel.playerCard].asPlayer.Add(winner, playerFaction);
        byCard[duel.aiCard].asAI.Add(winner, aiFaction);
    }
    for (SpellSO::SpellType spell : battle.spellsCast)
        ++spellsCast[spell];
}

void BalanceStats::Print(std::ostream& out) const
{
    out << "battles " << battles << ", mean duels per battle " << (battles == 0 ? 0.0 : double(duels) / double(battles))
        << "\n\n";

    out << "by the player's faction (autoplay against the AI)\n";
    out << "  player leads  battles     player won     draw   AI won   mean duels\n";
    for (const auto& [faction, tally] : byPlayerFaction)
    {
        const auto d = duelsByPlayerFaction.at(faction);
        char mean[32];
        std::snprintf(mean, sizeof mean, "%.2f", tally.Total() == 0 ? 0.0 : double(d) / double(tally.Total()));
        out << "  " << Padded(ToText(faction), 12) << Padded(std::to_string(tally.Total()), 12) << Row(tally) << "   "
            << mean << "\n";
    }

    out << "\nby level (the spells a campaign player holds on entering it)\n";
    out << "  level                       spells  battles     player won     draw   AI won\n";
    for (const auto& [index, row] : byLevel)
    {
        const std::string name = index >= 0 && std::size_t(index) < config.levelDatabase.size()
                                     ? config.levelDatabase[std::size_t(index)]->name
                                     : std::to_string(index);
        out << "  " << Padded(std::to_string(index) + " " + name, 28) << Padded(std::to_string(row.spellsHeld), 8)
            << Padded(std::to_string(row.player.Total()), 12) << Row(row.player) << "\n";
    }

    out << "\nby card (duels it fought; won / draw / lost for the side that played it)\n";
    out << "  faction    unit              played by player: won   draw   lost     played by AI: won   draw   lost\n";
    for (const CardSO* card : config.cardDatabase)
    {
        const auto it = byCard.find(card);
        const CardRow row = it == byCard.end() ? CardRow{} : it->second;
        out << "  " << Padded(ToText(card->faction), 11) << Padded(card->unitName, 18)
            << Padded(std::to_string(row.asPlayer.Total()), 9) << Row(row.asPlayer) << "   "
            << Padded(std::to_string(row.asAI.Total()), 9) << Row(row.asAI) << "\n";
    }

    out << "\nspells cast per battle:";
    for (const auto& [spell, count] : spellsCast)
    {
        char rate[32];
        std::snprintf(rate, sizeof rate, " %.2f", battles == 0 ? 0.0 : double(count) / double(battles));
        out << " " << ToText(spell) << rate;
    }
    out << "\n";
}
