/*
 * Passes the arguments to RunCommandLine and exits with its result.
 */
#include "server/cli/command_line.hpp"

int main(int argc, char** argv)
{
    return portal_server::RunCommandLine(argc, argv);
}
