// Prints a session token of the given application, logged in with the nick and the password read
// from standard input, for the load runs.
#include <httplib.h>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

nlohmann::json Call(httplib::Client& client, const std::string& service, const std::string& target,
                    const nlohmann::json& data)
{
    const nlohmann::json envelope = {{"version", 3},
                                     {"headers", nlohmann::json::array()},
                                     {"bodies", {{{"targetURI", target}, {"responseURI", "/1"}, {"data", {data}}}}}};
    auto result = client.Post(("/rest/" + service + "/amfJson").c_str(), envelope.dump(), "application/json");
    if (!result || result->status != 200) throw std::runtime_error(target + " failed");
    return nlohmann::json::parse(result->body)["bodies"][0]["data"][0];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: portal_bench_token PORT APP_UUID NICK < password\n";
        return 2;
    }
    try
    {
        httplib::Client client("127.0.0.1", std::stoi(argv[1]));
        std::string password;
        std::getline(std::cin, password);
        const std::string token = Call(client, "Token", "createToken", {{"appUuid", argv[2]}})["flashvars"]["token"];
        if (Call(client, "Token", "login", {{"token", token}, {"login", argv[3]}, {"password", password}})["status"] ==
            "fail")
            throw std::runtime_error("login failed");
        std::cout << token << '\n';
        return 0;
    }
    catch (const std::exception& error)
    {
        std::cerr << "portal_bench_token: " << error.what() << '\n';
        return 1;
    }
}
