#pragma once

namespace portal_server {

/// Parses the command line (and a --config file) and runs the chosen subcommand:
/// serve, app add, app list, user add, user list, dev-cert. Returns the exit code.
int RunCommandLine(int argc, char** argv);

} // namespace portal_server
