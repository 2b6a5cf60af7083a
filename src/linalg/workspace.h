#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/context_workspace.h"
#include "linalg/matrix_expr.h"

namespace orvanel {
/// A log larger than this is not read (and therefore never emptied).
inline constexpr std::uint64_t kWorkspaceLogMaxBytes = 1u << 20;

/// Wall-clock time a replay of the log may take, in milliseconds; a log that
/// cannot be replayed in time is left as it is and not replayed again by this
/// process.
inline constexpr std::uint64_t kWorkspaceReplayMilliseconds = 2000;

/// What identifies the contents of a log file: device, inode, size and
/// modification time.
struct LogIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t mtime_sec = 0;
    std::int64_t mtime_nsec = 0;

    static LogIdentity of(const struct stat& st) noexcept;
    bool operator==(const LogIdentity&) const = default;
};

/// Named exact values of one engine context, loaded from the workspace log.
/// Not synchronised: a context loads it once while it is being built.
class Workspace {
public:
    Workspace() = default;
    /// Closes the log descriptor kept since replay_log.
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    /// The current named values; empty at construction.
    MatrixValueTable variables;
    /// Snapshots of `variables` replaced by loads, oldest first; at most
    /// ResourceLimits::max_undo_depth of them.
    std::vector<MatrixValueTable> undo_history;
    /// Emptied by every snapshot push.
    std::vector<MatrixValueTable> redo_history;

    /// Replaces `variables` by the members of one log record. The record is the
    /// object after the first `"variables":{`; members are "key" <anything up to the
    /// next quote> "value" pairs separated by whitespace and commas, ending at "}"
    /// or at the end of the line. Each value is evaluated with
    /// parse_matrix_expression against the values read before it in the same line.
    /// Error 101 "invalid workspace JSON", "invalid workspace key", "unterminated
    /// workspace key", "missing workspace value", "unterminated workspace value",
    /// or a matrix-expression error; Error 300 "workspace record exceeds maximum
    /// size" when the values of the line together exceed kMaxMatrixValueBytes;
    /// Error 304 when an armed wall-clock budget runs out. On any error nothing
    /// changes.
    void load(std::string_view line);

    /// Appends a copy of `variables` to undo_history, drops the oldest beyond
    /// max_undo_depth, and empties redo_history.
    void push_undo();

    /// Loads the last non-empty line of the log file `file_name` (relative names
    /// are taken in the current directory) within `limit_ms`. Only a
    /// regular file of at most kWorkspaceLogMaxBytes is read, opened without
    /// following a final symlink and without blocking. The descriptor that was
    /// read stays open until the workspace is destroyed, so the file it names
    /// cannot be replaced by another one with the same inode number. A log whose
    /// replay ran out of time is never emptied, and the process does not replay it
    /// again (same device, inode, size and modification time). Returns true when a
    /// line was loaded; swallows Error (the workspace then stays as it was); never
    /// creates a file.
    bool replay_log(const std::string& file_name, std::uint64_t limit_ms = kWorkspaceReplayMilliseconds);

    /// Empties, through the descriptor replay_log read, a log whose last non-empty
    /// line was a record (held the marker) and whose replay did not run out of
    /// time, provided it is still a regular file with one link, of the size and
    /// modification time it had when read, and still the file at its path (final
    /// symlink not followed). Otherwise touches nothing. Never creates a file.
    /// Silent on every failure; idempotent.
    void empty_replayed_log() noexcept;

private:
    void close_log() noexcept;

    std::string log_path_;  // absolute
    int log_fd_ = -1;       // the descriptor read, kept only for a log it may empty
    LogIdentity log_identity_;
    bool may_empty_ = false;
};

}  // namespace orvanel
