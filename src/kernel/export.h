#pragma once

/// Marks a symbol that the plug-in exports to its loader (everything else is hidden).
#define ORVANEL_EXPORT __attribute__((visibility("default")))
