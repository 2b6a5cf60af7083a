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

/// Bounds of one drawing: the time each external program may run before it is
/// killed, and the size of the picture, judged from the typeset page before
/// dvipng runs.
struct PngRenderLimits {
    uint64_t program_milliseconds = 30000;
    uint64_t max_side_pixels = 16384;
    uint64_t max_pixels = uint64_t{1} << 26;
};

/// Parses text in the unit's context, applies display_rewrite and draws its LaTeX
/// as render_png does, modular numbers as latex_text writes them. False on any
/// failure (parse errors included).
bool latex_png_file(const std::string& text, const std::string& path, int32_t dpi);
/// Prints e as LaTeX without a function registry (plain function names) and
/// draws it with latex_to_png.
bool render_png(const Expr& e, const std::string& path, int32_t dpi);
/// Writes a one-formula standalone document into a private temporary directory,
/// runs latex (no shell escape) and dvipng on it and puts the picture at
/// `path` (relative to the current directory) with install_output_file (no
/// symbolic link in the path is followed, a file with a second name is not
/// replaced), then removes the directory.
/// The programs are found only in the absolute entries of PATH and started
/// directly, never through a shell, with the private directory as their working
/// directory, their output discarded, and TeX inputs searched in that directory
/// and the TeX tree only. True only when a non-empty PNG was written to `path`;
/// false for an empty path, a dpi outside kMinPngDpi..kMaxPngDpi, a program
/// missing, failing or killed at the time limit, a picture beyond the size
/// limits (dvipng is then not run) or any other failure, and `path` is then
/// left as it was.
bool latex_to_png(const std::string& latex, const std::string& path, int32_t dpi);
bool latex_to_png(const std::string& latex, const std::string& path, int32_t dpi, const PngRenderLimits& limits);

}  // namespace orvanel
