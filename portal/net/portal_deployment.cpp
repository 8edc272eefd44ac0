/*
 * Loads a deployment's settings from a JSON file and copies them onto the client root. Load reads
 * and parses the file, takes the required fields in order, looks up the signing value and then
 * checks the values themselves. The helpers return false with a fault text, which Load prefixes
 * with the file name before returning nullopt. ApplyTo runs afterwards on the finished object.
 */
#include "portal/net/portal_deployment.hpp"

#include "engine/json/json_record.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "portal/net/host_address.hpp"
#include "portal/net/rest_api.hpp"
#include "portal/net/validator.hpp"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Zelvor::Network {

namespace {

bool ReadFile(const std::filesystem::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    // An empty file sets failbit on `bytes`, not on `in`, so it still counts as read, with an
    // empty text.
    bytes << in.rdbuf();
    text = bytes.str();
    return !in.bad();
}

// Fills `out` only on success; a missing key and a value of another type give the same error.
bool ReadText(const engine::Json& json, const char* key, std::string& out, std::string& error)
{
    auto it = json.find(key);
    if (it == json.end() || !it->is_string())
    {
        error = engine::Format("\"{0}\" is missing or not a text", key);
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool ReadHost(const engine::Json& json, const char* key, std::string& out, std::string& error)
{
    if (!ReadText(json, key, out, error)) return false;
    std::string why;
    // Parse serves only as a check here: `out` keeps the full text, so "example.org:8443" is
    // stored with its port.
    if (!HostAddress::Parse(out, why))
    {
        error = engine::Format("\"{0}\": {1}", key, why);
        return false;
    }
    return true;
}

/// The signing value from the environment variable or the file the deployment names, in that order.
bool ReadSigningValue(const engine::Json& json, const std::filesystem::path& folder, std::optional<std::int32_t>& out,
                      std::string& error)
{
    auto it = json.find("signingValue");
    // The whole entry is optional, so its absence is a success with `out` left empty.
    if (it == json.end()) return true;
    if (!it->is_object())
    {
        error = "\"signingValue\" is not an object";
        return false;
    }
    if (auto variable = it->find("environment"); variable != it->end() && variable->is_string())
    {
        const std::string name = variable->get<std::string>();
        // An unset or empty variable falls through to the file. One that holds something else
        // decides the outcome: if it is malformed, loading fails and the file is not tried.
        if (const char* value = std::getenv(name.c_str()); value != nullptr && *value != '\0')
        {
            out = ParseSigningValue(value);
            if (!out) error = engine::Format("the environment variable {0} does not hold a 32-bit integer", name);
            return out.has_value();
        }
    }
    if (auto file = it->find("file"); file != it->end() && file->is_string())
    {
        std::filesystem::path path = file->get<std::string>();
        // Relative to the deployment file's folder rather than the working directory: "value.txt"
        // named in conf/portal.json is conf/value.txt.
        if (path.is_relative()) path = folder / path;
        std::string text;
        // A file that cannot be read is no fault; only one with unusable content is.
        if (ReadFile(path, text))
        {
            out = ParseSigningValue(text);
            if (!out)
                error = engine::Format("the signing value file {0} does not hold a 32-bit integer", path.string());
            return out.has_value();
        }
    }
    // Reached with `out` empty when neither source gave a value. Load accepts that, and ApplyTo
    // warns about it.
    return true;
}

} // namespace

std::optional<std::int32_t> ParseSigningValue(std::string_view text)
{
    // The cast is needed because std::isspace is undefined for negative char values.
    auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the trimmed text: " 42\n" gives 42, while "4 2", "+5" and "0x10" give
    // nullopt. So does 2147483648, which from_chars reports as out of range.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<PortalDeployment> PortalDeployment::Load(const std::filesystem::path& file, std::string& error)
{
    std::string text;
    if (!ReadFile(file, text))
    {
        error = engine::Format("cannot read {0}", file.string());
        return std::nullopt;
    }
    std::optional<engine::Json> json = engine::ParseJson(text);
    if (!json || !json->is_object())
    {
        error = engine::Format("{0} is not a JSON object", file.string());
        return std::nullopt;
    }
    PortalDeployment deployment;
    std::string server;
    std::string fault;
    // The && chain stops at the first failure, so `fault` describes the first bad field and later
    // readers do not overwrite it.
    const bool read = ReadText(*json, "applicationUuid", deployment.applicationUuid, fault) &&
                      ReadHost(*json, "productionHost", deployment.productionHost, fault) &&
                      ReadHost(*json, "testHost", deployment.testHost, fault) &&
                      ReadText(*json, "serverMobile", server, fault) &&
                      ReadSigningValue(*json, file.parent_path(), deployment.signingValue, fault);
    // Both checks need `read`, as otherwise they would replace the reader's message. If both fail,
    // the message about the server is the one reported.
    if (read && !Tools::Validator::IsUuid(deployment.applicationUuid)) fault = "\"applicationUuid\" is not a UUID";
    if (read && server != "PRODUCTION" && server != "TEST") fault = "\"serverMobile\" is not PRODUCTION or TEST";
    if (read && fault.empty())
    {
        // Only the two accepted names get this far, so anything but "TEST" is "PRODUCTION".
        deployment.serverMobile = server == "TEST" ? TargetServer::TEST : TargetServer::PRODUCTION;
        if (auto timeout = json->find("requestTimeoutSeconds"); timeout != json->end())
        {
            // The type is tested first because get<double> throws on a text. The range excludes 0
            // and includes 600; without the key, the default from the struct stays.
            if (!timeout->is_number() || timeout->get<double>() <= 0.0 || timeout->get<double>() > 600.0)
                fault = "\"requestTimeoutSeconds\" is not a number above 0 and at most 600";
            else
                deployment.requestTimeoutSeconds = timeout->get<float>();
        }
    }
    // Testing `fault` alone is enough, since every reader that returns false has set it.
    if (!fault.empty())
    {
        error = engine::Format("{0}: {1}", file.string(), fault);
        return std::nullopt;
    }
    return deployment;
}

void PortalDeployment::ApplyTo(RestAPI& root) const
{
    root.uuidEditor = applicationUuid;
    root.serverMobileEditor = serverMobile;
    root.productionHost = productionHost;
    root.testHost = testHost;
    // This and allowPlainHttp are not read by Load; they keep their defaults unless the caller
    // sets them before ApplyTo.
    root.hostOverride = hostOverride;
    root.allowPlainHttp = allowPlainHttp;
    root.requestTimeoutSeconds = requestTimeoutSeconds;
    // A missing value is passed on as 0, but the warning tests the optional itself, so a
    // configured 0 does not trigger it.
    root.signingValue = signingValue.value_or(0);
    if (!signingValue)
        engine::Log::Warning("No counter signing value is configured; counter increments will be refused");
}

} // namespace Zelvor::Network
