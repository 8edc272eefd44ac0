#include "progress/game_progress_sync_so.hpp"

#include "engine/core/component_registry.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "engine/json/json_file.hpp"
#include "engine/log/log.hpp"
#include "game/game_content.hpp"
#include "game/game_controller.hpp"
#include "progress/game_progress.hpp"
#include "progress/saving_progress_indicator.hpp"

#include <sstream>

namespace {

constexpr const char* indicatorType = "SavingProgressIndicator";

std::unique_ptr<GameProgressSyncSO> sharedInstance;
// Kept apart from the pointer so that a failed load is not tried, and its error not logged, again
// on every call of Shared.
bool sharedLoadTried = false;

std::string Number(float value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// A text too long to be progress is named by its start and length, not copied into the log whole.
std::string ForLog(const std::string& text)
{
    constexpr std::size_t shown = 200;
    if (text.size() <= GameProgress::maxSerializedLength) return text;
    return text.substr(0, shown) + "... (" + std::to_string(text.size()) + " bytes)";
}

// Looks only at the object's own component list, not at its children. Entries that are not objects
// or have no type are passed over.
bool HasIndicator(const engine::Json& object)
{
    const auto components = object.find("components");
    if (components == object.end() || !components->is_array()) return false;
    for (const auto& component : *components)
        if (component.is_object() && component.value("type", std::string()) == indicatorType) return true;
    return false;
}

} // namespace

std::optional<GameProgressSyncSO> GameProgressSyncSO::Load(const std::string& contentPath)
{
    auto fail = [&contentPath](const std::string& field, const std::string& what) {
        engine::Log::Error(contentPath + ": " + field + ": " + what);
        return std::optional<GameProgressSyncSO>();
    };

    std::string error;
    const std::optional<engine::Json> root = engine::LoadJsonFile(contentPath, error);
    if (!root)
    {
        engine::Log::Error(error);
        return std::nullopt;
    }
    if (!root->is_object()) return fail("(file)", "expected a JSON object");

    GameProgressSyncSO so;
    const auto duration = root->find("saveVisualisationDuration");
    if (duration == root->end()) return fail("saveVisualisationDuration", "missing");
    if (!duration->is_number()) return fail("saveVisualisationDuration", "expected a number of seconds");
    so.saveVisualisationDuration = duration->get<float>();
    // The negated comparison also turns away a NaN, which compares false with everything. 0.5
    // passes and 0.4 fails.
    if (!(so.saveVisualisationDuration >= minimumSaveVisualisationDuration))
        return fail("saveVisualisationDuration", "is " + Number(so.saveVisualisationDuration) +
                                                     " but must be at least 0.5 seconds (the indicator fades in "
                                                     "and out over 0.25 seconds each)");

    const auto description = root->find("savingProgressTemplate");
    if (description == root->end()) return fail("savingProgressTemplate", "missing");
    if (!description->is_object()) return fail("savingProgressTemplate", "expected an object description");
    // ShowHideSavingVisual works with one root object, which it gives the indicator as its
    // overlay, so an empty list is refused just like one with two entries.
    const auto objects = description->find("objects");
    if (objects == description->end() || !objects->is_array() || objects->size() != 1)
        return fail("savingProgressTemplate", "expected \"objects\" with exactly one root object");
    if (!(*objects)[0].is_object() || !HasIndicator((*objects)[0]))
        return fail("savingProgressTemplate", "the root object must carry a SavingProgressIndicator");
    so.savingProgressTemplate = engine::ObjectTemplate::FromJson(*description, contentPath, error);
    if (!so.savingProgressTemplate) return fail("savingProgressTemplate", error);
    return so;
}

GameProgressSyncSO* GameProgressSyncSO::Shared()
{
    if (sharedInstance || sharedLoadTried) return sharedInstance.get();
    // Set before the content is looked up, so missing content also counts as the one attempt; only
    // ResetShared allows another.
    sharedLoadTried = true;
    const GameContent* content = GameContent::Shared();
    if (content == nullptr) return nullptr;
    if (auto loaded = Load(content->gameConfig().gameProgressSync))
        sharedInstance = std::make_unique<GameProgressSyncSO>(std::move(*loaded));
    return sharedInstance.get();
}

void GameProgressSyncSO::ResetShared()
{
    sharedInstance.reset();
    sharedLoadTried = false;
}

void GameProgressSyncSO::Initialize()
{
    if (initialized) return;
    initialized = true;
    if (!sync) sync = GameProgressSyncImplementation::GetImplementationByPlatform();
}

GameProgressSyncImplementation* GameProgressSyncSO::Store()
{
    // A scene started on its own reaches here before the Home scene ever chose a store.
    Initialize();
    return sync.get();
}

bool GameProgressSyncSO::DidProgressChangeSinceLastSaveTime() const
{
    // After a load that found nothing, the remembered text is empty rather than absent. No
    // snapshot serializes to an empty text, so the comparison below then reports a change too.
    if (!lastSyncSerializedProgress) return true;
    return GameProgress().Serialized() != *lastSyncSerializedProgress;
}

void GameProgressSyncSO::SaveProgress()
{
    if (RunningOnSimulatedValues())
    {
        engine::Log::Warning("Progress not saved: the game state holds simulated values.");
        return;
    }
    GameProgressSyncImplementation* store = Store();
    if (store == nullptr)
    {
        engine::Log::Warning("Progress not saved: there is no progress store.");
        return;
    }
    const std::string serialized = GameProgress().Serialized();
    store->SaveSerializedProgress(serialized);
    engine::Log::Info("Progress saved:\n" + serialized);
    lastSyncSerializedProgress = serialized;
    awaitingSaveOutcome = true;
    lastSaveFailed = false;
}

void GameProgressSyncSO::LoadProgress(std::function<void(bool)> callback)
{
    // Must be in place before the store is asked, because a store may answer before
    // LoadSerializedProgress returns; the cloud store does so when no user is logged in.
    asyncLoadCallback = std::move(callback);
    engine::Log::Info("Progress loading async...");
    GameProgressSyncImplementation* store = Store();
    if (store == nullptr)
    {
        // Takes the normal completion path, so the caller still gets its answer, false, and the
        // simulated flag is cleared.
        LoadProgressCallback("");
        return;
    }
    // The lambda holds this, so the object must neither move nor be destroyed until the store has
    // answered.
    store->LoadSerializedProgress([this](const std::string& text) { LoadProgressCallback(text); });
}

void GameProgressSyncSO::LoadProgressCallback(const std::string& loadedSerializedProgress)
{
    std::string text = loadedSerializedProgress;
    storedProgressUnreadable = false;
    if (!text.empty())
    {
        std::optional<std::string> fault;
        try
        {
            GameProgress stored(text);
            const GameContent* content = GameContent::Shared();
            if (auto impossible =
                    stored.Impossibility(content ? content->gameConfig().levelDatabase : std::vector<const LevelSO*>{}))
                fault = std::move(impossible);
            else
                stored.AssignValuesToGameController();
        }
        catch (const GameProgress::ParseError& e)
        {
            fault = e.what();
        }
        if (fault)
        {
            engine::Log::Error("Stored progress cannot be read (" + *fault +
                               "); it is set aside and the campaign starts afresh. Stored text: " + ForLog(text));
            if (sync) sync->SetAsideUnreadableProgress(text);
            storedProgressUnreadable = true;
            text.clear();
        }
    }
    // The game state now comes from the store, not from a scene's stand-alone values.
    GameController::standInValues = false;
    engine::Log::Info("Progress loaded:\n" + text);
    lastSyncSerializedProgress = text;
    if (asyncLoadCallback) asyncLoadCallback(!text.empty());
}

void GameProgressSyncSO::ClearSavedProgress()
{
    if (GameProgressSyncImplementation* store = Store()) store->ClearSavedProgress();
    // Otherwise a new campaign whose first win gives the old campaign's text would never be saved.
    lastSyncSerializedProgress.reset();
}

bool GameProgressSyncSO::SaveInFlight()
{
    if (sync == nullptr) return false;
    if (sync->SaveInFlight()) return true;
    if (awaitingSaveOutcome)
    {
        awaitingSaveOutcome = false;
        lastSaveFailed = sync->LastSaveFailed();
        if (lastSaveFailed)
        {
            engine::Log::Warning("Progress not kept: the store could not write it; the next save tries again.");
            // Otherwise the map would take the unkept text for saved and never try again.
            lastSyncSerializedProgress.reset();
        }
    }
    return false;
}

bool GameProgressSyncSO::LastSaveFailed()
{
    SaveInFlight();
    return lastSaveFailed;
}

void GameProgressSyncSO::ShowHideSavingVisual()
{
    engine::Engine* running = engine::Engine::CurrentOrNull();
    if (running == nullptr) return;
    if (!savingProgressTemplate)
    {
        engine::Log::Warning("GameProgressSyncSO: no saving indicator template; nothing shown.");
        return;
    }
    engine::World& world = running->world();
    // The registry belongs to the world, so a new world needs its own registration. It has to come
    // before Instantiate, which builds the described components.
    if (world.componentTypes().Find(indicatorType) == nullptr) RegisterProgressComponents(world);

    engine::GameObject* root = savingProgressTemplate->Instantiate(world);
    if (root == nullptr) return; // the builder has logged why
    auto* indicator = root->GetComponentInChildren<SavingProgressIndicator>(true);
    if (indicator == nullptr)
    {
        engine::Log::Error("GameProgressSyncSO: the saving indicator has no SavingProgressIndicator.");
        // Without an indicator nothing would be given charge of this overlay, so it is removed
        // here.
        world.Destroy(*root);
        return;
    }
    // Both pointers are set only after Instantiate returns, so indicator code that runs during it
    // must not rely on them.
    indicator->gameProgressSync = this;
    indicator->overlay = root;
}

bool GameProgressSyncSO::ShouldSaveOnLevelSelection(bool portalUserLogged)
{
    const bool arrivedByContinue = GameController::continuedFromHome;
    GameController::continuedFromHome = false;
    if (arrivedByContinue) return false;
    return ShouldSaveChangedProgress(portalUserLogged);
}

bool GameProgressSyncSO::ShouldSaveChangedProgress(bool portalUserLogged)
{
    SaveInFlight();
    if (!DidProgressChangeSinceLastSaveTime()) return false;
    if (GameController::reachedCampaignLevelIndex == GameController::initialLevelIndex) return false;
    GameProgressSyncImplementation* store = Store();
    if (store == nullptr || !store->KeepsProgress(portalUserLogged)) return false;
    return !RunningOnSimulatedValues();
}

void GameProgressSyncSO::SetRunningOnSimulatedValues(bool simulated)
{
    GameController::standInValues = simulated;
}

void RegisterProgressComponents(engine::World& world)
{
    world.componentTypes().Register<SavingProgressIndicator>(indicatorType);
}
