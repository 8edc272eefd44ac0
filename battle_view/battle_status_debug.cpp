/*
 * Writes the battle's state into a text at Start and then appends each reported change as coloured
 * markup, leaving out a state equal to the last one recorded.
 */
#include "battle_view/battle_status_debug.hpp"

#include "battle_view/battle_assets.hpp"
#include "engine/core/world.hpp"
#include "engine/log/format.hpp"

void BattleStatusDebug::Awake()
{
    debugText.Resolve(gameObject());
}

void BattleStatusDebug::Start()
{
    const IBattle* battle = BattleAssets::Battle(world());
    if (auto* text = debugText.Get()) text->text = ToText(battle ? battle->State() : BattleState::Init);
    lastState_ = BattleState::Init;
}

const char* BattleStatusDebug::StateColor(BattleState state)
{
    switch (state)
    {
    case BattleState::TurnBegin:
        return "yellow";
    case BattleState::AITurn:
        return "red";
    case BattleState::PlayerTurn:
        return "aqua";
    default:
        return "white";
    }
}

void BattleStatusDebug::AppendStatusChange(BattleState state)
{
    if (state == lastState_) return;
    // The leading comma continues the line begun in Start, so entering PlayerTurn adds an entry in
    // aqua after the earlier ones.
    if (auto* text = debugText.Get())
        text->text += engine::Format(", <color={0}>{1}</color>", StateColor(state), ToText(state));
    // Recorded even without a text, so repeats are judged by the calls received.
    lastState_ = state;
}
