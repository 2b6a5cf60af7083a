// The host under an address-space limit (RLIMIT_AS), as shells, batch systems
// and containers set one: a command whose integers grow without end ends with
// an answer or Error 300 (or the clock's Error 304), and the host exits with
// status 0 or 1, never by a signal. GMP's own allocation functions abort the
// process when malloc fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "hov_build_paths.h"

namespace orvanel {
namespace {

/// Katsura-n over u0..un as one ideal text.
std::string katsura_ideal(int n) {
    std::string text = "u0";
    for (int i = 1; i <= n; ++i) text += " + 2*u" + std::to_string(i);
    text += " - 1";
    for (int m = 0; m < n; ++m) {
        std::string s;
        for (int l = -n; l <= n; ++l) {
            const int a = l < 0 ? -l : l, b = m - l < 0 ? l - m : m - l;
            if (b > n) continue;
            s += (s.empty() ? "u" : " + u") + std::to_string(a) + "*u" + std::to_string(b);
        }
        text += ", " + s + " - u" + std::to_string(m);
    }
    return text;
}

struct Ended {
    std::string output;
    int status = -1;  // the exit status, -1 when a signal ended the host
    int signal = 0;
};

/// Runs the host on `statement` in a child whose address space is limited to
/// `kib` KiB; no shell between.
Ended run_host_limited(const std::string& statement, rlim_t kib, const char* seconds) {
    std::string program = HOV_HOST_PROGRAM, flag = "--plugin", plugin = HOV_PLUGIN_LIBRARY, e = "-e";
    std::string text = statement;
    char* argv[] = {program.data(), flag.data(), plugin.data(), e.data(), text.data(), nullptr};
    std::string clock = std::string("ORVANEL_MAX_WALL_CLOCK_SECONDS=") + seconds;
    std::vector<char*> envp{clock.data(), nullptr};
    Ended r;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return r;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        struct rlimit limit {};
        limit.rlim_cur = limit.rlim_max = kib * 1024;
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(127);
        ::execve(program.c_str(), argv, envp.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return r;
    }
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    return r;
}

#if !defined(ORVANEL_SANITIZED_BUILD) && !defined(__SANITIZE_ADDRESS__)
// gbz of katsura-5 swells its coefficients past a gigabyte within seconds:
// under a limit of 1,000,000 KiB it ended with "GNU MP: Cannot allocate
// memory" and SIGABRT. (AddressSanitizer cannot run under such a limit.)
TEST(AddressSpaceLimit, HeavyIntegerWorkEndsWithAnAnswerOrAnError) {
    const Ended r = run_host_limited("gbz('" + katsura_ideal(5) + "')", 1000000, "30");
    EXPECT_EQ(r.signal, 0) << r.output;
    EXPECT_TRUE(r.status == 0 || r.status == 1) << r.status << ": " << r.output;
    if (r.status == 1) {
        EXPECT_TRUE(r.output.rfind("error: gbz: Error 300: memory limit of ", 0) == 0 ||
                    r.output.rfind("error: gbz: Error 304: ", 0) == 0)
            << r.output;
    }
}
#endif

}  // namespace
}  // namespace orvanel
