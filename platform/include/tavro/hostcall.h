#ifndef TAVRO_HOSTCALL_H
#define TAVRO_HOSTCALL_H
// Host calls that block (a socket read, an embedded interpreter's wait): the calling task
// gives up the processor for the duration, so other tasks run, and takes it back after.
// Every such call goes through here.
#include <exec/types.h>
#include <type_traits>
#include <utility>

namespace tavro {

// Runs call(data) in the calling task without the processor. A signal of breakSignals
// arriving meanwhile calls onBreak(breakData), from the signalling side and quickly (it
// should make the host call return, e.g. by writing to a pipe the call watches); the
// signal itself stays received. Outside a task, call runs as it is.
void BlockingHostCall(void (*call)(void *), void *data, ULONG breakSignals = 0,
                      void (*onBreak)(void *) = nullptr, void *breakData = nullptr);

// The same for any callable: BlockingHostCallOf([&] { n = recv(...); }).
template <typename F> void BlockingHostCallOf(F &&f, ULONG breakSignals = 0, void (*onBreak)(void *) = nullptr,
                                              void *breakData = nullptr) {
    BlockingHostCall([](void *p) { (*static_cast<std::remove_reference_t<F> *>(p))(); }, &f, breakSignals, onBreak,
                     breakData);
}

} // namespace tavro

#endif
