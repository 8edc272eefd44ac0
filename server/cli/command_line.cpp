#include "server/cli/command_line.hpp"

#include "server/admin/admin_commands.hpp"
#include "server/cli/serve_command.hpp"
#include "server/crypto/secure_random.hpp"

#include <CLI/CLI.hpp>
#include <iostream>

namespace portal_server {

int RunCommandLine(int argc, char** argv)
{
    CLI::App app{"portal-server: the portal services (tokens, login, app states, configuration, ranking, "
                 "counters) over HTTP(S)"};
    app.set_config("--config", "", "read options from this file (TOML/INI: db at the top, serve options in [serve])");
    app.require_subcommand(1);
    // --db belongs to every subcommand and may stand after it.
    app.fallthrough();
    std::string databaseUrl = "sqlite:portal.db";
    app.add_option("--db", databaseUrl, "sqlite:PATH or postgresql://USER@HOST:PORT/DB")->capture_default_str();

    ServeOptions serve;
    double idleSeconds = 30 * 60;
    double lockoutBaseSeconds = 30;
    double lockoutMaxSeconds = 3600;
    CLI::App* serveCommand = app.add_subcommand("serve", "serve the portal services")->configurable();
    serveCommand->add_option("--listen", serve.listen, "HOST:PORT to listen on (port 0 picks a free one)")
        ->capture_default_str();
    serveCommand->add_option("--tls-cert", serve.http.tlsCertificate, "PEM certificate (chain) for HTTPS")
        ->check(CLI::ExistingFile);
    serveCommand->add_option("--tls-key", serve.http.tlsKey, "PEM private key for HTTPS")->check(CLI::ExistingFile);
    serveCommand->add_flag("--allow-plain-http", serve.allowPlainHttp,
                           "serve plain HTTP on a non-loopback address (behind a TLS-terminating proxy)");
    serveCommand->add_option("--threads", serve.http.threads, "worker threads for the calls that use the database")
        ->capture_default_str()
        ->check(CLI::Range(1, 4096));
    serveCommand
        ->add_option("--io-threads", serve.http.ioThreads,
                     "event-loop threads that accept, read and write (0: half the cores, 2 to 16)")
        ->capture_default_str()
        ->check(CLI::Range(0, 256));
    serveCommand
        ->add_option("--max-connections", serve.http.maxConnections,
                     "open connections in all; more are refused with 503 (0: no cap)")
        ->capture_default_str();
    serveCommand
        ->add_option("--max-connections-per-address", serve.http.maxConnectionsPerAddress,
                     "open connections from one client address; more are refused with 503 (0: no cap)")
        ->capture_default_str();
    serveCommand
        ->add_option("--request-seconds", serve.http.requestSeconds,
                     "deadline for a whole request (head and body, from its first byte) and for its answer")
        ->capture_default_str()
        ->check(CLI::Range(1, 3600));
    serveCommand->add_option("--db-pool", serve.databasePool, "database connections")
        ->capture_default_str()
        ->check(CLI::Range(1, 1024));
    serveCommand
        ->add_option("--db-timeout-seconds", serve.databaseDeadlineSeconds,
                     "PostgreSQL: longest wait for a connection, a statement's answer or a free pooled connection; "
                     "past it the call gets HTTP 500")
        ->capture_default_str()
        ->check(CLI::Range(0.1, 3600.0));
    serveCommand
        ->add_option("--keep-alive-seconds", serve.http.keepAliveSeconds,
                     "idle time before a kept-alive connection is closed")
        ->capture_default_str()
        ->check(CLI::Range(1, 3600));
    serveCommand
        ->add_option("--write-stall-seconds", serve.http.writeStallSeconds,
                     "a client that takes no byte of its answer for this long is dropped")
        ->capture_default_str()
        ->check(CLI::Range(1, 3600));
    serveCommand
        ->add_option("--drain-seconds", serve.http.drainSeconds,
                     "on SIGTERM, the longest wait for the requests in flight to be answered")
        ->capture_default_str()
        ->check(CLI::Range(1, 3600));
    serveCommand->add_option("--max-body-bytes", serve.http.maxBodyBytes, "largest request body accepted")
        ->capture_default_str()
        ->check(CLI::Range(std::size_t{1024}, std::size_t{64} * 1024 * 1024));
    serveCommand->add_option("--token-idle-seconds", idleSeconds, "a token unused this long is dead")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    serveCommand
        ->add_option("--lockout-base-seconds", lockoutBaseSeconds,
                     "first lock-out after 10 failed logins; doubles with each further failure")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    serveCommand->add_option("--lockout-max-seconds", lockoutMaxSeconds, "longest lock-out")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    serveCommand->add_option("--public-url", serve.service.publicUrl,
                             "public scheme and host, e.g. https://portal.example (default: from each request)");
    serveCommand
        ->add_option("--web-root", serve.http.webRoot,
                     "also serve this folder's files (the web page) with GET and HEAD on every path outside /rest/")
        ->check(CLI::ExistingDirectory);
    serveCommand->add_flag("--quiet", serve.quiet, "log warnings and errors only");
    serveCommand->add_option("--metrics-listen", serve.metricsListen,
                             "HOST:PORT where GET /metrics answers in the Prometheus text format (default: off)");
    serveCommand
        ->add_option("--hash-slots", serve.hashSlots,
                     "password hashes computed at once, each on a login worker of its own (0: one per core)")
        ->capture_default_str()
        ->check(CLI::Range(0, 256));
    serveCommand
        ->add_option("--login-queue", serve.http.loginQueue,
                     "login requests waiting or running at once; more are refused with 503")
        ->capture_default_str()
        ->check(CLI::Range(std::size_t{1}, std::size_t{1} << 20));
    serveCommand
        ->add_option("--login-rate", serve.service.loginsPerSecond,
                     "logins a second from one client address, after a burst of --login-burst (0: no limit)")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 1e6));
    serveCommand->add_option("--login-burst", serve.service.loginBurst, "logins at once from one client address")
        ->capture_default_str()
        ->check(CLI::Range(1.0, 1e6));
    serveCommand
        ->add_option("--token-rate", serve.service.tokensPerSecond,
                     "createToken calls a second from one client address, after a burst of --token-burst (0: no limit)")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 1e6));
    serveCommand
        ->add_option("--max-anonymous-tokens", serve.service.maxAnonymousTokens,
                     "stored tokens without a logged-in user beyond this many lose the least recently used (0: no cap)")
        ->capture_default_str()
        ->check(CLI::Range(std::int64_t{0}, std::int64_t{1} << 40));
    serveCommand->add_option("--token-burst", serve.service.tokenBurst, "createToken calls at once from one address")
        ->capture_default_str()
        ->check(CLI::Range(1.0, 1e6));

    NewApplication application;
    CLI::App* appCommand = app.add_subcommand("app", "manage applications")->require_subcommand(1);
    CLI::App* appAdd = appCommand->add_subcommand("add", "register an application");
    appAdd->add_option("--uuid", application.uuid, "the application's UUID")->required();
    appAdd->add_option("--name", application.name, "the application's name")->required();
    appAdd->add_option("--version", application.version, "its version text")->capture_default_str();
    appAdd->add_option("--max-slots", application.maxSlots, "save and score slots per user")->capture_default_str();
    appAdd->add_option("--save-state", application.saveStateEnabled, "whether it keeps states (true/false)")
        ->capture_default_str();
    appAdd->add_option("--save-score", application.saveScoreEnabled, "whether it keeps scores (true/false)")
        ->capture_default_str();
    appAdd
        ->add_option("--signing-value-file", application.signingValueFile,
                     "file holding the counter signing value (default: generate one)")
        ->check(CLI::ExistingFile);
    CLI::App* appList = appCommand->add_subcommand("list", "list the applications");

    NewUser user;
    CLI::App* userCommand = app.add_subcommand("user", "manage users")->require_subcommand(1);
    CLI::App* userAdd = userCommand->add_subcommand("add", "add a user; the password is read from standard input");
    userAdd->add_option("--nick", user.nick, "the user's nick")->required();
    userAdd->add_option("--gender", user.gender, "shown in the app configuration (e.g. male, female)");
    CLI::App* userList = userCommand->add_subcommand("list", "list the users");

    std::string certificateFolder;
    std::string certificateHost;
    CLI::App* devCert = app.add_subcommand("dev-cert", "write a self-signed certificate for local development");
    devCert->add_option("--out", certificateFolder, "folder for cert.pem and key.pem")->required();
    devCert->add_option("--host", certificateHost, "a further host name for the certificate");

    for (CLI::App* command : {serveCommand, appAdd, appList, userAdd, userList})
        command->footer(
            "Database: --db sqlite:PATH (default sqlite:portal.db) or --db postgresql://USER@HOST:PORT/DB.");
    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::ParseError& error)
    {
        return app.exit(error);
    }

    try
    {
        SecureRandom::Initialise();
    }
    catch (const std::exception& error)
    {
        std::cerr << "portal-server: " << error.what() << '\n';
        return 1;
    }
    // A [serve] section in the configuration file marks serve as parsed too, so the subcommand is the
    // first one taken from the command line.
    const std::vector<CLI::App*> chosen = app.get_subcommands();
    CLI::App* command = chosen.empty() ? nullptr : chosen.front();
    const auto chosenChild = [&](CLI::App* parent) {
        const std::vector<CLI::App*> children = parent->get_subcommands();
        return children.empty() ? nullptr : children.front();
    };
    if (command == appCommand || command == userCommand) command = chosenChild(command);
    if (command == serveCommand)
    {
        serve.databaseUrl = databaseUrl;
        serve.service.tokenIdleMs = static_cast<std::int64_t>(idleSeconds * 1000);
        serve.service.lockoutBaseMs = static_cast<std::int64_t>(lockoutBaseSeconds * 1000);
        serve.service.lockoutMaxMs = static_cast<std::int64_t>(lockoutMaxSeconds * 1000);
        return ServeCommand(serve, std::cout);
    }
    if (command == appAdd)
    {
        application.databaseUrl = databaseUrl;
        return AddApplicationCommand(application, std::cout, std::cerr);
    }
    if (command == appList) return ListApplicationsCommand(databaseUrl, std::cout, std::cerr);
    if (command == userAdd)
    {
        user.databaseUrl = databaseUrl;
        return AddUserCommand(user, std::cin, std::cout, std::cerr);
    }
    if (command == userList) return ListUsersCommand(databaseUrl, std::cout, std::cerr);
    if (command == devCert) return DevCertificateCommand(certificateFolder, certificateHost, std::cout, std::cerr);
    return 2;
}

} // namespace portal_server
