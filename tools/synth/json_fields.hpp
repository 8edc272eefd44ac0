/*
 * Wraps one JSON object so that callers pull out typed fields by key, with errors that give the
 * field's path. Get is the one way to a value: it demands that the key exists and notes it in
 * used_, and the typed readers build on it. Finish then compares the object's keys with used_, so
 * it must come after the last read.
 */
#pragma once
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>

namespace synth {

/// A bad clip description; the message names the field.
class DescriptionError : public std::runtime_error
{
  public:
    using std::runtime_error::runtime_error;
};

/// Reads the fields of one JSON object and rejects any it was not asked for,
/// so a misspelt parameter fails the build instead of being silently ignored.
class JsonFields
{
  public:
    JsonFields(const nlohmann::json& object, std::string path) : object_(object), path_(std::move(path))
    {
        if (!object_.is_object()) Fail(path_, "expected an object");
    }

    // Only asks: a key tested here but not read still counts as unknown in Finish.
    bool Has(const std::string& key) const { return object_.contains(key); }

    double Number(const std::string& key, double fallback)
    {
        return Has(key) ? Number(key) : (used_.insert(key), fallback);
    }
    double Number(const std::string& key)
    {
        const auto& v = Get(key);
        if (!v.is_number()) Fail(Path(key), "expected a number");
        return v.get<double>();
    }
    // The bounds are inclusive and apply to the fallback too.
    double Number(const std::string& key, double fallback, double lo, double hi)
    {
        const double v = Number(key, fallback);
        if (v < lo || v > hi) Fail(Path(key), "must lie in [" + Text(lo) + ", " + Text(hi) + "], is " + Text(v));
        return v;
    }
    std::string String(const std::string& key, const std::string& fallback)
    {
        return Has(key) ? String(key) : (used_.insert(key), fallback);
    }
    std::string String(const std::string& key)
    {
        const auto& v = Get(key);
        if (!v.is_string()) Fail(Path(key), "expected a string");
        return v.get<std::string>();
    }
    bool Bool(const std::string& key, bool fallback)
    {
        // Finish walks only the keys that are present, so an absent one needs no entry in used_.
        if (!Has(key)) return fallback;
        const auto& v = Get(key);
        if (!v.is_boolean()) Fail(Path(key), "expected true or false");
        return v.get<bool>();
    }
    const nlohmann::json& Get(const std::string& key)
    {
        if (!object_.contains(key)) Fail(Path(key), "missing");
        used_.insert(key);
        return object_.at(key);
    }
    // A path ending in a space is a plain prefix: "a " with "tempo" gives "a tempo", while
    // "voices[0]" gives "voices[0].tempo".
    std::string Path(const std::string& key) const { return path_.ends_with(' ') ? path_ + key : path_ + "." + key; }

    /// Call when every field has been read.
    void Finish() const
    {
        for (const auto& [key, value] : object_.items())
            if (!used_.contains(key)) Fail(Path(key), "unknown field");
    }

    [[noreturn]] static void Fail(const std::string& path, const std::string& what)
    {
        throw DescriptionError(path + ": " + what);
    }

  private:
    static std::string Text(double v)
    {
        // std::to_string writes six decimals, so 0.5 starts as "0.500000" and ends as "0.5"; 20
        // shrinks to "20." and then loses its point.
        std::string s = std::to_string(v);
        while (s.size() > 1 && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }

    // Held by reference, so the JSON object must outlive this reader.
    const nlohmann::json& object_;
    std::string path_;
    std::set<std::string> used_;
};

} // namespace synth
