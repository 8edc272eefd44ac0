#pragma once
#include "engine/anim/animation_curve.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/math.hpp"
#include "engine/json/json_record.hpp"
#include "engine/render/sprite.hpp"

#include <initializer_list>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// A fault in an object description; its message names the file and the JSON path.
class SceneDataError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

/// Reads the fields of one JSON object of an object description into a component. Each Read
/// leaves the field as it was when the key is absent and throws SceneDataError, naming the file
/// and the JSON path, when the value has the wrong type. Keys nobody read are reported as unknown
/// fields once the component's reader is done, so a misspelt field never passes silently.
class FieldReader
{
  public:
    FieldReader(const Json& object, std::string file, std::string path);

    bool Has(std::string_view key) const;

    /// While one lives on this thread, pictures and sounds are only looked for, not loaded: a
    /// check of a description costs no decoding.
    class LookOnlyScope
    {
      public:
        LookOnlyScope();
        ~LookOnlyScope();
        LookOnlyScope(const LookOnlyScope&) = delete;
        LookOnlyScope& operator=(const LookOnlyScope&) = delete;

      private:
        bool before_;
    };

    void Read(std::string_view key, bool& field);
    void Read(std::string_view key, int& field);
    void Read(std::string_view key, float& field);
    void Read(std::string_view key, std::string& field);
    /// [x, y].
    void Read(std::string_view key, Vec2& field);
    /// [x, y] (z stays 0) or [x, y, z].
    void Read(std::string_view key, Vec3& field);
    /// [x, y, width, height].
    void Read(std::string_view key, Rect& field);
    /// Keys in time order, each [time, value] (flat tangents) or [time, value, inTangent, outTangent].
    void Read(std::string_view key, AnimationCurve& field);
    /// "#rrggbb", "#rrggbbaa" or a web colour name.
    void Read(std::string_view key, Color& field);
    /// A picture's content path, or {"picture": path, "pivot": [x, y], "pixelsPerUnit": n}.
    /// The picture must exist.
    void Read(std::string_view key, Sprite& field);
    /// A sound's content path; the file must exist.
    void Read(std::string_view key, AudioClip& field);
    /// One of the names given.
    template <class E>
    void ReadEnum(std::string_view key, E& field, std::initializer_list<std::pair<const char*, E>> names)
    {
        const Json* value = Take(key);
        if (!value) return;
        std::string list;
        if (value->is_string())
            for (const auto& [name, member] : names)
            {
                if (value->get_ref<const std::string&>() == name)
                {
                    field = member;
                    return;
                }
            }
        for (const auto& entry : names)
            list += (list.empty() ? "" : ", ") + std::string(entry.first);
        Fail(key, "expected one of " + list);
    }

    /// An array whose every element is read as a T would be (faults name the element's index).
    template <class T> void ReadList(std::string_view key, std::vector<T>& field)
    {
        const Json* value = Take(key);
        if (!value) return;
        if (!value->is_array()) Fail(key, "expected an array, found " + std::string(value->type_name()));
        std::vector<T> items;
        for (std::size_t i = 0; i < value->size(); ++i)
        {
            const std::string index = std::to_string(i);
            const Json element = Json::object({{index, (*value)[i]}});
            FieldReader inner(element, file_, path_ + "/" + std::string(key));
            T item{};
            inner.Read(index, item);
            items.push_back(std::move(item));
        }
        field = std::move(items);
    }

    /// Throws a SceneDataError for this key (for checks of the component's own).
    [[noreturn]] void Fail(std::string_view key, const std::string& message) const;
    /// Throws for the first key no Read took.
    void RejectUnread(std::initializer_list<std::string_view> alsoAllowed = {}) const;

    const std::string& File() const { return file_; }
    /// The JSON path of this object ("/objects/0/components/1").
    const std::string& Path() const { return path_; }

  private:
    const Json* Take(std::string_view key);
    std::vector<float> Numbers(std::string_view key, const Json& value, std::size_t min, std::size_t max) const;

    const Json& object_;
    std::string file_;
    std::string path_;
    std::set<std::string, std::less<>> read_;
};

/// "file: /json/path: message", the form every object description fault takes.
std::string SceneDataMessage(std::string_view file, std::string_view path, std::string_view message);

} // namespace engine
