// latex_to_png: the document, the private temporary directory and the two
// external programs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "host/latex_png.h"

extern char** environ;

namespace orvanel {

namespace {

/// Runs argv[0] looked up in PATH with stdin, stdout and stderr on /dev/null;
/// true when it exits with status 0.
bool run_program(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::vector<std::string> storage = args;
    for (auto& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    bool ok = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
              posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) == 0 &&
              posix_spawn_file_actions_adddup2(&actions, 1, 2) == 0;
    pid_t pid = -1;
    if (ok) ok = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!ok) return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// A directory only this process can use, removed with everything in it when
/// the object goes away.
class PrivateTempDir {
public:
    PrivateTempDir() {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) return;
        std::string templ = (base / "orvanel_latex_XXXXXX").string();
        if (mkdtemp(templ.data()) != nullptr) path_ = templ;
    }
    ~PrivateTempDir() {
        if (path_.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    PrivateTempDir(const PrivateTempDir&) = delete;
    PrivateTempDir& operator=(const PrivateTempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

bool latex_to_png(const std::string& latex, const std::string& path, int32_t dpi) {
    if (path.empty() || dpi < kMinPngDpi || dpi > kMaxPngDpi) return false;
    PrivateTempDir dir;
    if (dir.path().empty()) return false;
    const std::string base = dir.path() + "/formula";
    const std::string tex = base + ".tex";
    const std::string dvi = base + ".dvi";
    {
        std::ofstream out(tex);
        if (!out) return false;
        out << "\\documentclass[12pt]{standalone}\n"
            << "\\usepackage{amsmath}\n"
            << "\\begin{document}\n"
            << "$" << latex << "$\n"
            << "\\end{document}\n";
        if (!out) return false;
    }
    if (!run_program({"latex", "-no-shell-escape", "-interaction=nonstopmode", "-halt-on-error",
                      "-output-directory=" + dir.path(), tex})) {
        return false;
    }
    return run_program({"dvipng", "-D", std::to_string(dpi), "-bg", "Transparent", "-T", "tight", dvi,
                        "-o", path});
}

}  // namespace orvanel
