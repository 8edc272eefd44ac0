/*
 * Builds event payloads and appends each event to a file as one line of JSON. A payload is a plain
 * list of pairs searched from the front, which is what keeps its order. SendCustomEvent copies it
 * into a Json object, adds time and name, makes sure the folder exists and then writes. The file
 * is opened and closed for each event, so nothing is held between calls.
 */
#include "engine/platform/analytics.hpp"

#include "engine/core/engine.hpp"
#include "engine/json/json_record.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/log/timestamp.hpp"
#include "engine/store/data_directory.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace engine {
namespace {

} // namespace

AnalyticsPayload::AnalyticsPayload(std::initializer_list<Entry> initial)
{
    for (const Entry& entry : initial)
    {
        // Going through Set folds repeated keys: a=1, b=2, a=3 ends as a=3, b=2.
        Set(entry.first, entry.second);
    }
}

void AnalyticsPayload::Set(std::string_view key, AnalyticsValue value)
{
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& entry) { return entry.first == key; });
    if (it != entries.end())
    {
        it->second = std::move(value);
    }
    else
    {
        entries.emplace_back(std::string(key), std::move(value));
    }
}

const AnalyticsValue* AnalyticsPayload::Find(std::string_view key) const
{
    auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& entry) { return entry.first == key; });
    return it == entries.end() ? nullptr : &it->second;
}

AnalyticsSink::AnalyticsSink(const std::filesystem::path& dataFolder) : folder(dataFolder), file(dataFolder / fileName)
{
}

bool AnalyticsSink::SendCustomEvent(std::string_view eventName, const AnalyticsPayload& payload)
{
    if (eventName.empty())
    {
        Log::Warning("Analytics: an event without a name was not recorded");
        return false;
    }
    Json data = Json::object();
    for (const auto& entry : payload.Entries())
    {
        std::visit([&](const auto& v) { data[entry.first] = v; }, entry.second);
    }
    Json line = Json::object();
    line["time"] = UtcTimestamp();
    line["event"] = eventName;
    line["data"] = std::move(data);
    // Indent -1 keeps the JSON on one line and line breaks inside strings are escaped, so the
    // added newline is the only one. Invalid UTF-8 is replaced, where the default handler would
    // throw.
    std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";

    std::string error;
    if (!DataDirectory::Ensure(folder, error))
    {
        Log::Warning(Format("Analytics: {0}", error));
        return false;
    }
    // The mode matters only when the file is created: the owner alone may read and write it.
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        Log::Warning(Format("Analytics: cannot open {0}: {1}", file.string(), std::strerror(errno)));
        return false;
    }
    // One write per line: with O_APPEND two writers cannot interleave inside a line.
    ssize_t written = ::write(fd, text.data(), text.size());
    // Saved before close, which may change errno.
    int writeErrno = errno;
    ::close(fd);
    if (written != static_cast<ssize_t>(text.size()))
    {
        Log::Warning(Format("Analytics: cannot write {0}: {1}", file.string(),
                            written < 0 ? std::strerror(writeErrno) : "short write"));
        return false;
    }
    return true;
}

} // namespace engine
