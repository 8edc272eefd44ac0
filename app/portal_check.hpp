#pragma once
#include "app/app_options.hpp"

#include <iostream>

namespace app {

/// Runs, headless and without scenes, every portal call a game makes, in the order a game makes
/// them, against the deployment's portal host (or --portal-host). Reads the password of
/// --portal-user as the first line of `passwordInput`; prints one line per announcement to `out`.
/// Returns 0 when every call came back OK, 1 when any did not, 2 when the check cannot start.
int RunPortalCheck(const AppOptions& options, std::istream& passwordInput, std::ostream& out, std::ostream& err);

} // namespace app
