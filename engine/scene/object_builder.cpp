#include "engine/scene/object_builder.hpp"

#include "engine/core/component_registry.hpp"
#include "engine/core/game_object.hpp"
#include "engine/json/json_file.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/engine_components.hpp"
#include "engine/scene/field_reader.hpp"
#include "engine/ui/rect_transform.hpp"

#include <memory>

namespace engine {

namespace {

// Defaults for fields a "rect" leaves out: an empty "rect": {} still yields a centred rect of 100
// by 100, whereas a missing "rect" yields no RectSpec at all.
struct RectSpec
{
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 position{0.0f};
    Vec2 size{100.0f, 100.0f};
};

// A filled component with no owner object yet. The pointer owns it until Place moves it into its
// object, so a failed parse destroys it with the tree.
struct PreparedComponent
{
    std::unique_ptr<Component> component;
    // Kept from the registry entry because it needs the owning object, which exists only once
    // Place runs; may be empty.
    ComponentRegistry::Attach attach;
    bool enabled = true;
};

/// One object made and filled apart from the world.
struct PreparedObject
{
    std::string name = "GameObject";
    std::string tag;
    int layer = 0;
    bool active = true;
    Vec3 position{0.0f};
    Vec3 rotation{0.0f};
    Vec3 scale{1.0f};
    std::optional<RectSpec> rect;
    std::vector<PreparedComponent> components;
    std::vector<PreparedObject> children;
};

class Preparer
{
  public:
    Preparer(const std::string& file, const ComponentRegistry& types) : file_(file), types_(types) {}

    // Parses one object and, by recursion, its subtree. The path grows with each level, for
    // example "/objects/0/children/2", so an error names the exact node. Any fault throws, which
    // ends the whole parse.
    PreparedObject Object(const Json& node, const std::string& path)
    {
        if (!node.is_object()) throw SceneDataError(SceneDataMessage(file_, path, "expected an object"));
        PreparedObject out;
        FieldReader fields(node, file_, path);
        fields.Read("name", out.name);
        fields.Read("tag", out.tag);
        fields.Read("layer", out.layer);
        if (out.layer < 0 || out.layer > 31) fields.Fail("layer", "a layer is 0 to 31");
        fields.Read("active", out.active);
        fields.Read("position", out.position);
        // A plain number is a turn about z: 90 becomes (0, 0, 90). Both branches go through the
        // reader, so the key counts as read for RejectUnread below.
        if (node.contains("rotation") && node["rotation"].is_number())
        {
            float z = 0.0f;
            fields.Read("rotation", z);
            out.rotation = {0.0f, 0.0f, z};
        }
        else
        {
            fields.Read("rotation", out.rotation);
        }
        // A plain number scales x and y and leaves z at 1: 2 becomes (2, 2, 1).
        if (node.contains("scale") && node["scale"].is_number())
        {
            float uniform = 1.0f;
            fields.Read("scale", uniform);
            out.scale = {uniform, uniform, 1.0f};
        }
        else
        {
            out.scale = {1.0f, 1.0f, 1.0f};
            fields.Read("scale", out.scale);
            // A two-element scale must not flatten or stretch depth, so z is put back to 1 after
            // the read: [2, 3] ends as (2, 3, 1).
            if (node.contains("scale") && node["scale"].size() == 2) out.scale.z = 1.0f;
        }
        if (node.contains("rect")) out.rect = Rect(node["rect"], path + "/rect");
        if (auto it = node.find("components"); it != node.end())
        {
            if (!it->is_array()) fields.Fail("components", "expected an array");
            for (std::size_t i = 0; i < it->size(); ++i)
                out.components.push_back(Component((*it)[i], path + "/components/" + std::to_string(i)));
        }
        if (auto it = node.find("children"); it != node.end())
        {
            if (!it->is_array()) fields.Fail("children", "expected an array");
            for (std::size_t i = 0; i < it->size(); ++i)
                out.children.push_back(Object((*it)[i], path + "/children/" + std::to_string(i)));
        }
        // These three keys were taken straight from the node, so the reader has not seen them and
        // they must be excused by name. This has to follow every Read, or valid keys would be
        // rejected.
        fields.RejectUnread({"rect", "components", "children"});
        return out;
    }

  private:
    RectSpec Rect(const Json& node, const std::string& path)
    {
        if (!node.is_object()) throw SceneDataError(SceneDataMessage(file_, path, "expected an object"));
        RectSpec rect;
        FieldReader fields(node, file_, path);
        // "anchor" names one point for both anchors and, unless given, the pivot.
        if (fields.Has("anchor"))
        {
            Vec2 anchor{0.5f};
            fields.Read("anchor", anchor);
            rect.anchorMin = rect.anchorMax = rect.pivot = anchor;
        }
        fields.Read("anchorMin", rect.anchorMin);
        fields.Read("anchorMax", rect.anchorMax);
        fields.Read("pivot", rect.pivot);
        fields.Read("position", rect.position);
        fields.Read("size", rect.size);
        fields.RejectUnread();
        return rect;
    }

    PreparedComponent Component(const Json& node, const std::string& path)
    {
        if (!node.is_object()) throw SceneDataError(SceneDataMessage(file_, path, "expected an object"));
        auto type = node.find("type");
        if (type == node.end() || !type->is_string())
            throw SceneDataError(SceneDataMessage(file_, path + "/type", "expected the component's type name"));
        const std::string& name = type->get_ref<const std::string&>();
        // Engine types are looked up first, so a type registered in the world under the same name
        // is not reached.
        const ComponentRegistry::Entry* entry = EngineComponents().Find(name);
        if (!entry) entry = types_.Find(name);
        if (!entry) throw SceneDataError(SceneDataMessage(file_, path + "/type", "unknown component \"" + name + "\""));

        PreparedComponent out;
        out.component = entry->make();
        out.attach = entry->attach;
        FieldReader fields(node, file_, path);
        fields.Read("enabled", out.enabled);
        // The type's own read function shares this reader, so the keys it reads count as known.
        // What neither it nor "enabled" consumed is rejected next; "type" is excused because it
        // was taken from the node directly.
        if (entry->read) entry->read(*out.component, fields);
        fields.RejectUnread({"type"});
        return out;
    }

    // References, not copies: both must outlive the Preparer, which lives for a single Prepare
    // call.
    const std::string& file_;
    const ComponentRegistry& types_;
};

// Creates the object first, then its components, then its children, so a parent exists before
// anything below it. It moves the components out, so a prepared tree can be placed once. Callers
// hold a World::SetupScope around it.
GameObject& Place(World& world, PreparedObject& prepared, GameObject* parent)
{
    GameObject& object = world.CreateObject(prepared.name, parent);
    object.SetTag(prepared.tag);
    object.SetLayer(prepared.layer);
    Transform& transform = object.transform();
    transform.localPosition = prepared.position;
    transform.localEulerAngles = prepared.rotation;
    transform.localScale = prepared.scale;
    if (prepared.rect)
    {
        const RectSpec& r = *prepared.rect;
        RectTransform::Of(object).Set(r.anchorMin, r.anchorMax, r.pivot, r.position, r.size);
    }
    for (PreparedComponent& c : prepared.components)
    {
        Component& added = object.AddComponent(std::move(c.component));
        // Attach runs once the object owns the component, and before a disabled component is
        // switched off.
        if (c.attach) c.attach(added, object);
        if (!c.enabled) added.SetEnabled(false);
    }
    for (PreparedObject& child : prepared.children)
        Place(world, child, &object);
    // Deactivation comes last, after the components and the whole subtree have been added.
    if (!prepared.active) object.SetActive(false);
    return object;
}

std::optional<std::vector<PreparedObject>> PrepareQuietly(const ComponentRegistry& types, const Json& json,
                                                          const std::string& file, std::string& error)
{
    try
    {
        Preparer preparer(file, types);
        std::vector<PreparedObject> roots;
        const Json& objects = json["objects"];
        for (std::size_t i = 0; i < objects.size(); ++i)
            roots.push_back(preparer.Object(objects[i], "/objects/" + std::to_string(i)));
        return roots;
    }
    catch (const SceneDataError& e)
    {
        error = e.what();
    }
    catch (const nlohmann::json::exception& e)
    {
        // A reader that met a value the library cannot convert (a number out of range and the like).
        error = SceneDataMessage(file, "", e.what());
    }
    return std::nullopt;
}

std::optional<std::vector<PreparedObject>> Prepare(World& world, const Json& json, const std::string& file,
                                                   std::string& error)
{
    auto prepared = PrepareQuietly(world.componentTypes(), json, file, error);
    if (!prepared) Log::Error(error);
    return prepared;
}

} // namespace

// Checks just the outer shape; faults inside the objects surface when the template is built. It
// reports through error without logging. The description is moved from only after both checks
// pass.
std::optional<ObjectTemplate> ObjectTemplate::FromJson(Json description, std::string file, std::string& error)
{
    if (!description.is_object())
        error = SceneDataMessage(file, "", "expected an object");
    else if (auto it = description.find("objects"); it == description.end() || !it->is_array())
        error = SceneDataMessage(file, "/objects", "expected an array of objects");
    else
        return ObjectTemplate(std::move(description), std::move(file));
    return std::nullopt;
}

std::optional<ObjectTemplate> ObjectTemplate::Load(std::string_view contentPath, std::string& error)
{
    std::optional<Json> json = LoadJsonFile(contentPath, error);
    if (!json) return std::nullopt;
    return FromJson(std::move(*json), std::string(contentPath), error);
}

// On failure roots is empty and error is set. An empty "objects" array is a success with no roots.
BuildResult ObjectTemplate::Build(World& world, GameObject* parent) const
{
    BuildResult result;
    std::optional<std::vector<PreparedObject>> prepared = Prepare(world, json_, file_, result.error);
    if (!prepared) return result;
    // One scope spans all the roots, so components wait to wake until the last root is placed. It
    // opens after parsing, when no data fault can interrupt the build.
    World::SetupScope scope(world);
    for (PreparedObject& root : *prepared)
        result.roots.push_back(&Place(world, root, parent));
    return result;
}

GameObject* ObjectTemplate::Instantiate(World& world, GameObject* parent, Vec3 position, Vec3 eulerAngles, Space space,
                                        std::string* error) const
{
    std::string message;
    // Zero roots is refused just like two or more, before anything is parsed.
    if (RootCount() != 1)
    {
        message = SceneDataMessage(file_, "/objects",
                                   "a template has one root object, this has " + std::to_string(RootCount()));
        Log::Error(message);
    }
    else if (std::optional<std::vector<PreparedObject>> prepared = Prepare(world, json_, file_, message))
    {
        World::SetupScope scope(world);
        GameObject& root = Place(world, prepared->front(), parent);
        // Done inside the scope, so components wake with the final placement. World values are set
        // after Place because the parent link must already exist. The root keeps the scale from
        // its description.
        if (space == Space::World)
        {
            root.transform().SetPosition(position);
            root.transform().SetEulerAngles(eulerAngles);
        }
        else
        {
            root.transform().localPosition = position;
            root.transform().localEulerAngles = eulerAngles;
        }
        return &root;
    }
    if (error) *error = message;
    return nullptr;
}

std::string CheckObjectFile(std::string_view contentPath, const ComponentRegistry& types)
{
    std::string error;
    std::optional<ObjectTemplate> description = ObjectTemplate::Load(contentPath, error);
    if (!description) return error;
    FieldReader::LookOnlyScope lookOnly;
    PrepareQuietly(types, description->json_, description->file_, error);
    return error;
}

BuildResult BuildScene(World& world, std::string_view contentPath, GameObject* parent)
{
    std::string error;
    std::optional<ObjectTemplate> description = ObjectTemplate::Load(contentPath, error);
    if (!description)
    {
        // A load failure is logged here because FromJson merely returns its message; a failure in
        // Build has already been logged by Prepare.
        Log::Error(error);
        return {{}, error};
    }
    return description->Build(world, parent);
}

} // namespace engine
