#pragma once
// Guard of recursive walks over expressions: a walk that nests once per level
// of its input stops with Error 300 while the thread's stack still has room to
// unwind and report, whatever the stack size the host gave the thread.

namespace orvanel {

/// Raises Error 300 "expression nesting too deep for the stack" when the
/// calling thread has less than its reserve of stack left (an eighth of the
/// stack, between 64 KiB and 256 KiB). Call at the top of every function that
/// recurses over the levels of an expression.
void check_stack_depth();

/// Bytes of stack the calling thread has left below the current frame (a
/// large value when the bounds cannot be read).
unsigned long stack_bytes_left() noexcept;

}  // namespace orvanel
