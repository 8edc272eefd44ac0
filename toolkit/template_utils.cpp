/*
 * Keeps a process-wide map from path to template and instantiates copies into a world.
 * RegisterTemplate fills the map, and the path overload of InstantiateTemplate looks a template up
 * there, then hands it to the overload that takes the template itself. Place skips the map and
 * chooses the world from the parent.
 */
#include "toolkit/template_utils.hpp"

#include "engine/log/format.hpp"
#include "engine/log/log.hpp"

#include <map>

namespace {
std::map<std::string, engine::Template, std::less<>>& Catalogue()
{
    // Built on the first call, so a registration made during static initialisation already finds a
    // constructed map.
    static std::map<std::string, engine::Template, std::less<>> catalogue;
    return catalogue;
}
} // namespace

void TemplateUtils::RegisterTemplate(std::string templatePath, engine::Template objectTemplate)
{
    // Registering a path again replaces the earlier template.
    Catalogue()[std::move(templatePath)] = std::move(objectTemplate);
}

bool TemplateUtils::HasTemplate(const std::string& templatePath)
{
    // An empty template stored under the path also counts here, although InstantiateTemplate
    // refuses it.
    return Catalogue().contains(templatePath);
}

engine::GameObject* TemplateUtils::InstantiateTemplate(const std::string& templatePath)
{
    auto found = Catalogue().find(templatePath);
    if (found == Catalogue().end() || !found->second)
    {
        engine::Log::Error(engine::Format("The object to instantiate is null: no template at {0}", templatePath));
        return nullptr;
    }
    return &InstantiateTemplate(found->second);
}

engine::GameObject& TemplateUtils::InstantiateTemplate(const engine::Template& objectTemplate)
{
    return engine::Engine::Current().world().Instantiate(objectTemplate);
}

engine::GameObject& TemplateUtils::Place(const engine::Template& objectTemplate, engine::Transform* parent,
                                         engine::Vec3 position, engine::Vec3 eulerAngles)
{
    // A parented copy must live in its parent's world, which need not be the current engine's.
    engine::World& world = parent ? parent->gameObject().world() : engine::Engine::Current().world();
    engine::GameObject& copy = world.Instantiate(objectTemplate, parent ? &parent->gameObject() : nullptr);
    copy.transform().SetPosition(position);
    copy.transform().SetEulerAngles(eulerAngles);
    return copy;
}
