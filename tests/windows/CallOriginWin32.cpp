// Names the code behind a guarded call on Windows. The module ships without a symbol table, so
// a frame is named by its module file and its offset there, and any frame inside the plug-in
// module makes the call the plug-in's: nothing in it can be cleared as the framework's.
#include "CallOrigin.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>

namespace conformance
{

CallOrigin traceCall (const GuardedCall& call, const std::string& pluginModule)
{
    CallOrigin result;
    bool inModule = false;
    for (int i = 0; i < call.depth; ++i)
    {
        // A return address points just past its call; step back into the calling instruction.
        const auto address = reinterpret_cast<std::uintptr_t> (call.frames[i]) - 1;
        HMODULE module = nullptr;
        char path[MAX_PATH] = "?";
        if (GetModuleHandleExA (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                reinterpret_cast<LPCSTR> (address), &module))
            GetModuleFileNameA (module, path, MAX_PATH);
        const std::string file (path);
        inModule = inModule || file.find (pluginModule) != std::string::npos;
        char frame[MAX_PATH + 32];
        std::snprintf (frame, sizeof frame, "%s+0x%llx", file.substr (file.find_last_of ("/\\") + 1).c_str(),
                       static_cast<unsigned long long> (address - reinterpret_cast<std::uintptr_t> (module)));
        result.stack += std::string ("  ") + frame + "\n";
        if (result.culprit.empty())
            result.culprit = frame;
    }
    result.origin = inModule ? Origin::plugin : Origin::host;
    return result;
}

} // namespace conformance
