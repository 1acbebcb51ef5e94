#pragma once

// Splitting one picture's work over a few threads. Every caller divides the work into
// parts that write to places of their own and combines the parts in a fixed order
// afterwards, so results never depend on how many threads ran or which finished first.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace parallel_parts {

// The processors the machine offers, one at least.
inline int ProcessorCount() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Threads for `work` items (pixels, samples, cells): `requested`, or one per processor
// when that is 0, but one alone when the work is too small to pay for starting threads.
inline int ThreadsFor(int requested, int64_t work) {
    constexpr int64_t kSmallestPart = 16384;
    const int wanted = requested > 0 ? requested : ProcessorCount();
    return static_cast<int>(std::clamp<int64_t>(work / kSmallestPart, 1, wanted));
}

// The items [begin, end) of part `part` when `count` items are split into `parts` parts.
struct Range {
    int64_t Begin, End;
};
inline Range PartOf(int64_t count, int part, int parts) {
    return {count * part / parts, count * (part + 1) / parts};
}

// Runs body(part) for part = 0 .. parts - 1, part 0 on the calling thread, and returns once
// all have finished. The first exception a part throws, in part order, is thrown again here.
template <class Body> void RunParts(int parts, Body &&body) {
    if (parts <= 1) {
        body(0);
        return;
    }
    std::vector<std::exception_ptr> failures(static_cast<size_t>(parts));
    auto guarded = [&](int part) {
        try {
            body(part);
        } catch (...) {
            failures[static_cast<size_t>(part)] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(parts - 1));
    int started = 1;
    try {
        for (; started < parts; ++started)
            threads.emplace_back(guarded, started);
    } catch (const std::system_error &) {
        // No more threads to be had: the calling thread takes the remaining parts.
    }
    for (int part = started; part < parts; ++part)
        guarded(part);
    guarded(0);
    for (std::thread &t : threads)
        t.join();
    for (const std::exception_ptr &failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

} // namespace parallel_parts
