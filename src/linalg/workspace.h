#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/context_workspace.h"
#include "linalg/matrix_expr.h"

namespace orvanel {
/// A log larger than this is not read (and therefore never emptied).
inline constexpr std::uint64_t kWorkspaceLogMaxBytes = 1u << 20;

/// Named exact values of one engine context, loaded from the workspace log.
/// Not synchronised: a context loads it once while it is being built.
class Workspace {
public:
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
    /// size" when the values of the line together exceed kMaxMatrixValueBytes.
    /// On any error nothing changes.
    void load(std::string_view line);

    /// Appends a copy of `variables` to undo_history, drops the oldest beyond
    /// max_undo_depth, and empties redo_history.
    void push_undo();

    /// Loads the last non-empty line of the log file `file_name` (relative names
    /// are taken in the current directory). Only a regular file of at most
    /// kWorkspaceLogMaxBytes is read, opened without following a final symlink and
    /// without blocking; a file that was read is remembered (absolute path, device
    /// and inode) for empty_replayed_log. Returns true when a line was loaded;
    /// swallows Error (the workspace then stays as it was); never creates a file.
    bool replay_log(const std::string& file_name);

    /// Truncates the log this workspace read in replay_log, provided the same path
    /// still names the same regular file (same device and inode, final symlink not
    /// followed). Never creates a file and never touches a file it did not read.
    /// Silent on every failure; idempotent.
    void empty_replayed_log() noexcept;

private:
    std::string replayed_path_;
    std::uint64_t replayed_device_ = 0;
    std::uint64_t replayed_inode_ = 0;
    bool replayed_ = false;
};

}  // namespace orvanel
