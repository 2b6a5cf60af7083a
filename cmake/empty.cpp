// Placeholder translation unit for a target that has no sources of its own yet.
