#pragma once

#include "AudioThreadGuard.h"

#include <string>

// Names the code behind a guarded call from its stack, so a report can tell the plug-in's own
// code from the framework's VST3 client compiled into the same module and from the test host.
namespace conformance
{

enum class Origin
{
    plugin,    // the processor or the engine is on the stack
    framework, // only the framework's code inside the plug-in module
    host       // nothing from the plug-in module
};

struct CallOrigin
{
    Origin origin = Origin::host;
    std::string stack;   // one "module: function" line per frame, up to the test's own code
    std::string culprit; // the innermost function outside the runtimes and the lock wrappers
};

// pluginModule: the path of the plug-in's shared object, or a part of it.
CallOrigin traceCall (const GuardedCall& call, const std::string& pluginModule);

const char* describe (Origin origin);
const char* describe (CallKind kind);

} // namespace conformance
