#pragma once

#include "server/api/call_environment.hpp"
#include "server/http/portal_http_server.hpp"

#include <iosfwd>
#include <string>

namespace portal_server {

struct ServeOptions
{
    std::string databaseUrl = "sqlite:portal.db";
    std::string listen = "127.0.0.1:8080";
    int databasePool = 16;
    double databaseDeadlineSeconds = 2; ///< PostgreSQL: bound on a connect, a statement, a pool wait
    bool allowPlainHttp = false;
    bool quiet = false;
    std::string metricsListen; ///< HOST:PORT for GET /metrics; empty: off
    int hashSlots = 0;         ///< password hashes computed at once; 0: one per core (at least 2)
    HttpSettings http;
    ServiceSettings service;
};

/// Runs the server until SIGTERM or SIGINT. Prints "portal-server ready on URL" to `out` once the
/// socket accepts connections. Returns the process exit code.
int ServeCommand(ServeOptions options, std::ostream& out);

/// Splits "HOST:PORT" (the host may be "[::1]"); false when the text is not of that form.
bool SplitListenAddress(const std::string& text, std::string& host, int& port);

/// True for 127.0.0.0/8, ::1 and "localhost".
bool IsLoopbackHost(const std::string& host);

} // namespace portal_server
