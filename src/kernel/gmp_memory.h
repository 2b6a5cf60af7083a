#pragma once
// GMP's allocation functions, and so MPFR's, which asks GMP for them: the
// engine's own, so that the integers and floats of a command count in its
// memory budget and an allocation that fails never ends the process.
//
// GMP has no way to report a failed allocation: its allocation function must
// return a block or not return at all. The engine's function therefore never
// refuses on a count: it charges the bytes to the account of the command that
// runs on the thread and marks the account once they pass its limit, and the
// command ends with Error 300 at its next check of the account (every poll of
// the clock checks it), after GMP's call has finished in a sound state. When
// malloc itself fails (an address-space limit of the process), the function
// gives back a reserve of address space kept for that moment, marks the
// account in the same way and tries again, so that GMP still gets its block
// and the command ends at its next check. Only when even that fails does it
// throw std::bad_alloc through GMP's frames (the libraries carry unwind
// tables; the temporaries of that one call are lost), and outside a command,
// where no check follows, it ends the process as GMP's own function would.
#include <cstddef>

namespace orvanel {

/// Makes the engine's functions GMP's for the life of the object (the
/// plug-in holds one from load to unload); the previous ones come back on
/// destruction. Blocks stay interchangeable with those of GMP's own
/// functions (plain malloc, realloc and free), so blocks made before or
/// after change hands safely. Where the previous functions are not GMP's
/// own (a host that set its own), the engine's pass every request on to
/// them and only count.
class GmpMemoryFunctions {
public:
    GmpMemoryFunctions() noexcept;
    ~GmpMemoryFunctions();
    GmpMemoryFunctions(const GmpMemoryFunctions&) = delete;
    GmpMemoryFunctions& operator=(const GmpMemoryFunctions&) = delete;

private:
    void* (*saved_allocate_)(std::size_t);
    void* (*saved_reallocate_)(void*, std::size_t, std::size_t);
    void (*saved_free_)(void*, std::size_t);
};

/// Where the process has an address-space limit, maps the reserve (address
/// space only, no memory) unless it is held already; the entry frames call it
/// when a command starts. Without such a limit malloc does not fail before
/// the system runs out, and nothing is reserved.
void renew_memory_reserve() noexcept;

/// Where the process has an address-space limit, caps the arenas of glibc's
/// malloc (M_ARENA_MAX) at one per 256 MB of the limit, 2 to 8: every arena
/// of a thread maps 64 MB of address space however little it holds, so that
/// the pool's workers would otherwise take half of a 1 GB limit before any
/// command starts. Without such a limit it changes nothing. The plug-in
/// calls it once, at load, before its workers start.
void fit_malloc_arenas_to_address_space() noexcept;

/// The bytes of the reserve.
inline constexpr std::size_t kMemoryReserveBytes = std::size_t{64} << 20;

}  // namespace orvanel
