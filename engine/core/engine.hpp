#pragma once
#include "engine/core/scene_manager.hpp"
#include "engine/core/subsystem.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct EngineConfig
{
    /// No window and no audio device; the clock advances exactly 1/60 s per frame.
    bool headless = false;
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string title = "Chalice";
    /// Where the settings store, credentials and analytics live; empty for the user's data folder
    /// (headless runs then keep none, see AddStandardSubsystems).
    std::string dataDir;
    /// Root of the built content (pictures, sounds, definitions).
    std::string contentDir;
    std::optional<std::uint32_t> seed;
};

/// The running game: the world, its scenes and clocks, and the subsystems driven every frame.
/// One engine is current at a time; components reach it through Engine::Current().
class Engine
{
  public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* CurrentOrNull();

    const EngineConfig& config() const { return config_; }
    bool headless() const { return config_.headless; }
    Time& time() { return time_; }
    World& world() { return *world_; }
    SceneManager& scenes() { return *scenes_; }

    template <class T, class... Args> T& AddSubsystem(Args&&... args)
    {
        auto subsystem = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *subsystem;
        subsystems_.push_back(std::move(subsystem));
        return ref;
    }
    /// The subsystem of type T, or nullptr when this engine has none.
    template <class T> T* Get() const
    {
        for (const auto& s : subsystems_)
            if (auto* typed = dynamic_cast<T*>(s.get())) return typed;
        return nullptr;
    }

    /// Runs one frame. In headless mode the clock advances 1/60 s; otherwise by the real time elapsed
    /// (or by realSeconds when given).
    void Step(std::optional<float> realSeconds = std::nullopt);
    /// Runs frames until a quit is requested; returns the exit code.
    int Run();
    void RequestQuit(int exitCode = 0);
    bool QuitRequested() const { return quitRequested_; }
    int ExitCode() const { return exitCode_; }

  private:
    void AdvanceClocks(float realSeconds);

    EngineConfig config_;
    Time time_;
    std::unique_ptr<World> world_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    float fixedAccumulator_ = 0.0f;
    double lastFrameSeconds_ = -1.0;
    bool quitRequested_ = false;
    int exitCode_ = 0;
};

} // namespace engine
