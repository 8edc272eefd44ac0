#pragma once
#include "engine/core/math.hpp"
#include "engine/core/world.hpp"
#include "engine/json/json_record.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ComponentRegistry;
class GameObject;

/// What a build made, or why it made nothing.
struct BuildResult
{
    std::vector<GameObject*> roots;
    /// Empty on success; otherwise one message "file: /json/path: what is wrong".
    std::string error;

    bool Ok() const { return error.empty(); }
};

/// An object hierarchy described in JSON (the format of content/schemas/object_hierarchy.schema.json):
/// {"objects": [{"name", "tag", "layer", "active", "position", "rotation", "scale", "rect",
/// "components": [{"type": "SpriteRenderer", ...}], "children": [...]}]}. Other top-level keys
/// belong to the file's own kind and are left alone. Component types are the engine's own and
/// those registered in the world's componentTypes().
///
/// Loaded once, built many times. Every build first makes and fills every object and component
/// apart from the world; a fault anywhere (unknown component, bad field, missing picture) is
/// logged as one error and builds nothing. Components wake once the whole hierarchy is in place,
/// parents before children.
class ObjectTemplate
{
  public:
    /// Reads a file at a content path; nullopt, with `error` set, when it is missing, not JSON or
    /// has no "objects" array.
    static std::optional<ObjectTemplate> Load(std::string_view contentPath, std::string& error);
    /// A description already in memory; `file` names it in messages.
    static std::optional<ObjectTemplate> FromJson(Json description, std::string file, std::string& error);

    /// Builds every root object of the description under `parent`.
    BuildResult Build(World& world, GameObject* parent = nullptr) const;
    /// Builds a description of one root object under `parent`, placed at the position and rotation
    /// in `space` (the description's own position and rotation of the root are replaced). nullptr
    /// when it fails; `error`, when given, gets the message that was logged.
    GameObject* Instantiate(World& world, GameObject* parent = nullptr, Vec3 position = {}, Vec3 eulerAngles = {},
                            Space space = Space::Local, std::string* error = nullptr) const;

    const std::string& File() const { return file_; }
    std::size_t RootCount() const { return json_["objects"].size(); }

  private:
    friend std::string CheckObjectFile(std::string_view contentPath, const ComponentRegistry& types);
    ObjectTemplate(Json json, std::string file) : json_(std::move(json)), file_(std::move(file)) {}

    Json json_;
    std::string file_;
};

/// Reads the description at a content path and makes and fills every component as a build would,
/// apart from any world, then drops them: the fault a build would meet ("file: /json/path: what is
/// wrong"), or empty. Pictures and sounds are looked for, not loaded. Nothing is logged.
std::string CheckObjectFile(std::string_view contentPath, const ComponentRegistry& types);

/// Loads the description at a content path and builds all of it into the world (a scene's layout).
/// On any fault it logs one error and builds nothing.
BuildResult BuildScene(World& world, std::string_view contentPath, GameObject* parent = nullptr);

} // namespace engine
