#pragma once

#include "portal/net/data/credentials.hpp"

namespace Zelvor::Settings {

/// The credentials of the last successful manual login, kept between runs: the nick in the settings
/// store ("user"), the password in the protected credential store (entry "password"). A plain
/// "password" setting left by older installs is moved into the protected store once.
class LocalStorage
{
  public:
    static void SaveCredentials(const Network::Data::Credentials& credentials);
    static Network::Data::Credentials LoadCredentials();
    static void ResetCredentials();
};

} // namespace Zelvor::Settings
