/*
 * Collects results of simulated battles, compares them with target ranges and prints them as
 * tables. Add feeds the battle, level, card and spell counts, while MeasureCardDuels separately
 * fills cardDuels by resolving single duels between cards. Faults and Print only read these
 * totals, so they come after the measuring. Win rates are percentages of all results, draws
 * included, so a draw lowers a rate as much as a loss does.
 */
#include "balance_stats.hpp"

#include "engine/core/random.hpp"
#include "game/duel_rules.hpp"
#include "game/hand.hpp"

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

// The order won, drawn, lost must match the column titles that Print writes.
std::string Row(const Tally& t)
{
    return Percent(t.won, t.Total()) + "  " + Percent(t.drawn, t.Total()) + "  " + Percent(t.lost, t.Total());
}

// 4 won, 2 drawn and 4 lost give 40. An empty tally also gives 0, the same as one without a win.
double Rate(const Tally& t)
{
    return t.Total() == 0 ? 0.0 : 100.0 * double(t.won) / double(t.Total());
}

// Text already as wide as the column is returned whole, not cut, and pushes the rest of its line
// to the right.
std::string Padded(std::string text, std::size_t width)
{
    // Unit names are UTF-8; pad by code points so the columns line up.
    std::size_t points = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted, so a two-byte "é" adds
    // one point.
    for (unsigned char ch : text)
        points += (ch & 0xC0) != 0x80;
    // The test also keeps the unsigned subtraction from wrapping round.
    if (points < width) text.append(width - points, ' ');
    return text;
}

} // namespace

// Counts one result from the view of one side. Unset would fall through to a loss, so callers turn
// an undecided result into Both first.
void Tally::Add(GameFaction winner, GameFaction side)
{
    if (winner == side)
        ++won;
    else if (winner == GameFaction::Both)
        ++drawn;
    else
        ++lost;
}

// Books one battle under the player's faction and level, then each of its duels under both cards
// involved.
void BalanceStats::Add(const SimulatedBattle& battle, GameFaction playerFaction, std::int32_t level,
                       std::size_t spellsHeld)
{
    ++battles;
    duels += battle.duels.size();
    byPlayerFaction[playerFaction].Add(battle.winner, playerFaction);
    duelsByPlayerFaction[playerFaction] += battle.duels.size();
    LevelRow& row = byLevel[level];
    // Overwritten by each battle, so the row shows the value from the last one added for this
    // level.
    row.spellsHeld = spellsHeld;
    row.player.Add(battle.winner, playerFaction);
    const GameFaction aiFaction = GameController::OpposingFaction(playerFaction);
    for (const SimulatedDuel& duel : battle.duels)
    {
        // A duel's winner is the side that was not defeated; Both is a draw.
        const GameFaction winner = GameController::OpposingFaction(duel.defeated) == GameFaction::Unset
                                       ? GameFaction::Both
                                       : GameController::OpposingFaction(duel.defeated);
        // One duel gives two entries: a win for the player's card is a loss for the AI's card, and
        // a draw is a draw for both.
        byCard[duel.playerCard].asPlayer.Add(winner, playerFaction);
        byCard[duel.aiCard].asAI.Add(winner, aiFaction);
    }
    for (SpellSO::SpellType spell : battle.spellsCast)
        ++spellsCast[spell];
}

// Pits each card against perCard random opponents from the other side's heap and tallies the
// outcome for the card. Repeated calls add to the same tallies.
void BalanceStats::MeasureCardDuels(std::uint64_t perCard)
{
    // Built once for both sides, before the loop over the cards draws from them.
    std::map<GameFaction, std::vector<const CardSO*>> heaps;
    for (GameFaction side : {GameFaction::Hussites, GameFaction::Crusaders})
        heaps[side] = Hand::BuildDealingHeap(config, side);
    for (const CardSO* card : config.cardDatabase)
    {
        // A faction without a heap gets a new empty one from the map here, and the card is then
        // skipped.
        const auto& other = heaps[GameController::OpposingFaction(card->faction)];
        if (other.empty()) continue;
        // Created only after that skip, so a card without opponents has no tally and cannot show
        // up in Faults.
        Tally& tally = cardDuels[card];
        for (std::uint64_t i = 0; i < perCard; ++i)
        {
            const CardSO* opponent = other[std::size_t(engine::Random::Range(0, int(other.size())))];
            DuelRules::Setup duel;
            duel.factions = {card->faction, opponent->faction};
            duel.cards = {card, opponent};
            // The measured card always takes the player's side, so its result is tallied from that
            // side.
            duel.playerFaction = card->faction;
            const DuelRules::Outcome outcome = DuelRules::Resolve(duel);
            // Unset means that neither side scored. It becomes Both here, as Tally::Add would
            // otherwise count it as a loss.
            tally.Add(outcome.scoring == GameFaction::Unset ? GameFaction::Both : outcome.scoring, card->faction);
        }
    }
}

// Returns one readable line per missed target, and an empty list when all measured values are in
// range. Factions are checked first, then cards, then levels.
std::vector<std::string> BalanceStats::Faults(const Targets& targets) const
{
    std::vector<std::string> faults;
    char line[256];
    // The gap is compared only when battles were added for both factions, as an absent side would
    // count as a rate of 0.
    const auto hussites = byPlayerFaction.find(GameFaction::Hussites);
    const auto crusaders = byPlayerFaction.find(GameFaction::Crusaders);
    if (hussites != byPlayerFaction.end() && crusaders != byPlayerFaction.end())
    {
        const double gap = Rate(hussites->second) - Rate(crusaders->second);
        // Testing both signs makes the limit apply whichever faction is ahead. A gap equal to the
        // limit passes.
        if (gap > targets.factionGap || -gap > targets.factionGap)
        {
            std::snprintf(line, sizeof line, "the factions' win rates differ by %.1f points (at most %.1f)",
                          gap < 0 ? -gap : gap, targets.factionGap);
            faults.emplace_back(line);
        }
    }
    for (const auto& [card, tally] : cardDuels)
    {
        // Rare cards have their own upper limit, while the lower limit is shared by all.
        const double high = card->distribution == CardSO::Distribution::Rare ? targets.rareDuelHigh : targets.duelHigh;
        const double rate = Rate(tally);
        if (rate < targets.duelLow || rate > high)
        {
            std::snprintf(line, sizeof line, "%s wins %.1f %% of its duels (%.0f to %.0f)", card->unitName.c_str(),
                          rate, targets.duelLow, high);
            faults.emplace_back(line);
        }
    }
    const std::int32_t first = GameController::initialLevelIndex;
    // Signed arithmetic, so an empty level database gives -1 rather than a huge index.
    const std::int32_t last = std::int32_t(config.levelDatabase.size()) - 1;
    auto level = [&](std::int32_t index) {
        const auto it = byLevel.find(index);
        return it == byLevel.end() ? -1.0 : Rate(it->second.player);
    };
    if (last >= first)
    {
        for (std::int32_t i = first; i <= last; ++i)
        {
            // Levels without battles are passed over, so a partial run reports only what it
            // played.
            if (byLevel.count(i) == 0) continue;
            const double aim = LevelAim(targets, i);
            const double rate = level(i);
            // With an aim of 60 and a tolerance of 5, rates from 55 to 65 pass, both ends
            // included.
            if (rate < aim - targets.levelTolerance || rate > aim + targets.levelTolerance)
            {
                std::snprintf(line, sizeof line, "level %d is won %.1f %% of the time (%.0f to %.0f)", i, rate,
                              aim - targets.levelTolerance, aim + targets.levelTolerance);
                faults.emplace_back(line);
            }
            // A separate check from the one above, so one level can report two faults. With
            // levelRise 3, a rate of 54 after 50 is reported and 53 is not. It needs results for
            // the previous level too.
            if (i > first && byLevel.count(i - 1) != 0 && rate > level(i - 1) + targets.levelRise)
            {
                std::snprintf(line, sizeof line, "level %d is won %.1f %% of the time, easier than level %d (%.1f %%)",
                              i, rate, i - 1, level(i - 1));
                faults.emplace_back(line);
            }
        }
    }
    return faults;
}

// The aim runs in a straight line from the first level to the last. With levels 1 to 5 and aims of
// 80 and 40, level 3 gets 80 - 40 * 2 / 4 = 60.
double BalanceStats::LevelAim(const Targets& targets, std::int32_t level) const
{
    const std::int32_t first = GameController::initialLevelIndex;
    const std::int32_t last = std::int32_t(config.levelDatabase.size()) - 1;
    // A single level has no span to spread the aims over, and the division below would be by zero.
    if (last <= first) return targets.firstLevelAim;
    return targets.firstLevelAim +
           (targets.lastLevelAim - targets.firstLevelAim) * double(level - first) / double(last - first);
}

void BalanceStats::Print(std::ostream& out) const
{
    out << "battles " << battles << ", mean duels per battle " << (battles == 0 ? 0.0 : double(duels) / double(battles))
        << "\n\n";

    out << "by the player's faction (autoplay against the AI)\n";
    out << "  player leads  battles     player won     draw   AI won   mean duels\n";
    for (const auto& [faction, tally] : byPlayerFaction)
    {
        // The key is present because Add writes both faction maps together; at() would throw if
        // that changed.
        const auto d = duelsByPlayerFaction.at(faction);
        char mean[32];
        std::snprintf(mean, sizeof mean, "%.2f", tally.Total() == 0 ? 0.0 : double(d) / double(tally.Total()));
        out << "  " << Padded(ToText(faction), 12) << Padded(std::to_string(tally.Total()), 12) << Row(tally) << "   "
            << mean << "\n";
    }

    out << "\nby level (the spells a campaign player holds on entering it)\n";
    out << "  level                       spells  battles     player won     draw   AI won    aim\n";
    for (const auto& [index, row] : byLevel)
    {
        // An index outside the database has no name, so its number stands in for it.
        const std::string name = index >= 0 && std::size_t(index) < config.levelDatabase.size()
                                     ? config.levelDatabase[std::size_t(index)]->name
                                     : std::to_string(index);
        out << "  " << Padded(std::to_string(index) + " " + name, 28) << Padded(std::to_string(row.spellsHeld), 8)
            << Padded(std::to_string(row.player.Total()), 12) << Row(row.player);
        // Levels before the first one the aim line covers get no aim column.
        if (index >= GameController::initialLevelIndex)
        {
            char aim[32];
            // The aim is computed from default Targets, whatever set is given to Faults.
            std::snprintf(aim, sizeof aim, "  %5.1f %%", LevelAim({}, index));
            out << aim;
        }
        out << "\n";
    }

    out << "\nby card (duels it fought; won / draw / lost for the side that played it)\n";
    out << "  faction    unit              played by player: won   draw   lost     played by AI: won   draw   lost\n";
    for (const CardSO* card : config.cardDatabase)
    {
        const auto it = byCard.find(card);
        // A card that fought no duel gets a row of zeros. Looking it up with find leaves the map
        // unchanged, as this const method requires.
        const CardRow row = it == byCard.end() ? CardRow{} : it->second;
        out << "  " << Padded(ToText(card->faction), 11) << Padded(card->unitName, 18)
            << Padded(std::to_string(row.asPlayer.Total()), 9) << Row(row.asPlayer) << "   "
            << Padded(std::to_string(row.asAI.Total()), 9) << Row(row.asAI) << "\n";
    }

    out << "\nby card, duels against a card drawn from the other heap (no spell): won / draw / lost\n";
    for (const CardSO* card : config.cardDatabase)
    {
        const auto it = cardDuels.find(card);
        // Unlike the table above, this one leaves out cards that were not measured.
        if (it == cardDuels.end()) continue;
        out << "  " << Padded(ToText(card->faction), 11) << Padded(card->unitName, 18)
            << Padded(ToText(card->distribution), 10) << Row(it->second) << "\n";
    }

    out << "\nspells cast per battle:";
    for (const auto& [spell, count] : spellsCast)
    {
        char rate[32];
        // An average over all battles: 30 casts in 20 battles print 1.50. Only spells cast at
        // least once are listed.
        std::snprintf(rate, sizeof rate, " %.2f", battles == 0 ? 0.0 : double(count) / double(battles));
        out << " " << ToText(spell) << rate;
    }
    out << "\n";
}
