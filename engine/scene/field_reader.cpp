#include "engine/scene/field_reader.hpp"

#include "engine/core/content_path.hpp"
#include "engine/render/named_colors.hpp"

#include <filesystem>

namespace engine {

namespace {
thread_local bool lookOnly = false;

std::string TypeName(const Json& value)
{
    return value.type_name();
}

void RequireFile(const FieldReader& reader, std::string_view key, const std::string& contentPath)
{
    std::error_code ec;
    const std::string file = lookOnly ? UnfetchedContentPath(contentPath) : ContentPath(contentPath);
    if (contentPath.empty() || !std::filesystem::is_regular_file(file, ec))
        reader.Fail(key, "no such file \"" + contentPath + "\"");
}
} // namespace

FieldReader::LookOnlyScope::LookOnlyScope() : before_(lookOnly)
{
    lookOnly = true;
}

FieldReader::LookOnlyScope::~LookOnlyScope()
{
    lookOnly = before_;
}

std::string SceneDataMessage(std::string_view file, std::string_view path, std::string_view message)
{
    // An empty path means the document root: file "a.json" with message "bad" gives "a.json: /:
    // bad".
    return std::string(file) + ": " + std::string(path.empty() ? "/" : path) + ": " + std::string(message);
}

// The object is held by reference, not copied, so it must outlive the reader.
FieldReader::FieldReader(const Json& object, std::string file, std::string path)
    : object_(object), file_(std::move(file)), path_(std::move(path))
{
}

// Does not record the key, so one that is only tested here still counts as unread.
bool FieldReader::Has(std::string_view key) const
{
    return object_.is_object() && object_.contains(key);
}

// Gives null for an absent key and also when the value is not an object. A key set to JSON null is
// present, so it goes on to the caller's type check and fails there.
const Json* FieldReader::Take(std::string_view key)
{
    if (!object_.is_object()) return nullptr;
    auto it = object_.find(key);
    if (it == object_.end()) return nullptr;
    read_.emplace(key);
    return &*it;
}

void FieldReader::Fail(std::string_view key, const std::string& message) const
{
    throw SceneDataError(SceneDataMessage(file_, path_ + "/" + std::string(key), message));
}

void FieldReader::RejectUnread(std::initializer_list<std::string_view> alsoAllowed) const
{
    if (!object_.is_object()) return;
    for (const auto& [key, value] : object_.items())
    {
        if (read_.contains(key)) continue;
        bool allowed = false;
        for (std::string_view a : alsoAllowed)
            allowed = allowed || a == key;
        if (!allowed) Fail(key, "unknown field");
    }
}

void FieldReader::Read(std::string_view key, bool& field)
{
    const Json* value = Take(key);
    if (!value) return;
    if (!value->is_boolean()) Fail(key, "expected true or false, found " + TypeName(*value));
    field = value->get<bool>();
}

void FieldReader::Read(std::string_view key, int& field)
{
    const Json* value = Take(key);
    if (!value) return;
    // A number written as 3.0 is a float to the JSON library and is refused.
    if (!value->is_number_integer()) Fail(key, "expected an integer, found " + TypeName(*value));
    // Read as 64 bits first, so that 3000000000 is reported as out of range instead of being cut
    // down to fit an int.
    const auto number = value->get<std::int64_t>();
    if (number < INT32_MIN || number > INT32_MAX) Fail(key, "integer out of range");
    field = static_cast<int>(number);
}

void FieldReader::Read(std::string_view key, float& field)
{
    const Json* value = Take(key);
    if (!value) return;
    if (!value->is_number()) Fail(key, "expected a number, found " + TypeName(*value));
    field = value->get<float>();
}

void FieldReader::Read(std::string_view key, std::string& field)
{
    const Json* value = Take(key);
    if (!value) return;
    if (!value->is_string()) Fail(key, "expected a string, found " + TypeName(*value));
    field = value->get<std::string>();
}

// Checks the length before the elements, so callers can index up to min without looking. With min
// 2 and max 3 the message asks for "an array of 2 to 3 numbers".
std::vector<float> FieldReader::Numbers(std::string_view key, const Json& value, std::size_t min, std::size_t max) const
{
    const std::string expected = min == max
                                     ? "an array of " + std::to_string(min) + " numbers"
                                     : "an array of " + std::to_string(min) + " to " + std::to_string(max) + " numbers";
    if (!value.is_array() || value.size() < min || value.size() > max)
        Fail(key, "expected " + expected + ", found " + TypeName(value));
    std::vector<float> numbers;
    for (const Json& n : value)
    {
        if (!n.is_number()) Fail(key, "expected " + expected);
        numbers.push_back(n.get<float>());
    }
    return numbers;
}

void FieldReader::Read(std::string_view key, Vec2& field)
{
    const Json* value = Take(key);
    if (!value) return;
    const auto n = Numbers(key, *value, 2, 2);
    field = {n[0], n[1]};
}

void FieldReader::Read(std::string_view key, Vec3& field)
{
    const Json* value = Take(key);
    if (!value) return;
    const auto n = Numbers(key, *value, 2, 3);
    // [1, 2] gives (1, 2, 0), replacing any z the field held before.
    field = {n[0], n[1], n.size() == 3 ? n[2] : 0.0f};
}

void FieldReader::Read(std::string_view key, Rect& field)
{
    const Json* value = Take(key);
    if (!value) return;
    const auto n = Numbers(key, *value, 4, 4);
    field = {n[0], n[1], n[2], n[3]};
}

void FieldReader::Read(std::string_view key, AnimationCurve& field)
{
    const Json* value = Take(key);
    if (!value) return;
    if (!value->is_array()) Fail(key, "expected an array of keys, found " + TypeName(*value));
    if (value->empty()) Fail(key, "expected at least one key");
    AnimationCurve curve;
    for (std::size_t i = 0; i < value->size(); ++i)
    {
        const std::string at = std::string(key) + "/" + std::to_string(i);
        const Json& entry = (*value)[i];
        if (!entry.is_array() || (entry.size() != 2 && entry.size() != 4))
            Fail(at, "expected [time, value] or [time, value, inTangent, outTangent]");
        const auto n = Numbers(at, entry, entry.size(), entry.size());
        if (!curve.keys().empty() && !(n[0] > curve.keys().back().time)) Fail(at, "times must increase");
        curve.AddKey(Keyframe{n[0], n[1], n.size() == 4 ? n[2] : 0.0f, n.size() == 4 ? n[3] : 0.0f});
    }
    field = std::move(curve);
}

void FieldReader::Read(std::string_view key, Color& field)
{
    const Json* value = Take(key);
    if (!value) return;
    // A value that is not a string and a string that is no colour both end up empty here and share
    // one message.
    std::optional<Color> color = value->is_string() ? ParseColor(value->get<std::string>()) : std::nullopt;
    if (!color) Fail(key, "expected a colour (\"#rrggbb\", \"#rrggbbaa\" or a colour name)");
    field = *color;
}

void FieldReader::Read(std::string_view key, Sprite& field)
{
    const Json* value = Take(key);
    if (!value) return;
    std::string picture;
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = kDefaultPixelsPerUnit;
    if (value->is_string())
    {
        picture = value->get<std::string>();
    }
    else if (value->is_object())
    {
        FieldReader inner(*value, file_, path_ + "/" + std::string(key));
        inner.Read("picture", picture);
        inner.Read("pivot", pivot);
        inner.Read("pixelsPerUnit", pixelsPerUnit);
        inner.RejectUnread();
        if (picture.empty()) inner.Fail("picture", "missing");
    }
    else
    {
        Fail(key, "expected a picture path or {\"picture\": ...}, found " + TypeName(*value));
    }
    RequireFile(*this, key, picture);
    if (!lookOnly) field = Sprite::Load(picture, pivot, pixelsPerUnit);
}

void FieldReader::Read(std::string_view key, AudioClip& field)
{
    const Json* value = Take(key);
    if (!value) return;
    if (!value->is_string()) Fail(key, "expected a sound path, found " + TypeName(*value));
    const std::string path = value->get<std::string>();
    RequireFile(*this, key, path);
    if (lookOnly) return;
    field = AudioClip::Load(path);
    if (!field) Fail(key, "\"" + path + "\" is not a sound");
}

} // namespace engine
