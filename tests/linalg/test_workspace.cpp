#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "kernel/context.h"
#include "kernel/error.h"
#include "kernel/resource_limits.h"
#include "linalg/workspace.h"

namespace orvanel {
namespace {

// "name=value" pairs of the workspace, sorted by name, values as text.
std::string describe(const MatrixValueTable& vars) {
    std::map<std::string, std::string> sorted;
    for (const auto& [name, value] : vars) {
        std::string text;
        if (const Rational* s = std::get_if<Rational>(&value)) {
            text = s->num().get_str() + (s->is_integer() ? "" : "/" + s->den().get_str());
        } else {
            const Matrix& m = std::get<Matrix>(value);
            text = "[";
            for (std::uint64_t k = 0; k < m.entries.size(); ++k) {
                const Rational& x = m.entries[k];
                if (k) text += k % m.cols ? "," : ";";
                text += x.num().get_str() + (x.is_integer() ? "" : "/" + x.den().get_str());
            }
            text += "]";
        }
        sorted[name] = text;
    }
    std::string out;
    for (const auto& [name, text] : sorted) out += (out.empty() ? "" : " ") + name + "=" + text;
    return out;
}

TEST(Workspace, LoadRecords) {
    struct Case { const char* line; const char* loaded; const char* error; };
    const Case cases[] = {
        {R"({"variables":{"A":"[[1,2],[3,4]]","s":"1/2","B":"transpose(A)*s"}})", "A=[1,2;3,4] B=[1/2,3/2;1,2] s=1/2",
         nullptr},
        {R"({"variables":{}})", "", nullptr},
        {R"({"variables":{"A":"1","A":"2"}})", "A=2", nullptr},
        {R"({"variables":{"A" "[[1,2]]"}})", "A=[1,2]", nullptr},
        {R"({"variables":{"A":"1"})", "A=1", nullptr},
        {R"(x {"variables":{ , "a_1":"2*3" ,"b":"a_1-1"}} trailing "ignored")", "a_1=6 b=5", nullptr},
        {R"({"variables": {"A":"1"}})", nullptr, "invalid workspace JSON"},
        {R"("variables":{)", "", nullptr},                  // 13 bytes: the bare marker is a record
        {R"("variables":)", nullptr, "invalid workspace JSON"},  // 12 bytes
        {R"({"variables":{"B":"A*2","A":"[[1]]"}})", nullptr, "unknown matrix variable: A"},
        {R"({"variables":{"A":1}})", nullptr, "missing workspace value"},
        {R"({"variables":{"A":""}})", nullptr, "empty matrix expression"},
        {R"({"variables":{A:"1"}})", nullptr, "invalid workspace key"},
        {R"({"variables":{"A)", nullptr, "unterminated workspace key"},
        {R"({"variables":{"A":"[[1])", nullptr, "unterminated workspace value"},
        {R"({"variables":{"A":"1","B":"[[1,2],[3]]"}})", nullptr, "matrix rows have different lengths"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Workspace ws;
        ws.variables.emplace("old", Rational(7));
        if (c.error == nullptr) {
            ws.load(c.line);
            EXPECT_EQ(describe(ws.variables), c.loaded);
            ASSERT_EQ(ws.undo_history.size(), 1u);
            EXPECT_EQ(describe(ws.undo_history[0]), "old=7");
        } else {
            try {
                ws.load(c.line);
                ADD_FAILURE() << "loaded";
            } catch (const Error& e) {
                EXPECT_EQ(std::string(e.what()), c.error);
                EXPECT_EQ(e.span(), Span{});
            }
            // A rejected line changes nothing.
            EXPECT_EQ(describe(ws.variables), "old=7");
            EXPECT_TRUE(ws.undo_history.empty());
        }
    }
}

// The values of one line are bounded together, so that a short line cannot
// fill memory with copies of a large value.
TEST(Workspace, RecordSizeIsBounded) {
    std::string row = "[1";
    for (int j = 1; j < 256; ++j) row += ",1";
    row += "]";
    std::string matrix = "[" + row;
    for (int i = 1; i < 256; ++i) matrix += "," + row;
    matrix += "]";
    const std::uint64_t one_copy = matrix_value_bytes(parse_matrix_expression(matrix, {}));
    std::string line = R"({"variables":{"A":")" + matrix + "\"";
    for (std::uint64_t k = 1; k * one_copy <= kMaxMatrixValueBytes; ++k) line += ",\"B" + std::to_string(k) + "\":\"A\"";
    line += "}}";
    Workspace ws;
    try {
        ws.load(line);
        ADD_FAILURE() << "loaded";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), 300);
        EXPECT_EQ(std::string(e.what()), "workspace record exceeds maximum size");
    }
    EXPECT_TRUE(ws.variables.empty());
}

TEST(Workspace, UndoHistoryKeepsTheMostRecentSnapshots) {
    Workspace ws;
    ws.redo_history.emplace_back();
    const std::uint64_t cap = resource_limits().max_undo_depth;
    for (std::uint64_t i = 0; i <= cap; ++i) ws.load(R"({"variables":{"n":")" + std::to_string(i) + R"("}})");
    ASSERT_EQ(ws.undo_history.size(), cap);
    // Snapshot k holds the value before load k+1: the first (empty) one was dropped.
    EXPECT_EQ(describe(ws.undo_history.front()), "n=0");
    EXPECT_EQ(describe(ws.undo_history.back()), "n=" + std::to_string(cap - 1));
    EXPECT_EQ(describe(ws.variables), "n=" + std::to_string(cap));
    EXPECT_TRUE(ws.redo_history.empty());
}

// A scratch directory removed with its contents at the end.
class LogDir : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orvanel_ws_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        const std::string names[] = {"log", "other", "link", "fifo", "big"};
        for (const auto& name : names) ::unlink(path(name).c_str());
        ::rmdir(dir_.c_str());
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    static void write(const std::string& p, const std::string& data) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << data;
    }
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static bool exists(const std::string& p) {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0;
    }
    std::string dir_;
};

TEST_F(LogDir, ReplayLoadsTheLastNonEmptyLineAndEmptiesOnlyThatFile) {
    const std::string good = R"({"variables":{"A":"[[1,2],[3,4]]","s":"1/2","B":"transpose(A)*s"}})";
    struct Case { std::string content; bool loaded; const char* vars; bool emptied; };
    const Case cases[] = {
        {good + "\n", true, "A=[1,2;3,4] B=[1/2,3/2;1,2] s=1/2", true},
        {R"({"variables":{"A":"5"}})" "\r\n\r\n\n" + good + "\r\n\n\r\n", true, "A=[1,2;3,4] B=[1/2,3/2;1,2] s=1/2", true},
        {good + "\n" + R"({"variables":{"A":"B"}})" "\n", false, "", true},  // only the last line counts
        // A file whose last line is no record is not a log: it is never emptied.
        {"\n\r\n\n", false, "", false},
        {good + "\nnotes of my own\n", false, "", false},
        {"", false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        write(path("log"), c.content);
        Workspace ws;
        EXPECT_EQ(ws.replay_log(path("log")), c.loaded);
        EXPECT_EQ(describe(ws.variables), c.vars);
        EXPECT_EQ(read(path("log")), c.content);  // replay only reads
        write(path("other"), "keep");
        ws.empty_replayed_log();
        EXPECT_EQ(read(path("log")), c.emptied ? "" : c.content);
        EXPECT_EQ(read(path("other")), "keep");
    }
}

// The log is emptied through the descriptor that read it, and only while that file is unchanged
// and still the one at its path; whatever happened to it in between leaves every file as it is.
TEST_F(LogDir, LogChangedAfterReadingIsLeftAlone) {
    const std::string line = "{\"variables\":{\"A\":\"1\"}}\n";
    const std::string replacement = "{\"variables\":{\"B\":\"2\"}}\n";  // the same size
    const auto set_mtime = [this](long seconds) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path("log").c_str(), times, 0), 0);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"deleted and written anew", [&] {
             ::unlink(path("log").c_str());
             write(path("log"), replacement);
         }},
        {"grew", [&] { std::ofstream(path("log"), std::ios::app) << std::string(100, '\n'); }},
        {"rewritten in place with the same size", [&] {
             write(path("log"), replacement);
             set_mtime(1000000000);
         }},
        {"given a second link", [&] { ASSERT_EQ(::link(path("log").c_str(), path("other").c_str()), 0); }},
        {"moved away", [&] { ASSERT_EQ(::rename(path("log").c_str(), path("other").c_str()), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(path("other").c_str());
        write(path("log"), line);
        Workspace ws;
        ASSERT_TRUE(ws.replay_log(path("log")));
        c.change();
        const bool log_there = exists(path("log")), other_there = exists(path("other"));
        const std::string log_content = read(path("log")), other_content = read(path("other"));
        ws.empty_replayed_log();
        EXPECT_EQ(exists(path("log")), log_there);
        EXPECT_EQ(exists(path("other")), other_there);
        EXPECT_EQ(read(path("log")), log_content);
        EXPECT_EQ(read(path("other")), other_content);
    }

    // A log that already had a second name when it was read is never emptied either.
    ::unlink(path("other").c_str());
    write(path("log"), line);
    ASSERT_EQ(::link(path("log").c_str(), path("other").c_str()), 0);
    Workspace linked;
    EXPECT_TRUE(linked.replay_log(path("log")));
    linked.empty_replayed_log();
    EXPECT_EQ(read(path("other")), line);
}

// A record of about 0.1 s of exact matrix work: the product of six 48 x 48 matrices, inverted.
std::string slow_record() {
    std::string rows;
    for (int i = 0; i < 48; ++i) {
        rows += i ? ",[" : "[";
        for (int j = 0; j < 48; ++j) rows += (j ? "," : "") + std::to_string((i * i * 31 + j * 17 + i * j) % 97 + 1);
        rows += "]";
    }
    return R"({"variables":{"A":"[)" + rows + R"x(]","B":"A*A*A*A*A*A","C":"inverse(B+A)"}})x" "\n";
}

TEST_F(LogDir, ReplayThatRunsOutOfTimeIsLeftAloneAndNotRepeated) {
    const std::string record = slow_record();
    write(path("log"), record);
    Workspace first;
    EXPECT_FALSE(first.replay_log(path("log"), 1));
    EXPECT_TRUE(first.variables.empty());
    first.empty_replayed_log();
    EXPECT_EQ(read(path("log")), record);

    // Not replayed again while it is the same file, however long a later replay may take.
    Workspace second;
    EXPECT_FALSE(second.replay_log(path("log"), 600000));
    EXPECT_TRUE(second.variables.empty());
    second.empty_replayed_log();
    EXPECT_EQ(read(path("log")), record);

    // A log that changed is a new log: it is replayed (and emptied) again.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {2000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path("log").c_str(), times, 0), 0);
    Workspace third;
    EXPECT_TRUE(third.replay_log(path("log"), 600000));
    EXPECT_EQ(third.variables.count("C"), 1u);
    third.empty_replayed_log();
    EXPECT_EQ(read(path("log")), "");
}

TEST_F(LogDir, MissingLogIsNeitherLoadedNorCreated) {
    Workspace ws;
    EXPECT_FALSE(ws.replay_log(path("log")));
    ws.empty_replayed_log();
    EXPECT_FALSE(exists(path("log")));

    // A log that was read and then removed is not re-created.
    write(path("log"), "{\"variables\":{\"A\":\"1\"}}\n");
    Workspace read_then_removed;
    EXPECT_TRUE(read_then_removed.replay_log(path("log")));
    ::unlink(path("log").c_str());
    read_then_removed.empty_replayed_log();
    EXPECT_FALSE(exists(path("log")));
}

TEST_F(LogDir, ReplacedLogIsNotTouched) {
    const std::string line = "{\"variables\":{\"A\":\"1\"}}\n";
    write(path("log"), line);
    Workspace ws;
    EXPECT_TRUE(ws.replay_log(path("log")));
    // Another file now stands under the same name: a different inode.
    write(path("other"), line);
    ASSERT_EQ(::rename(path("other").c_str(), path("log").c_str()), 0);
    ws.empty_replayed_log();
    EXPECT_EQ(read(path("log")), line);
}

TEST_F(LogDir, OnlyRegularFilesWithinTheSizeCapAreRead) {
    const std::string line = "{\"variables\":{\"A\":\"1\"}}\n";
    // A symlink to a valid log: not followed, target left intact.
    write(path("other"), line);
    ASSERT_EQ(::symlink(path("other").c_str(), path("link").c_str()), 0);
    Workspace via_link;
    EXPECT_FALSE(via_link.replay_log(path("link")));
    via_link.empty_replayed_log();
    EXPECT_EQ(read(path("other")), line);

    // A FIFO without a writer: refused at once instead of blocking.
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    Workspace via_fifo;
    EXPECT_FALSE(via_fifo.replay_log(path("fifo")));
    via_fifo.empty_replayed_log();

    // Over the cap: not read, so not emptied either.
    const std::string big = std::string(kWorkspaceLogMaxBytes, '\n') + line;
    write(path("big"), big);
    Workspace oversize;
    EXPECT_FALSE(oversize.replay_log(path("big")));
    EXPECT_TRUE(oversize.variables.empty());
    oversize.empty_replayed_log();
    EXPECT_EQ(read(path("big")).size(), big.size());

    // Exactly at the cap it is read.
    write(path("big"), std::string(kWorkspaceLogMaxBytes - line.size(), '\n') + line);
    Workspace at_cap;
    EXPECT_TRUE(at_cap.replay_log(path("big")));
    EXPECT_EQ(describe(at_cap.variables), "A=1");
}

TEST_F(LogDir, RelativeNameIsTakenInTheCurrentDirectory) {
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    write(path(kWorkspaceLogName), "{\"variables\":{\"A\":\"3\"}}");
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    Workspace ws;
    const bool loaded = ws.replay_log(kWorkspaceLogName);
    ASSERT_EQ(::chdir(cwd), 0);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(describe(ws.variables), "A=3");
    // The remembered path is absolute: emptying works from another directory.
    ws.empty_replayed_log();
    EXPECT_EQ(read(path(kWorkspaceLogName)), "");
    ::unlink(path(kWorkspaceLogName).c_str());
}

// A context loads the last non-empty line of the log in the current directory and empties the
// log when it is destroyed.
TEST(ContextWhole, ReplaysAndEmptiesTheWorkspaceLog) {
    namespace fs = std::filesystem;
    const fs::path old_dir = fs::current_path();
    const fs::path dir = fs::temp_directory_path() / ("orvanel_ctx_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);
    {
        std::ofstream log(".orvanel_session.wal");
        log << "{\"variables\":{\"A\":\"7\"}}\n{\"variables\":{\"s\":\"1/2\",\"B\":\"[[1,2],[3,4]]\"}}\n\n";
    }
    {
        Context ctx;
        EXPECT_EQ(ctx.workspace().variables.count("s"), 1u);
        EXPECT_EQ(ctx.workspace().variables.count("B"), 1u);
        EXPECT_EQ(ctx.workspace().variables.count("A"), 0u);
    }
    EXPECT_EQ(fs::file_size(dir / ".orvanel_session.wal"), 0u);
    fs::current_path(old_dir);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace orvanel
