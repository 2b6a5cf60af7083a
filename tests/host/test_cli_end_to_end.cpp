// Drives the command-line host with the plug-in over the statement table in
// e2e_cases.txt: each case runs in a fresh process in an empty directory.
#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "hov_build_paths.h"

namespace {

struct RunResult {
    std::string output;  // standard output and standard error, interleaved
    int status = -1;
    double cpu_seconds = 0;  // user and system time of the host process
    long peak_kb = 0;        // the host process's peak resident size (run only)
};

struct Child {
    pid_t pid = -1;
    int fd = -1;
};

/// Starts the host with args in dir, its standard output and error on one pipe.
/// Everything the child needs is prepared before fork, so that threads may
/// start hosts concurrently (the child only calls async-signal-safe functions).
Child start_host(const std::vector<std::string>& args, const std::string& dir) {
    std::string program = HOV_HOST_PROGRAM;
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    argv.push_back(program.data());
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        if (chdir(dir.c_str()) != 0) _exit(127);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    return {pid, fds[0]};
}

RunResult finish_host(Child c) {
    RunResult r;
    if (c.pid < 0) return r;
    char buf[4096];
    ssize_t n;
    while ((n = read(c.fd, buf, sizeof buf)) > 0) r.output.append(buf, static_cast<std::size_t>(n));
    close(c.fd);
    int status = 0;
    struct rusage usage {};
    wait4(c.pid, &status, 0, &usage);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
    r.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    r.peak_kb = usage.ru_maxrss;
    return r;
}

/// A host kept running in --cases mode: one case a line on its standard input,
/// each answered by the case's output and a line of "\x1e" and its status.
class CaseHost {
public:
    explicit CaseHost(const std::string& dir) : dir_(dir) {}
    CaseHost(const CaseHost&) = delete;
    CaseHost& operator=(const CaseHost&) = delete;
    ~CaseHost() { stop(); }

    /// Runs one case (statements on one line); a host that dies answers status -1
    /// with what it printed, and the next case starts a new one.
    RunResult run(const std::string& statements) {
        if (pid_ < 0 && !start()) return {};
        RunResult r;
        const std::string line = statements + "\n";
        if (!write_all(line)) {
            stop();
            return r;
        }
        char buf[4096];
        for (;;) {
            const ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0) break;
            r.output.append(buf, static_cast<std::size_t>(n));
            const std::size_t size = r.output.size();
            if (size >= 3 && r.output[size - 3] == '\x1e' && r.output[size - 1] == '\n') {
                r.status = r.output[size - 2] - '0';
                r.output.resize(size - 3);
                return r;
            }
        }
        stop();
        return r;
    }

private:
    bool start() {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0) return false;
        if (pipe2(out, O_CLOEXEC) != 0) {
            close(in[0]);
            close(in[1]);
            return false;
        }
        std::string program = HOV_HOST_PROGRAM, plugin = HOV_PLUGIN_LIBRARY;
        std::string flag_plugin = "--plugin", flag_cases = "--cases";
        char* argv[] = {program.data(), flag_plugin.data(), plugin.data(), flag_cases.data(), nullptr};
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(out[1], 2);
            if (chdir(dir_.c_str()) != 0) _exit(127);
            execv(program.c_str(), argv);
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        if (pid < 0) {
            close(in[1]);
            close(out[0]);
            return false;
        }
        pid_ = pid;
        in_ = in[1];
        out_ = out[0];
        return true;
    }
    bool write_all(const std::string& text) {
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(in_, text.data() + done, text.size() - done);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
    void stop() {
        if (pid_ < 0) return;
        close(in_);
        close(out_);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    std::string dir_;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
};

struct Case {
    int line;
    std::string statements;
    std::string expected;
};

std::string unescape(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::vector<Case> load_cases() {
    std::ifstream in(std::string(HOV_TEST_DATA_DIR) + "/e2e_cases.txt");
    std::vector<Case> cases;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        const std::size_t arrow = line.find(" => ");
        if (arrow == std::string::npos) {
            ADD_FAILURE() << "e2e_cases.txt:" << number << ": no ' => '";
            continue;
        }
        cases.push_back({number, line.substr(0, arrow), unescape(line.substr(arrow + 4))});
    }
    return cases;
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orvanel_e2e_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    Child start(const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"--plugin", HOV_PLUGIN_LIBRARY};
        args.insert(args.end(), extra.begin(), extra.end());
        return start_host(args, dir_);
    }
    RunResult run(const std::vector<std::string>& extra) { return finish_host(start(extra)); }
    std::string dir_;
};

TEST_F(EndToEnd, StatementTable) {
    const std::vector<Case> cases = load_cases();
    ASSERT_FALSE(cases.empty());
    // As many host processes at a time as there are processors, each worker
    // taking the next case when its host has finished.
    std::vector<RunResult> results(cases.size());
    std::atomic<std::size_t> next{0};
#ifdef ORVANEL_E2E_LONG_LIVED_HOSTS
    // Where a process start is slow (the sanitized build), each worker keeps one
    // host running and hands it the cases one by one; each case still gets a
    // fresh interpreter and is checked alone.
    signal(SIGPIPE, SIG_IGN);  // a host that died must not end the test with it
    auto work = [&] {
        CaseHost host(dir_);
        for (std::size_t k; (k = next.fetch_add(1)) < cases.size();) results[k] = host.run(cases[k].statements);
    };
#else
    auto work = [&] {
        for (std::size_t k; (k = next.fetch_add(1)) < cases.size();)
            results[k] = finish_host(start({"-e", cases[k].statements}));
    };
#endif
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < std::max(2u, std::thread::hardware_concurrency()); ++w) workers.emplace_back(work);
    for (auto& t : workers) t.join();
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        const RunResult& r = results[k];
        SCOPED_TRACE("e2e_cases.txt:" + std::to_string(c.line) + ": " + c.statements);
        const bool fails = c.expected.rfind("error: ", 0) == 0 ||
                           c.expected.find("\nerror: ") != std::string::npos;
        EXPECT_EQ(r.output, c.expected + "\n");
        EXPECT_EQ(r.status, fails ? 1 : 0);
    }
}

TEST_F(EndToEnd, ScriptFileAndStandardInputRunLikeDashE) {
    const std::string script = dir_ + "/s.m";
    std::ofstream(script) << "% a comment line\nx = sym('x');\ny = x + 1\nsin(y);\nz = -y\n";
    RunResult file = run({script});
    EXPECT_EQ(file.output, "(x)+(1)\n-((x)+(1))\n");
    EXPECT_EQ(file.status, 0);

    // A failing statement read from a pipe stops the run with a non-zero status.
    RunResult bad = run({"-e", "a = 1", "-e", "undefined_thing(1)", "-e", "b = 2"});
    EXPECT_EQ(bad.output, "1\nerror: undefined function 'undefined_thing'\n");
    EXPECT_EQ(bad.status, 1);
}

// The host reads a script's tokens statement by statement, after one scan of the whole text: a
// text that cannot be read runs none of its statements, however late the bad token, and a
// statement spanning lines (a matrix, a call after a comment) reads as one.
TEST_F(EndToEnd, ScriptsAreCheckedWholeAndReadStatementByStatement) {
    struct Case { std::string name, text, output; int status; };
    std::string many;
    for (int i = 1; i <= 2000; ++i) many += "a = " + std::to_string(i) + ";\n";
    const Case cases[] = {
        {"late_quote.m", "x = 1\ny = 2\nz = 'open\n", "error: unterminated string\n", 1},
        {"late_char.m", many + "b = 3 $ 4\n", "error: unexpected character '$'\n", 1},
        {"spanning.m", "x = sym('x'); % a comment\ny = [x, 2\n 3, x]\nz = y\n", "[x, 2; 3, x]\n[x, 2; 3, x]\n", 0},
        {"many.m", many + "a\n", "2000\n", 0},
        {"doubled.m", "s = 'it''s'\nt = 'a''b''c'\n", "it's\na'b'c\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_ + "/" + c.name;
        std::ofstream(path) << c.text;
        const RunResult r = run({path});
        EXPECT_EQ(r.output, c.output);
        EXPECT_EQ(r.status, c.status);
    }
}

// Deep nesting is refused with an error and long operator chains are read in a loop: neither may
// overflow the host's stack.
TEST_F(EndToEnd, DeepNestingAndLongChainsDoNotCrashTheHost) {
    const auto script = [this](const std::string& name, const std::string& text) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path) << text << "\n";
        return path;
    };
    const auto nested = [](int depth, const std::string& inner) {
        return std::string(static_cast<std::size_t>(depth), '(') + inner + std::string(static_cast<std::size_t>(depth), ')');
    };
    std::string sum = "1";
    for (int i = 1; i < 100000; ++i) sum += "+1";
    std::string power_chain = "1";
    for (int i = 1; i < 50000; ++i) power_chain += "^1";
    struct Case { std::string name, text, output; int status; };
    const Case cases[] = {
        {"deep.m", nested(10000, "1"), "error: expression nesting is too deep\n", 1},
        {"signs.m", std::string(10000, '-') + "1", "error: expression nesting is too deep\n", 1},
        {"calls.m", "x = sym('x'); " + nested(10000, "x"), "error: expression nesting is too deep\n", 1},
        {"shallow.m", nested(400, "2") + " * 3", "6\n", 0},
        {"sum.m", sum, "100000\n", 0},
        {"powers.m", power_chain, "1\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult r = run({script(c.name, c.text)});
        EXPECT_EQ(r.output, c.output);
        EXPECT_EQ(r.status, c.status);
    }
}

// Hosts run extensions on threads with small stacks. On a 1 MiB stack the deepest text the
// parser accepts is worked through by every command, and deeper text is an error; no input
// ends the host.
TEST_F(EndToEnd, DeepestAcceptedInputRunsOnASmallStack) {
    const auto calls = [](const char* f, int depth, const char* inner) {
        std::string t;
        for (int i = 0; i < depth; ++i) t += f;
        return t + inner + std::string(static_cast<std::size_t>(depth), ')');
    };
    const std::string deepest = calls("sin(", 499, "x"), too_deep = calls("sin(", 2000, "x");
    std::string tower = "x";
    for (int i = 0; i < 990; ++i) tower += "^x";
    const std::string statements[] = {
        "diff('" + deepest + "', 'x')",   "int('" + deepest + "', 'x')",     "taylor('" + deepest + "', 'x', 0)",
        "limit('" + deepest + "', 'x', 0)", "simplify('" + deepest + "')",    "latex(sym('" + deepest + "'))",
        "subs('" + deepest + "', 'x', 'y')", "gradient('" + deepest + "', 'x, y')", "diff('" + tower + "', 'x')",
        "dsolve('y'' = " + deepest + "', 'x')", "solve('" + deepest + " = 1/2', 'x')",
    };
    for (const std::string& st : statements) {
        SCOPED_TRACE(st.substr(0, 24));
        const RunResult r = run({"--stack-kb", "1024", "-e", st});
        // An answer, or an error reported by the frame: never a crash.
        EXPECT_TRUE(r.status == 0 || r.output.rfind("error: ", 0) == 0) << r.output.substr(0, 200);
    }
    // Deeper text is the command's failure, named as the caller typed it (an alias included),
    // whichever frame the command runs in.
    const struct {
        std::string statement;
        const char* command;
    } too_deep_cases[] = {
        {"diff('" + too_deep + "', 'x')", "diff"},
        {"Codimension('" + too_deep + "')", "Codimension"},
        {"gb('" + too_deep + "')", "gb"},
        {"sym('" + too_deep + "')", "sym"},
        {"IsPrime('" + too_deep + "')", "IsPrime"},
    };
    for (const auto& c : too_deep_cases) {
        SCOPED_TRACE(c.command);
        const RunResult r = run({"--stack-kb", "1024", "-e", c.statement});
        EXPECT_EQ(r.output, std::string("error: ") + c.command +
                                ": expression nesting depth exceeds maximum (1000) \xE2\x80\x94 possible stack overflow\n");
        EXPECT_EQ(r.status, 1);
    }
    // The deepest text is differentiated, not refused: the derivative starts with cos of the rest.
    // (Sanitizer builds have larger frames; there the stack guard may refuse it instead.)
    const RunResult d = run({"--stack-kb", "1024", "-e", "diff('" + deepest + "', 'x')"});
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(d.output.rfind("cos(", 0) == 0 ||
                d.output.rfind("error: diff: expression nesting too deep for the stack", 0) == 0)
        << d.output.substr(0, 200);
#else
    EXPECT_EQ(d.output.rfind("cos(", 0), 0u) << d.output.substr(0, 200);
#endif
}

// x1 + ... + xn + x1*...*xn: its factorization, primes and normalization take minutes for n = 100.
std::string sum_plus_product(int n) {
    std::string sum = "x1", product = "x1";
    for (int i = 2; i <= n; ++i) {
        sum += " + x" + std::to_string(i);
        product += "*x" + std::to_string(i);
    }
    return sum + " + " + product;
}

// Every command runs under ORVANEL_MAX_WALL_CLOCK_SECONDS: work that would take minutes ends soon
// after the limit, with the time-limit error naming the command as the caller typed it (std and
// Radical, though they run the groebner and radical entries), never with a value or a failure
// answer that could be read as a result.
TEST_F(EndToEnd, CommandsEndAtTheWallClockLimit) {
    constexpr int kLimitSeconds = 2;
#ifdef ORVANEL_SANITIZED_BUILD
    // Every step runs several times slower under the sanitizers, so the last one before a
    // poll may take longer too.
    constexpr int kSlackSeconds = 4;
#else
    constexpr int kSlackSeconds = 2;
#endif
    ::setenv("ORVANEL_MAX_WALL_CLOCK_SECONDS", std::to_string(kLimitSeconds).c_str(), 1);
    const std::string f100 = sum_plus_product(100);
    std::string dense2000 = "x^2000";  // a dense polynomial of the largest degree roots takes
    for (int k = 0; k < 2000; ++k) dense2000 += " + " + std::to_string(k * 7919 % 1000 + 1) + "*x^" + std::to_string(k);
    struct Case {
        std::string statement;
        const char* command;
    };
    const std::vector<Case> cases = {
        {"diff('exp(x^2)', 'x', 4096)", "diff"},
        {"diff('x^x^x^x^x', 'x', 30)", "diff"},
        {"taylor('exp(sin(tan(x)))', 'x', 0, 'Order', 600)", "taylor"},
        {"int('x^100000*exp(x)', 'x')", "int"},
        {"std('7*x^2 - 9*x^4*y^2 + 3*x^3 + 1, y^2*z^3 - 9*y*z^3 - 3*x^6*y - 9*x*y^4')", "std"},
        // 10^240 + 1: the integer factorization's own 30-second budget must not outlast the limit.
        {"factor(sym('1" + std::string(239, '0') + "1'))", "factor"},
        {"factor('" + f100 + "')", "factor"},
        {"roots('" + dense2000 + "', 'x')", "roots"},
        {"AssociatedPrimes('" + f100 + "')", "AssociatedPrimes"},
        {"MinimalPrimes('" + f100 + "')", "MinimalPrimes"},
        {"Radical('" + f100 + "')", "Radical"},
        {"Normalization('" + f100 + "')", "Normalization"},
        {"IdealQuotient('x^3*y - z^4 + w^2, y^3 - x*z^2 + w^2*x, x*y*z - w^3 + y^2', 'x + y + z + w')",
         "IdealQuotient"},
        // Over Z the coefficients of these run to millions of digits; under a limit the answer was
        // once [] (the basis of the zero ideal).
        {"gbz('7*x^4*y^3 + 5*x*y^2 + 3*z, 5*x^3*y^4 + 2*y*z + 9*x, 3*x^2*y^3*z + 8*x^2 + 5*y^3*z^2')", "gbz"},
        {"gbz('9*x^5 - 2*y*z, 4*y^4 - 3*x*y*z + 9*z^3, 9*x^2*z^3 + y^2 + 6')", "gbz"},
        {"TjurinaNumber('x^40 + y^41 + z^42 + w^43 + x^3*y^2*z*w + x*y^5*z^2 + 3*y^2*z^3*w^4')", "TjurinaNumber"},
        {"pdim('x^4 + 3*x*y*z - 2*y^3*w + z^2 - 7, 2*x^3*y - z^4 + 5*w^3*x + y - 1, "
         "x^2*y^2*z - 3*w^4 + 2*x*z^3 + y*w')",
         "pdim"},
        // Zeta off the integers by a series that polls; at an integer MPFR's routine, which
        // cannot be interrupted, refused up front when it would outlast the limit.
        {"vpa('Zeta(1/2)', 30000)", "vpa"},
        {"vpa('2*Zeta(3)', 100000)", "vpa"},
        // Powers expanded by repeated products in the conversion to polynomials, which once
        // polled no clock (the first ran for minutes): refused at once where the result could
        // pass 2^29 coefficient bits, else ended by the limit between and inside the products.
        {"expand('(x+1)^50000')", "expand"},
        {"subs('x^1000', 'x', '(x+1)^50')", "subs"},
        {"groebner(sym('x+1'), subs('(x+1)^50', 'x', '(x+1)^50'), 'NaN', 'x')", "groebner"},
        {"expand('(x+1)^3000*(x+2)^3000')", "expand"},
    };
    // A few hosts at a time keep the run short without starving any of them of a processor.
    std::vector<RunResult> results(cases.size());
    std::vector<std::chrono::steady_clock::duration> took(cases.size());
    std::atomic<std::size_t> next{0};
    auto run_case = [&](std::size_t k) {
        const auto start = std::chrono::steady_clock::now();
        results[k] = run({"-e", cases[k].statement});
        took[k] = std::chrono::steady_clock::now() - start;
    };
    auto work = [&] {
        for (std::size_t k; (k = next.fetch_add(1)) < cases.size();) run_case(k);
    };
    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w) workers.emplace_back(work);
    for (auto& t : workers) t.join();
    // On a loaded machine the wall time also holds the waits for a processor; the processor
    // time does not. A command that polls the clock too seldom overruns both.
    auto within = [&](std::size_t k) {
        return took[k] < std::chrono::seconds(kLimitSeconds + kSlackSeconds) ||
               results[k].cpu_seconds < kLimitSeconds + kSlackSeconds;
    };
    // A virtual machine that stalls charges the stall to both clocks of whatever ran. A command
    // that polls too seldom overruns every time; a stall does not come back on a second run.
    for (std::size_t k = 0; k < cases.size(); ++k)
        for (int again = 0; again < 2 && !within(k); ++again) run_case(k);
    ::unsetenv("ORVANEL_MAX_WALL_CLOCK_SECONDS");
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const RunResult& r = results[k];
        SCOPED_TRACE(cases[k].statement.substr(0, 60));
        EXPECT_TRUE(within(k)) << std::chrono::duration<double>(took[k]).count() << " s wall, " << r.cpu_seconds
                               << " s processor";
        // The integral may also be declined at once (the rule caps the polynomial's degree):
        // the unevaluated call, which no one reads as a value.
        if (r.output.rfind("Int(", 0) == 0) continue;
        // A command that now answers within the limit (the sum plus the product of
        // x1..x100 is irreducible, and the factorizer proves it at once) ended in time.
        if (r.status == 0 && r.output.rfind("error: ", 0) != 0) continue;
        EXPECT_EQ(r.output, std::string("error: ") + cases[k].command +
                                ": Error 304: computation exceeded wall-clock limit of 2 seconds\n");
        EXPECT_EQ(r.status, 1);
    }
}

// ORVANEL_MAX_VIRTUAL_MEMORY_MB at 16, the least the limits take without a warning: small ideals
// answer (the matrices of their bases were once charged in steps of 16 MB, so that these ended at
// the limit), and a basis whose work passes the limit ends with Error 300 and its reason, as any
// command does, never with the unevaluated call.
TEST_F(EndToEnd, SixteenMegabytesLetSmallIdealsRunAndEndLargerWork) {
    ::setenv("ORVANEL_MAX_VIRTUAL_MEMORY_MB", "16", 1);
    const RunResult small = run({"-e", "groebner('x^2 - y, y^2 - 1')", "-e", "IdealIntersection('x^2, y', 'x, y^2')"});
    const RunResult large = run({"-e", "groebner('-5*y*w^2 + 4*y*z*w - 2*x^3 + 3*z^2 + 6*y*w, "
                                       "-6*y*w^2 - 8*y*z*w + 2*x^2*y + 3*x^3 + 7*z^2 - x*y + 5*w, "
                                       "-4*w^3 + y^3 + x^2*y + 7*x*z - 2*x*y')"});
    ::unsetenv("ORVANEL_MAX_VIRTUAL_MEMORY_MB");
    EXPECT_EQ(small.output, "[x^2 - y; -1 + y^2]\n[x^2; y*x; y^2]\n");
    EXPECT_EQ(small.status, 0);
    EXPECT_EQ(large.output.rfind("error: groebner: Error 300: memory limit of 16 MB reached (", 0), 0u) << large.output;
    EXPECT_EQ(large.status, 1);
}

// The derivatives of a product of 1400 factors write out 1400 products of 1400 factors: under a
// setting of 16 MB the expressions and their text pass it, and the command ends with Error 300
// instead of answering with about 100 MB held; a small derivative still answers.
TEST_F(EndToEnd, DerivativesPastTheMemorySettingEndWithError300) {
    std::string product;
    for (int k = 1; k <= 1400; ++k) product += (k > 1 ? "*(x - " : "(x - ") + std::to_string(k) + ")";
    ::setenv("ORVANEL_MAX_VIRTUAL_MEMORY_MB", "16", 1);
    std::vector<RunResult> large;
    for (const char* command : {"diff", "jacobian", "hessian"})
        large.push_back(run({"-e", std::string(command) + "('" + product + "', 'x')"}));
    const RunResult small = run({"-e", "diff('(x - 1)*(x - 2)*(x - 3)', 'x')", "-e", "hessian('x^3*y', 'x, y')"});
    ::unsetenv("ORVANEL_MAX_VIRTUAL_MEMORY_MB");
    for (const RunResult& r : large) {
        EXPECT_NE(r.output.find(": Error 300: memory limit of 16 MB reached ("), std::string::npos) << r.output.substr(0, 200);
        EXPECT_EQ(r.status, 1);
#if !defined(ORVANEL_SANITIZED_BUILD) && !defined(__SANITIZE_ADDRESS__)
        // The setting, a quarter more and 64 MB for the process around the command.
        EXPECT_LT(r.peak_kb, (16 + 4 + 64) * 1024) << r.output.substr(0, 200);
#endif
    }
    EXPECT_EQ(small.output, "(-3 + x)*(-2 + x) + (-3 + x)*(-1 + x) + (-1 + x)*(-2 + x)\n[6*y*x, 3*x^2; 3*x^2, 0]\n");
    EXPECT_EQ(small.status, 0);
}

// ORVANEL_MAX_WALL_CLOCK_SECONDS=0 turns the limit off: it is no limit of zero seconds that ends
// every command at once. (That a long computation then runs past the default is checked by hand.)
TEST_F(EndToEnd, ZeroWallClockLimitMeansNone) {
    const std::string statement = "gbz('x^2*y - 3, 5*x*y^2 + 2*x')";
    ::setenv("ORVANEL_MAX_WALL_CLOCK_SECONDS", "0", 1);
    const RunResult unlimited = run({"-e", statement});
    ::unsetenv("ORVANEL_MAX_WALL_CLOCK_SECONDS");
    const RunResult limited = run({"-e", statement});
    EXPECT_EQ(unlimited.status, 0);
    EXPECT_EQ(unlimited.output, limited.output);
}

TEST_F(EndToEnd, ListShowsEveryRecordWithItsHelp) {
    RunResult r = run({"--list"});
    ASSERT_EQ(r.status, 0);
    std::size_t lines = 0, start = 0;
    while (start < r.output.size()) {
        std::size_t end = r.output.find('\n', start);
        std::string line = r.output.substr(start, end - start);
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::string bare = line.substr(std::string("orvanel::").size(), tab - 9);
        EXPECT_EQ(line.rfind("orvanel::", 0), 0u) << line;
        EXPECT_EQ(line.compare(tab + 1, bare.size(), bare), 0) << line;
        ++lines;
        start = end + 1;
    }
    EXPECT_EQ(lines, 215u);
}

}  // namespace
