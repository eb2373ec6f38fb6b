// The names the audit reports use, on every platform.
#include "CallOrigin.h"

namespace conformance
{

// CallAudit::report builds its grouping key from this text, so two origins sharing a text would
// have their counts merged into one line.
const char* describe (Origin origin)
{
    switch (origin)
    {
        case Origin::plugin: return "plug-in code";
        case Origin::framework: return "framework inside the plug-in module";
        case Origin::host: return "test host";
    }
    return "?";
}

const char* describe (CallKind kind)
{
    switch (kind)
    {
        case CallKind::allocation: return "allocation";
        case CallKind::release: return "release";
        case CallKind::mapping: return "memory mapping";
        case CallKind::lock: return "lock";
        case CallKind::threadStart: return "thread start";
        case CallKind::sleep: return "sleep";
        case CallKind::wait: return "wait";
        case CallKind::file: return "file operation";
    }
    // Each CallKind enumerator returns above, so only a value outside the enumeration gets here.
    return "?";
}

} // namespace conformance
