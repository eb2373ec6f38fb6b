// The record of guarded calls that every platform's hooks fill: a count of all of them and the
// stacks of the first few dozen, in static storage so that recording allocates nothing.
#include "AudioThreadGuard.h"

#include <atomic>

namespace conformance
{
namespace
{

constexpr std::size_t keptCalls = 64;
GuardedCall kept[keptCalls];
std::atomic<std::size_t> seen { 0 };

} // namespace

GuardedCalls takeGuardedCalls()
{
    const std::size_t n = seen.exchange (0);
    return { n, std::vector<GuardedCall> (kept, kept + (n < keptCalls ? n : keptCalls)) };
}

namespace detail
{
GuardedCall* countGuardedCall()
{
    const std::size_t index = seen.fetch_add (1);
    return index < keptCalls ? &kept[index] : nullptr;
}
} // namespace detail

} // namespace conformance
