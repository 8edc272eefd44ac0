#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/url_opener.hpp"

#include <emscripten.h>

// A new tab of the browser, with no way back to the game's page through window.opener. 0 when
// the browser refused it (a popup blocker, mostly outside a click).
// clang-format off
EM_JS(int, chalice_open_url, (const char* url), {
    let opened = null;
    try {
        opened = window.open(UTF8ToString(url), "_blank");
    } catch (error) {
        return 0;
    }
    if (!opened) return 0;
    try { opened.opener = null; } catch (error) { /* a page of another origin */ }
    return 1;
});
// clang-format on

namespace engine {

bool UrlOpener::Launch(const std::string& url)
{
    if (chalice_open_url(url.c_str()) != 0) return true;
    Log::Warning(Format("URL opener: the browser did not open {0} (a blocked popup?)", url));
    return false;
}

} // namespace engine
