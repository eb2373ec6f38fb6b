#pragma once

#include "CallOrigin.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace conformance
{

// Files the guarded calls by distinct stack, so a long run costs one look-up per call site.
class CallAudit
{
public:
    explicit CallAudit (std::string module) : pluginModule (std::move (module)) {}

    // Takes the calls made since the last collection.
    void collect()
    {
        const auto calls = takeGuardedCalls();
        unattributed += calls.seen - calls.kept.size();
        for (const auto& call : calls.kept)
        {
            Key key { call.kind, std::vector<void*> (call.frames, call.frames + call.depth) };
            auto it = sites.find (key);
            if (it == sites.end())
                it = sites.emplace (key, Site { traceCall (call, pluginModule), 0 }).first;
            ++it->second.count;
            ++counts[{ it->second.origin.origin, call.kind }];
        }
    }

    std::size_t count (Origin origin, CallKind kind) const
    {
        const auto it = counts.find ({ origin, kind });
        return it == counts.end() ? 0 : it->second;
    }

    // Heap calls, thread starts, sleeps, waits and file operations from this origin.
    std::size_t forbidden (Origin origin) const
    {
        std::size_t total = 0;
        for (const auto kind : allCallKinds)
            total += isForbidden (kind) ? count (origin, kind) : 0;
        return total;
    }

    // The functions that took a lock, for the given origin.
    std::set<std::string> lockTakers (Origin origin) const
    {
        std::set<std::string> takers;
        for (const auto& [key, site] : sites)
            if (key.kind == CallKind::lock && site.origin.origin == origin)
                takers.insert (site.origin.culprit);
        return takers;
    }

    // The lock takers of this origin whose names contain none of the known ones.
    std::set<std::string> unknownLockTakers (Origin origin, const std::vector<std::string>& known) const
    {
        std::set<std::string> unknown;
        for (const auto& taker : lockTakers (origin))
            if (std::none_of (known.begin(), known.end(), [&] (const auto& k) { return taker.find (k) != std::string::npos; }))
                unknown.insert (taker);
        return unknown;
    }

    // Calls beyond the kept ones, whose stacks were not recorded.
    std::size_t lost() const { return unattributed; }

    // One line per kind, origin and calling function; the whole stack of every forbidden call
    // made inside the plug-in module.
    std::string report() const
    {
        std::map<std::string, std::size_t> lines;
        std::string stacks;
        for (const auto& [key, site] : sites)
        {
            lines[std::string (describe (key.kind)) + " from " + describe (site.origin.origin) + " in " + site.origin.culprit] += site.count;
            if (site.origin.origin != Origin::host && isForbidden (key.kind))
                stacks += std::string (describe (key.kind)) + ":\n" + site.origin.stack;
        }
        std::string text;
        for (const auto& [line, count] : lines)
            text += "  " + std::to_string (count) + " x " + line + "\n";
        return text + stacks;
    }

private:
    struct Key
    {
        CallKind kind;
        std::vector<void*> frames;
        bool operator< (const Key& other) const
        {
            return kind != other.kind ? kind < other.kind : frames < other.frames;
        }
    };
    struct Site
    {
        CallOrigin origin;
        std::size_t count;
    };

    std::string pluginModule;
    std::map<Key, Site> sites;
    std::map<std::pair<Origin, CallKind>, std::size_t> counts;
    std::size_t unattributed = 0;
};

} // namespace conformance
