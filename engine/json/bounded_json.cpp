#include "engine/json/bounded_json.hpp"

#include "engine/log/format.hpp"

#include <exception>
#include <vector>

namespace engine {

namespace {

/// Builds the document as nlohmann's own DOM parser does, counting as it goes.
class BoundedBuilder
{
  public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit BoundedBuilder(const JsonLimits& limits) : limits_(limits) {}

    bool null() { return Add(Json(nullptr)); }
    bool boolean(bool value) { return Add(Json(value)); }
    bool number_integer(number_integer_t value) { return Add(Json(value)); }
    bool number_unsigned(number_unsigned_t value) { return Add(Json(value)); }
    bool number_float(number_float_t value, const string_t&) { return Add(Json(value)); }
    bool string(string_t& value) { return Add(Json(std::move(value))); }
    bool binary(binary_t& value) { return Add(Json::binary(std::move(value))); }

    bool start_object(std::size_t) { return Open(Json::object()); }
    bool key(string_t& value)
    {
        key_ = std::move(value);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_array() { return Close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& error)
    {
        if (fault_.empty()) fault_ = error.what();
        return false;
    }

    Json& root() { return root_; }
    const std::string& fault() const { return fault_; }

  private:
    bool Count()
    {
        if (++values_ <= limits_.maxValues) return true;
        fault_ = Format("more than {0} values", limits_.maxValues);
        return false;
    }

    // The open container is the last in `open_`; its parent is not touched while it is open, so
    // the pointers stay valid.
    Json* Place(Json value)
    {
        if (open_.empty())
        {
            root_ = std::move(value);
            return &root_;
        }
        Json& parent = *open_.back();
        if (parent.is_array())
        {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        Json& slot = parent[key_];
        slot = std::move(value);
        return &slot;
    }

    bool Add(Json value)
    {
        if (!Count()) return false;
        Place(std::move(value));
        return true;
    }

    bool Open(Json container)
    {
        if (!Count()) return false;
        if (open_.size() >= limits_.maxDepth)
        {
            fault_ = Format("nested deeper than {0}", limits_.maxDepth);
            return false;
        }
        open_.push_back(Place(std::move(container)));
        return true;
    }

    bool Close()
    {
        open_.pop_back();
        return true;
    }

    const JsonLimits& limits_;
    Json root_;
    std::vector<Json*> open_;
    string_t key_;
    std::size_t values_ = 0;
    std::string fault_;
};

} // namespace

std::optional<Json> ParseJsonBounded(std::string_view text, const JsonLimits& limits, std::string* why)
{
    BoundedBuilder builder(limits);
    bool ok = false;
    try
    {
        ok = Json::sax_parse(text.begin(), text.end(), &builder);
    }
    catch (const std::exception& error)
    {
        if (why != nullptr) *why = error.what();
        return std::nullopt;
    }
    if (!ok)
    {
        if (why != nullptr) *why = builder.fault().empty() ? "not JSON" : builder.fault();
        return std::nullopt;
    }
    return std::move(builder.root());
}

} // namespace engine
