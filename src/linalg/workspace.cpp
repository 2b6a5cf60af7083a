#include "linalg/workspace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <mutex>
#include <utility>
#include <vector>

#include "kernel/error.h"
#include "kernel/resource_limits.h"
#include "kernel/wall_clock.h"

namespace orvanel {

namespace {

constexpr std::string_view kMarker = "\"variables\":{";

bool is_record_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Closes a descriptor on scope exit unless it was released.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    int release() noexcept {
        const int out = fd;
        fd = -1;
        return out;
    }
};

// Logs whose replay ran out of time in this process, by file identity: each is left alone
// and not replayed again (by this or another context) while it stays unchanged.
std::mutex g_timed_out_lock;
std::vector<LogIdentity> g_timed_out;

bool replay_timed_out_before(const LogIdentity& id) {
    const std::lock_guard<std::mutex> g(g_timed_out_lock);
    return std::find(g_timed_out.begin(), g_timed_out.end(), id) != g_timed_out.end();
}

void remember_replay_timed_out(const LogIdentity& id) {
    const std::lock_guard<std::mutex> g(g_timed_out_lock);
    if (std::find(g_timed_out.begin(), g_timed_out.end(), id) == g_timed_out.end()) g_timed_out.push_back(id);
}

// Opens path for the given access without following a final symlink and
// without blocking on FIFOs or devices; true when it is a regular file (out.fd
// is then open; it may also be open for a file of another kind).
bool open_regular(const std::string& path, int access, Fd& out, struct stat& st) {
    out.fd = ::open(path.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (out.fd < 0) return false;
    if (::fstat(out.fd, &st) != 0) return false;
    return S_ISREG(st.st_mode);
}

std::string absolute_path(const std::string& name) {
    if (!name.empty() && name.front() == '/') return name;
    std::string dir(PATH_MAX, '\0');
    if (::getcwd(dir.data(), dir.size()) == nullptr) return {};
    dir.resize(std::char_traits<char>::length(dir.c_str()));
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    return dir + name;
}

// The last line that is not empty once a carriage return before its line feed
// is removed; empty when there is none.
std::string_view last_nonempty_line(std::string_view data) {
    std::size_t end = data.size();
    while (end > 0) {
        const std::size_t nl = data.rfind('\n', end - 1);
        const std::size_t begin = nl == std::string_view::npos ? 0 : nl + 1;
        std::size_t stop = end;
        // A line ended by "\r\n" loses the "\r"; the final unterminated line keeps it.
        if (end < data.size() && stop > begin && data[stop - 1] == '\r') --stop;
        if (stop > begin) return data.substr(begin, stop - begin);
        if (nl == std::string_view::npos) break;
        end = nl;
    }
    return {};
}

}  // namespace

LogIdentity LogIdentity::of(const struct stat& st) noexcept {
    return LogIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                       static_cast<std::int64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
                       static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

void Workspace::load(std::string_view line) {
    const std::size_t marker = line.size() <= 12 ? std::string_view::npos : line.find(kMarker);
    if (marker == std::string_view::npos) throw Error(kErrParse, "invalid workspace JSON");
    MatrixValueTable fresh;
    std::uint64_t total_bytes = 0;
    std::size_t pos = marker + kMarker.size();
    for (;;) {
        check_wall_clock();
        while (pos < line.size() && (is_record_space(line[pos]) || line[pos] == ',')) ++pos;
        if (pos >= line.size() || line[pos] == '}') break;
        if (line[pos] != '"') throw Error(kErrParse, "invalid workspace key");
        const std::size_t key_end = line.find('"', pos + 1);
        if (key_end == std::string_view::npos) throw Error(kErrParse, "unterminated workspace key");
        const std::size_t value_begin = line.find('"', key_end + 1);
        if (value_begin == std::string_view::npos) throw Error(kErrParse, "missing workspace value");
        const std::size_t value_end = line.find('"', value_begin + 1);
        if (value_end == std::string_view::npos) throw Error(kErrParse, "unterminated workspace value");
        std::string key(line.substr(pos + 1, key_end - pos - 1));
        MatrixValue value =
            parse_matrix_expression(line.substr(value_begin + 1, value_end - value_begin - 1), fresh);
        // Each value is bounded by the language; the line as a whole is bounded
        // too, so that members built from one another cannot grow without end.
        total_bytes += matrix_value_bytes(value);
        if (total_bytes > kMaxMatrixValueBytes) throw Error(kErrLimit, "workspace record exceeds maximum size");
        fresh.insert_or_assign(std::move(key), std::move(value));
        pos = value_end + 1;
    }
    push_undo();
    variables.swap(fresh);
}

void Workspace::push_undo() {
    undo_history.push_back(variables);
    const std::uint64_t cap = resource_limits().max_undo_depth;
    if (undo_history.size() > cap) undo_history.erase(undo_history.begin());
    redo_history.clear();
}

Workspace::~Workspace() { close_log(); }

void Workspace::close_log() noexcept {
    if (log_fd_ >= 0) ::close(log_fd_);
    log_fd_ = -1;
    may_empty_ = false;
}

bool Workspace::replay_log(const std::string& file_name, std::uint64_t limit_ms) {
    close_log();
    const std::string path = absolute_path(file_name);
    if (path.empty()) return false;
    // Opened for writing too when allowed, so that the log can later be emptied through this
    // very descriptor; a log that is only readable is replayed and never emptied.
    Fd file;
    struct stat st {};
    bool writable = open_regular(path, O_RDWR, file, st);
    if (!writable) {
        if (file.fd >= 0) return false;  // not a regular file
        if (!open_regular(path, O_RDONLY, file, st)) return false;
    }
    if (static_cast<std::uint64_t>(st.st_size) > kWorkspaceLogMaxBytes) return false;
    if (replay_timed_out_before(LogIdentity::of(st))) return false;

    // Read at most one byte past the cap: a file that grew beyond it is refused.
    std::string data(static_cast<std::size_t>(st.st_size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == data.size()) {
            if (data.size() > kWorkspaceLogMaxBytes) break;
            data.resize(kWorkspaceLogMaxBytes + 1);
        }
        const ssize_t n = ::read(file.fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > kWorkspaceLogMaxBytes) return false;
    data.resize(got);
    // What was read is what the file held only if it did not change meanwhile.
    if (::fstat(file.fd, &st) != 0) return false;
    const LogIdentity identity = LogIdentity::of(st);
    if (static_cast<std::uint64_t>(st.st_size) != got) writable = false;

    const std::string_view line = last_nonempty_line(data);
    if (line.empty()) return false;
    // Only a file whose last line is a record is a log; anything else is never emptied.
    const bool record = line.size() > 12 && line.find(kMarker) != std::string_view::npos;
    bool loaded = false;
    try {
        const ScopedWallClockLimit limit(limit_ms);
        load(line);
        loaded = true;
    } catch (const Error& e) {
        if (e.code() == kErrWallClock) {
            remember_replay_timed_out(identity);
            return false;
        }
    }
    if (writable && record) {
        log_path_ = path;
        log_fd_ = file.release();
        log_identity_ = identity;
        may_empty_ = true;
    }
    return loaded;
}

void Workspace::empty_replayed_log() noexcept {
    if (log_fd_ < 0 || !may_empty_) return;
    struct stat now {};
    struct stat at_path {};
    const bool unchanged = ::fstat(log_fd_, &now) == 0 && S_ISREG(now.st_mode) && now.st_nlink == 1 &&
                           LogIdentity::of(now) == log_identity_ &&
                           ::lstat(log_path_.c_str(), &at_path) == 0 && S_ISREG(at_path.st_mode) &&
                           at_path.st_dev == now.st_dev && at_path.st_ino == now.st_ino;
    if (unchanged) (void)::ftruncate(log_fd_, 0);
    close_log();
}

void WorkspaceDeleter::operator()(Workspace* w) const noexcept { delete w; }

WorkspacePtr make_workspace() { return WorkspacePtr(new Workspace()); }

bool replay_workspace_log(Workspace& w, const std::string& file_name) { return w.replay_log(file_name); }

void empty_replayed_workspace_log(Workspace& w) noexcept { w.empty_replayed_log(); }

}  // namespace orvanel
