#include "engine/base/src/browser_launch.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "engine/base/log.h"

extern char** environ;

namespace engine {

bool open_in_browser(const std::string& opener, const std::string& url) {
    std::string program = opener;
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        log_error("OS.open_url: cannot start %s", program.c_str());
        return false;
    }
    // Openers such as xdg-open hand over to the browser and exit quickly; their status says
    // whether a browser took the address. One that cannot be waited for opened nothing we know of.
    int status = 0;
    pid_t waited = 0;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited != pid) {
        log_error("OS.open_url: cannot wait for %s", program.c_str());
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        log_warning("OS.open_url: %s opened no browser", program.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
