#pragma once
#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"

#include <string>
#include <utility>

/// Copies of object templates into the current engine's world. Templates loaded by path come
/// from a process-wide catalogue that content loaders fill.
class TemplateUtils
{
  public:
    static void RegisterTemplate(std::string templatePath, engine::Template objectTemplate);
    static bool HasTemplate(const std::string& templatePath);

    /// nullptr, with an error logged, when no template is stored under the path.
    static engine::GameObject* InstantiateTemplate(const std::string& templatePath);
    static engine::GameObject& InstantiateTemplate(const engine::Template& objectTemplate);

    template <class T> static T* InstantiateTemplate(const std::string& templatePath)
    {
        engine::GameObject* copy = InstantiateTemplate(templatePath);
        return copy ? copy->GetComponent<T>() : nullptr;
    }
    template <class T> static T* InstantiateTemplate(const engine::Template& objectTemplate)
    {
        return InstantiateTemplate(objectTemplate).GetComponent<T>();
    }
    /// Copies under `parent`, then places the copy at a world position and world rotation.
    template <class T>
    static std::pair<engine::GameObject*, T*> InstantiateTemplate(const engine::Template& objectTemplate,
                                                                  engine::Transform* parent, engine::Vec3 position,
                                                                  engine::Vec3 eulerAngles)
    {
        engine::GameObject& copy = Place(objectTemplate, parent, position, eulerAngles);
        return {&copy, copy.GetComponent<T>()};
    }

  private:
    static engine::GameObject& Place(const engine::Template& objectTemplate, engine::Transform* parent,
                                     engine::Vec3 position, engine::Vec3 eulerAngles);
};
