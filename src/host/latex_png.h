#pragma once
// Drawing an expression as a PNG picture through the external latex and dvipng
// programs.
#include <cstdint>
#include <string>

#include "kernel/expr_fwd.h"

namespace orvanel {

/// Resolutions latex_to_png accepts, in dots per inch.
inline constexpr int32_t kMinPngDpi = 1;
inline constexpr int32_t kMaxPngDpi = 10000;

/// Parses text in the unit's context, applies display_rewrite and draws it with
/// render_png. False on any failure (parse errors included).
bool latex_png_file(const std::string& text, const std::string& path, int32_t dpi);
/// Prints e as LaTeX without a function registry (plain function names) and
/// draws it with latex_to_png.
bool render_png(const Expr& e, const std::string& path, int32_t dpi);
/// Writes a one-formula standalone document into a private temporary directory,
/// runs latex (no shell escape) and dvipng on it with their output discarded,
/// and removes the directory. True when both programs succeed; false for an
/// empty path, a dpi outside kMinPngDpi..kMaxPngDpi or any failure. The programs
/// are started directly, never through a shell.
bool latex_to_png(const std::string& latex, const std::string& path, int32_t dpi);

}  // namespace orvanel
