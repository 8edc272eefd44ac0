#pragma once

#include <string>

/// The application's frame rate at start, its way out, and the one catalogue of scene names.
/// The desktop build behaves as the phone build: leaving sends the app to the background
/// (minimises the window); closing the window quits.
class AppController
{
  public:
    /// Scene names by build position; position 0 is the startup scene.
    class Scenes
    {
      public:
        /// One catalogue entry.
        class Scene
        {
          public:
            explicit Scene(std::string name) : Name(std::move(name)) {}
            std::string Name;
            /// Requests the load of this entry's scene.
            void Load() const;
        };

        static Scene Home() { return Scene("1 Home"); }
        static Scene Campaign() { return Scene("2 Campaign"); }
        static Scene Battle() { return Scene("3 Battle"); }
        static Scene Summary() { return Scene("4 Summary"); }

        /// Requests the scene whose build position follows the active one's.
        static void LoadNextScene();
    };

    /// 60 frames per second, Exit as the toolkit's way out of the app, and the desktop build
    /// running as the phone build.
    static void Init();
    /// Sends the application to the background on a phone; on the desktop and the web page opens
    /// the game menu. The game state and the scene stay as they are.
    static void Exit();
    /// How many times Exit ran in this process.
    static int ExitCount();
};
