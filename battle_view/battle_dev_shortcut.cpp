#include "battle_view/battle_dev_shortcut.hpp"

#include "battle_view/battle_assets.hpp"
#include "engine/core/game_object.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/ui_button.hpp"
#include "game/battle_table.hpp"

void BattleDevShortcut::Start()
{
    auto* button = gameObject().GetComponent<engine::UiButton>();
    if (!button)
    {
        engine::Log::Error("Development shortcut \"" + gameObject().name() + "\" has no UiButton");
        return;
    }
    click_ = button->onClick.Subscribe([this] { Press(); });
}

void BattleDevShortcut::Press()
{
    // Looked up on each press: the battle of a replayed scene is a new one.
    IBattle* battle = BattleAssets::Battle(world());
    if (!battle) return;
    if (action == Action::InstaWin)
        battle->InstaWin();
    else
        battle->InstaLoose();
}
