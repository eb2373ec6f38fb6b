#pragma once

#include "CallOrigin.h"

#include <cstddef>
#include <map>
#include <string>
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
            perOrigin[it->second.origin.origin] += 1;
        }
    }

    std::size_t count (Origin origin) const
    {
        const auto it = perOrigin.find (origin);
        return it == perOrigin.end() ? 0 : it->second;
    }

    // Calls beyond the kept ones, whose stacks were not recorded.
    std::size_t lost() const { return unattributed; }

    // One line per kind, origin and calling function; the whole stack for the plug-in's own.
    std::string report() const
    {
        std::map<std::string, std::size_t> lines;
        std::string stacks;
        for (const auto& [key, site] : sites)
        {
            lines[std::string (describe (key.kind)) + " from " + describe (site.origin.origin) + " in " + site.origin.culprit] += site.count;
            if (site.origin.origin == Origin::plugin)
                stacks += site.origin.stack;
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
    std::map<Origin, std::size_t> perOrigin;
    std::size_t unattributed = 0;
};

} // namespace conformance
