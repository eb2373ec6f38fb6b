// The Windows audit's own proof: the plug-in module's heap imports lead through it, and every
// kind of call it audits is seen when the test program makes it through its own import table.
#include "AudioThreadGuard.h"
#include "CallAudit.h"
#include "HostedPlugin.h"
#include "ImportTableHooks.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

namespace conformance
{
namespace
{

// The C runtime's four heap entry points are what the module's code, `operator new` and the
// emulated thread-locals all end in; the audit is blind without them.
TEST (ImportAudit, LeadsThePluginModulesHeapImportsThroughTheAudit)
{
    HostedPlugin plugin (48000.0, 256);
    const auto audited = auditedImportsOf (TORVELL_VST3_MODULE_W);
    for (const char* name : { "malloc", "calloc", "realloc", "free" })
        EXPECT_EQ (audited.count (name), 1u) << name << " is not audited in " TORVELL_VST3_PATH;
}

// Keeps a result where the optimiser cannot drop the call that made it.
void* volatile sink = nullptr;

struct AuditedCall
{
    CallKind kind;
    std::function<void()> make;
};

TEST (ImportAudit, SeesEveryKindOfAuditedCallMadeThroughAnImportTable)
{
    ASSERT_TRUE (audioThreadHooksInstalled());
    const AuditedCall calls[] = {
        { CallKind::allocation, [] { sink = std::malloc (16); std::free (sink); } },
        { CallKind::allocation, [] { sink = std::calloc (4, 4); std::free (sink); } },
        { CallKind::allocation, [] { sink = std::realloc (nullptr, 16); std::free (sink); } },
        { CallKind::allocation, [] { ::operator delete (sink = ::operator new (16)); } },
        { CallKind::allocation, [] { sink = _aligned_malloc (64, 32); _aligned_free (sink); } },
        { CallKind::allocation, [] { sink = HeapAlloc (GetProcessHeap(), 0, 16); HeapFree (GetProcessHeap(), 0, sink); } },
        { CallKind::release, [] { sink = std::malloc (16); std::free (sink); } },
        { CallKind::release, [] { sink = HeapAlloc (GetProcessHeap(), 0, 16); HeapFree (GetProcessHeap(), 0, sink); } },
        { CallKind::mapping, [] { VirtualFree (sink = VirtualAlloc (nullptr, 4096, MEM_COMMIT, PAGE_READWRITE), 0, MEM_RELEASE); } },
        { CallKind::threadStart, [] { std::thread ([] {}).join(); } },
        { CallKind::sleep, [] { Sleep (0); } },
        { CallKind::wait, [] { WaitForSingleObject (GetCurrentProcess(), 0); } },
        { CallKind::file, [] { std::fclose (std::fopen ("NUL", "r")); } },
    };
    for (const auto& call : calls)
    {
        takeGuardedCalls();
        CallAudit audit (TORVELL_VST3_PATH);
        {
            AudioThreadScope scope;
            call.make();
        }
        audit.collect();
        EXPECT_GT (audit.count (Origin::host, call.kind), 0u) << describe (call.kind) << "\n" << audit.report();
        EXPECT_EQ (audit.forbidden (Origin::plugin), 0u) << describe (call.kind) << "\n" << audit.report();
    }
}

} // namespace
} // namespace conformance
