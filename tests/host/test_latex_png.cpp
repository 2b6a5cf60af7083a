// latex_to_png against the real latex and dvipng programs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>

#include "host/latex_png.h"
#include "host/sym_latex.h"

namespace {

namespace fs = std::filesystem;

/// A fresh TMPDIR for the test, so that leftovers can be seen; restores the
/// old value and removes the directory afterwards.
class LatexPng : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orvanel_png_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        fs::create_directory(root_ / "tmp");
        const char* old = std::getenv("TMPDIR");
        had_tmpdir_ = old != nullptr;
        if (had_tmpdir_) old_tmpdir_ = old;
        setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    }
    void TearDown() override {
        if (had_tmpdir_) {
            setenv("TMPDIR", old_tmpdir_.c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
        fs::remove_all(root_);
    }
    bool temp_dir_empty() const { return fs::is_empty(root_ / "tmp"); }

    static std::string read_file(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static void write_file(const fs::path& p, const std::string& text, bool executable = false) {
        std::ofstream(p, std::ios::binary) << text;
        if (executable) fs::permissions(p, fs::perms::owner_all);
    }
    static bool is_png(const fs::path& p) {
        const std::string bytes = read_file(p);
        return bytes.size() > 33 && bytes.substr(0, 8) == std::string("\x89PNG\r\n\x1a\n", 8);
    }

    fs::path root_;
    bool had_tmpdir_ = false;
    std::string old_tmpdir_;
};

TEST_F(LatexPng, RendersAValidPngAndLeavesNoTemporaryFile) {
    const std::string out = (root_ / "f.png").string();
    ASSERT_TRUE(orvanel::latex_to_png("\\frac{x^{2}}{2} + \\sqrt{y}", out, 120));
    std::ifstream in(out, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) << 24) |
               (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
               (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
               static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 3]));
    };
    EXPECT_GT(be32(16), 0u);  // width
    EXPECT_GT(be32(20), 0u);  // height
    EXPECT_TRUE(temp_dir_empty());
}

TEST_F(LatexPng, FailuresAnswerFalseAndLeaveNothing) {
    const std::string out = (root_ / "f.png").string();
    EXPECT_FALSE(orvanel::latex_to_png("x", "", 200));
    EXPECT_FALSE(orvanel::latex_to_png("x", out, 0));
    EXPECT_FALSE(orvanel::latex_to_png("x", out, -150));
    EXPECT_FALSE(orvanel::latex_to_png("x", out, orvanel::kMaxPngDpi + 1));
    EXPECT_FALSE(orvanel::latex_to_png("\\undefinedmacro{x", out, 100));  // latex fails
    EXPECT_TRUE(temp_dir_empty());

    const std::string old_path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    fs::create_directory(root_ / "empty_bin");
    setenv("PATH", (root_ / "empty_bin").c_str(), 1);
    const bool drawn = orvanel::latex_to_png("x", out, 100);
    setenv("PATH", old_path.c_str(), 1);
    EXPECT_FALSE(drawn);
    EXPECT_TRUE(temp_dir_empty());
    EXPECT_FALSE(fs::exists(out));
}

/// Sets an environment variable and the working directory for one scope.
class Scoped {
public:
    Scoped(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~Scoped() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class ScopedDirectory {
public:
    explicit ScopedDirectory(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
    ~ScopedDirectory() { fs::current_path(old_); }

private:
    fs::path old_;
};

// Files in the caller's working directory, or named by a relative or empty PATH entry, or a
// TEXINPUTS of the caller's own, are never used: the document loads the packages of the TeX
// tree and the programs installed under absolute names.
TEST_F(LatexPng, WorkingDirectoryIsNeverSearched) {
    const fs::path work = root_ / "work";
    fs::create_directories(work / "bin");
    for (const char* planted : {"amsmath.sty", "standalone.cls"}) write_file(work / planted, "\\errmessage{planted}\n");
    const std::string fake = "#!/bin/sh\ntouch " + (root_ / "fake_ran").string() + "\nexit 1\n";
    for (const char* program : {"latex", "dvipng"}) {
        write_file(work / program, fake, true);
        write_file(work / "bin" / program, fake, true);
    }
    const char* path = std::getenv("PATH");
    const Scoped search("PATH", std::string(":bin:.:") + (path != nullptr ? path : "/usr/bin:/bin"));
    const Scoped tex_inputs("TEXINPUTS", work.string() + ":");
    const ScopedDirectory in_work(work);
    EXPECT_TRUE(orvanel::latex_to_png("\\frac{1}{x}", "f.png", 100));
    EXPECT_TRUE(is_png(work / "f.png"));  // a relative path is the caller's
    EXPECT_FALSE(fs::exists(root_ / "fake_ran"));
    EXPECT_TRUE(temp_dir_empty());
}

// The output name is used as it is: dvipng's page-number pattern in it means nothing.
TEST_F(LatexPng, OutputNameIsTakenLiterally) {
    const fs::path out = root_ / "page%d.png";
    EXPECT_TRUE(orvanel::latex_to_png("x", out.string(), 80));
    EXPECT_TRUE(is_png(out));
    EXPECT_FALSE(fs::exists(root_ / "page1.png"));
}

TEST_F(LatexPng, PictureSizeIsBoundedBeforeDrawing) {
    std::string long_sum = "x_{1}";
    for (int i = 2; i <= 40; ++i) long_sum += " + x_{" + std::to_string(i) + "}";
    const fs::path out = root_ / "f.png";
    EXPECT_FALSE(orvanel::latex_to_png(long_sum, out.string(), orvanel::kMaxPngDpi));
    orvanel::PngRenderLimits small;
    small.max_pixels = 100;
    EXPECT_FALSE(orvanel::latex_to_png("x", out.string(), 100, small));
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(temp_dir_empty());
}

/// The absolute path of a program on the search path, or "" when there is none.
std::string program_on_path(const char* name) {
    const char* path = std::getenv("PATH");
    const std::string rest = path != nullptr ? path : "";
    for (std::size_t begin = 0; begin <= rest.size();) {
        std::size_t end = rest.find(':', begin);
        if (end == std::string::npos) end = rest.size();
        const std::string dir = rest.substr(begin, end - begin);
        if (!dir.empty() && dir[0] == '/' && access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
        begin = end + 1;
    }
    return "";
}

/// The pid a stand-in program wrote into `file`, or 0 while it has written none.
pid_t written_pid(const fs::path& file) {
    std::ifstream in(file);
    long pid = 0;
    return in >> pid ? static_cast<pid_t>(pid) : 0;
}

/// True once process `pid` has ended (gone, or a zombie waiting for its new parent to reap it).
bool process_ended(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && stat.compare(close + 2, 1, "Z") == 0);
}

// Stand-ins for the programs, under an absolute PATH entry: one that never ends, and a dvipng
// that reports success without drawing anything.
TEST_F(LatexPng, HungProgramIsKilledAndEmptyPictureIsNoSuccess) {
    const fs::path bin = root_ / "bin";
    fs::create_directory(bin);
    const fs::path sleeper_pid = root_ / "sleeper.pid";
    // The stand-in latex starts a sleeper that would outlive the test, names it and waits (the
    // sleeper by its absolute name: the programs' search path is the stand-ins' folder alone).
    const std::string sleep = program_on_path("sleep");
    ASSERT_FALSE(sleep.empty());
    write_file(bin / "latex", "#!/bin/sh\n" + sleep + " 3600 &\necho $! > " + sleeper_pid.string() + "\nwait\n", true);
    write_file(bin / "dvipng", "#!/bin/sh\nexit 0\n", true);
    const fs::path out = root_ / "f.png";
    // The time limit kills the program whether or not its shell has named the sleeper yet, which
    // on a busy machine may take longer than the limit: the drawing is tried again with twice
    // the limit until the sleeper is named (from 300 ms to about 80 s at most).
    pid_t sleeper = 0;
    for (std::uint64_t limit = 300; sleeper <= 0 && limit <= 80000; limit *= 2) {
        const Scoped search("PATH", bin.string());
        orvanel::PngRenderLimits quick;
        quick.program_milliseconds = limit;
        EXPECT_FALSE(orvanel::latex_to_png("x", out.string(), 100, quick));
        sleeper = written_pid(sleeper_pid);
    }
    ASSERT_GT(sleeper, 0) << "the stand-in never named its sleeper";
    // The program and what it started are gone: the sleeper ends once the signal reaches it,
    // an hour before it would by itself (waited for up to a minute on a busy machine).
    bool gone = process_ended(sleeper);
    for (int i = 0; i < 6000 && !gone; ++i) {
        usleep(10000);
        gone = process_ended(sleeper);
    }
    EXPECT_TRUE(gone);
    if (!gone) kill(sleeper, SIGKILL);

    write_file(bin / "latex", "#!/bin/sh\nexit 0\n", true);
    const Scoped search("PATH", bin.string());
    EXPECT_FALSE(orvanel::latex_to_png("x", out.string(), 100));
    EXPECT_FALSE(fs::exists(out));
    write_file(bin / "dvipng", "#!/bin/sh\n: > formula.png\nexit 0\n", true);
    EXPECT_FALSE(orvanel::latex_to_png("x", out.string(), 100));
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(temp_dir_empty());
}

/// True when latex and dvipng are on the search path (the tests that run them skip otherwise).
bool have_tex_programs() { return !program_on_path("latex").empty() && !program_on_path("dvipng").empty(); }

/// The files left in dir whose names start with prefix.
std::vector<std::string> leftovers(const fs::path& dir, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().filename().string());
    return out;
}

// The LaTeX of lists, mod, p-adic numbers, square roots and the functions whose
// LaTeX names are unusual is accepted by latex itself: each is drawn. One test per
// form, so that each stays short on a busy machine (each drawing runs latex twice).
class LatexForm : public LatexPng, public ::testing::WithParamInterface<const char*> {};

TEST_P(LatexForm, Compiles) {
    if (!have_tex_programs()) GTEST_SKIP() << "latex or dvipng is not installed";
    const char* text = GetParam();
    const fs::path out = root_ / "f.png";
    // The command's text (with the registry's names) and the drawing's (plain names).
    EXPECT_TRUE(orvanel::latex_to_png(orvanel::latex_text(text), out.string(), 40)) << orvanel::latex_text(text);
    EXPECT_TRUE(orvanel::latex_png_file(text, out.string(), 40));
    fs::remove(out);
    EXPECT_TRUE(temp_dir_empty());
}

INSTANTIATE_TEST_SUITE_P(EveryForm, LatexForm,
                         ::testing::Values("[1,2,3]", "[x, [1, y^2]]", "7 mod 5^3", "x % 7", "2*(x % 7) + 1",
                                           "(x+1)^2 % 3", "sqrt(x+1)", "sqrt(x)^3", "n!", "floor(x) + ceil(y)",
                                           "diff(f, x)", "log10(x)", "Hypergeometric2F1(a, b, c, x)",
                                           "BesselJ(1, x)", "x/2 - y^(1/2)"));

// A file the caller may not write is not replaced (once renamed over), and is
// refused before anything is drawn; a folder without write permission likewise.
TEST_F(LatexPng, ReadOnlyTargetIsRefused) {
    if (!have_tex_programs()) GTEST_SKIP() << "latex or dvipng is not installed";
    const fs::path out = root_ / "kept.png";
    write_file(out, "keep");
    fs::permissions(out, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(orvanel::latex_to_png("x", out.string(), 100));
    EXPECT_EQ(read_file(out), "keep");
    EXPECT_EQ((fs::status(out).permissions() & fs::perms::owner_write), fs::perms::none);
    EXPECT_TRUE(leftovers(root_, ".orvanel_output_").empty());
    EXPECT_TRUE(temp_dir_empty());
    // The same file made writable is replaced by the picture.
    fs::permissions(out, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_TRUE(orvanel::latex_to_png("x", out.string(), 100));
    EXPECT_TRUE(is_png(out));
}

// Past the file-size limit a write would end the process (SIGXFSZ) half-way,
// leaving a partial copy and the private folder behind: the drawing is refused
// instead, and nothing stays.
TEST_F(LatexPng, FileSizeLimitLeavesNothingBehind) {
    if (!have_tex_programs()) GTEST_SKIP() << "latex or dvipng is not installed";
    const fs::path out = root_ / "f.png";
    for (const rlim_t limit : {rlim_t{64}, rlim_t{400}}) {
        SCOPED_TRACE(limit);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The soft limit only: the programs may still raise theirs.
            struct rlimit r {};
            getrlimit(RLIMIT_FSIZE, &r);
            r.rlim_cur = limit;
            setrlimit(RLIMIT_FSIZE, &r);
            _exit(orvanel::latex_to_png("\\sum_{k=1}^{n} k^{2}", out.string(), 300) ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
        EXPECT_FALSE(fs::exists(out));
        EXPECT_TRUE(leftovers(root_, ".orvanel_output_").empty());
        EXPECT_TRUE(temp_dir_empty());
    }
}

}  // namespace
