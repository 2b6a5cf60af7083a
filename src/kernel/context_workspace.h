#pragma once
// The workspace an engine context owns. Its values belong to the matrix-expression
// language (linalg/workspace.h); the context only creates it, replays the log into
// it and empties the log it read. The functions below are defined with the
// workspace itself and resolved when the engine areas are linked together.

#include <memory>
#include <string>

namespace orvanel {

/// Name of the workspace log, relative to the process's current directory.
inline constexpr const char* kWorkspaceLogName = ".orvanel_session.wal";

class Workspace;

struct WorkspaceDeleter {
    void operator()(Workspace* w) const noexcept;
};
using WorkspacePtr = std::unique_ptr<Workspace, WorkspaceDeleter>;

/// A new, empty workspace.
WorkspacePtr make_workspace();
/// Workspace::replay_log.
bool replay_workspace_log(Workspace& w, const std::string& file_name);
/// Workspace::empty_replayed_log.
void empty_replayed_workspace_log(Workspace& w) noexcept;

}  // namespace orvanel
