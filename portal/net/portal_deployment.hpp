#pragma once

#include "portal/net/target_server.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace Zelvor::Network {

class RestAPI;

/// The deployment's designer values for the client root, from a JSON file (schema
/// content/schemas/portal_deployment.schema.json), plus the overrides a developer gives.
struct PortalDeployment
{
    std::string applicationUuid;
    std::string productionHost;
    std::string testHost;
    TargetServer serverMobile = TargetServer::PRODUCTION;
    float requestTimeoutSeconds = 30.0f;
    /// Found in the environment variable or the file the deployment names; missing when neither has it.
    std::optional<std::int32_t> signingValue;

    std::string hostOverride;
    bool allowPlainHttp = false;

    /// Reads the file and the signing value it points at; nullopt with `error` naming the fault.
    static std::optional<PortalDeployment> Load(const std::filesystem::path& file, std::string& error);
    /// Fills the root's designer-set fields.
    void ApplyTo(RestAPI& root) const;
};

/// Reads a signing value: a decimal 32-bit integer with white space around it allowed.
std::optional<std::int32_t> ParseSigningValue(std::string_view text);

} // namespace Zelvor::Network
