// The audio-thread audit on Windows: AudioThreadGuard.h's marks and records, and the import-table
// forwards that feed them. Nothing here may allocate or touch a thread-local between the mark and
// the record (MinGW's thread-locals are emulated and allocate on first touch), so the mark is the
// marked thread's id in a plain atomic.
#include "AudioThreadGuard.h"
#include "ImportTableHooks.h"

#include <windows.h>

#include <malloc.h>
#include <objbase.h>
#include <oleauto.h>
#include <process.h>

#include <cstdio>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#ifndef TORVELL_VST3_MODULE_W
#error "TORVELL_VST3_MODULE_W names the plug-in module whose import table the audio thread's scope rewrites"
#endif

namespace conformance
{
namespace
{

std::atomic<DWORD> markedThread { 0 };
int markedDepth = 0;    // touched by the marked thread only
bool insideRecord = false; // likewise

// Records a call made from `caller` (a return address in the module whose table led here).
[[gnu::noinline]] void noteCallFrom (CallKind kind, void* caller)
{
    if (markedThread.load (std::memory_order_relaxed) != GetCurrentThreadId() || insideRecord)
        return;
    insideRecord = true;
    if (auto* record = detail::countGuardedCall())
    {
        auto& call = *record;
        call.kind = kind;
        void* frames[64];
        const int captured = RtlCaptureStackBackTrace (0, 64, frames, nullptr);
        // The walk starts inside this file; the stack proper starts at the caller of the import.
        int from = 0;
        while (from < captured && frames[from] != caller)
            ++from;
        call.frames[0] = caller;
        call.depth = 1;
        for (int i = from + 1; i < captured && call.depth < static_cast<int> (std::size (call.frames)); ++i)
            call.frames[call.depth++] = frames[i];
    }
    insideRecord = false;
}

// One forward per audited function: notes the call, then calls the function the table held.
// `slot` tells the originals apart; a release of a null pointer is no heap call.
void* originals[64];

template <int slot, CallKind kind, typename R, typename... A>
R WINAPI forward (A... arguments)
{
    bool counted = true;
    if constexpr (kind == CallKind::release && sizeof...(A) == 1)
        counted = ((arguments != nullptr) && ...);
    if (counted)
        noteCallFrom (kind, __builtin_return_address (0));
    return reinterpret_cast<R (WINAPI*) (A...)> (originals[slot]) (arguments...);
}

struct AuditedImport
{
    const char* name;
    void* forwardTo;
    int slot;
};

template <int slot, CallKind kind, typename R, typename... A>
constexpr AuditedImport audited (const char* name, R (WINAPI*) (A...))
{
    return { name, reinterpret_cast<void*> (&forward<slot, kind, R, A...>), slot };
}

using K = CallKind;

// The heap entry points of the C runtime, the system heap and COM's allocator, and the system's
// thread, sleep, wait and file calls.
const AuditedImport auditedImports[] = {
    audited<0, K::allocation> ("malloc", &std::malloc),
    audited<1, K::allocation> ("calloc", &std::calloc),
    audited<2, K::allocation> ("realloc", &std::realloc),
    audited<3, K::release> ("free", &std::free),
    audited<4, K::allocation> ("_aligned_malloc", &_aligned_malloc),
    audited<5, K::allocation> ("_aligned_offset_malloc", &_aligned_offset_malloc),
    audited<6, K::allocation> ("_aligned_realloc", &_aligned_realloc),
    audited<7, K::allocation> ("_aligned_recalloc", &_aligned_recalloc),
    audited<8, K::release> ("_aligned_free", &_aligned_free),
    audited<9, K::allocation> ("_recalloc", &_recalloc),
    audited<10, K::allocation> ("_expand", &_expand),
    audited<11, K::allocation> ("_strdup", &_strdup),
    audited<12, K::allocation> ("_wcsdup", &_wcsdup),
    audited<13, K::allocation> ("HeapAlloc", &HeapAlloc),
    audited<14, K::allocation> ("HeapReAlloc", &HeapReAlloc),
    audited<15, K::release> ("HeapFree", &HeapFree),
    audited<16, K::allocation> ("LocalAlloc", &LocalAlloc),
    audited<17, K::allocation> ("LocalReAlloc", &LocalReAlloc),
    audited<18, K::release> ("LocalFree", &LocalFree),
    audited<19, K::allocation> ("GlobalAlloc", &GlobalAlloc),
    audited<20, K::allocation> ("GlobalReAlloc", &GlobalReAlloc),
    audited<21, K::release> ("GlobalFree", &GlobalFree),
    audited<22, K::allocation> ("CoTaskMemAlloc", &CoTaskMemAlloc),
    audited<23, K::allocation> ("CoTaskMemRealloc", &CoTaskMemRealloc),
    audited<24, K::release> ("CoTaskMemFree", &CoTaskMemFree),
    audited<25, K::allocation> ("SysAllocString", &SysAllocString),
    audited<26, K::release> ("SysFreeString", &SysFreeString),
    audited<27, K::mapping> ("VirtualAlloc", &VirtualAlloc),
    audited<28, K::mapping> ("VirtualFree", &VirtualFree),
    audited<29, K::threadStart> ("CreateThread", &CreateThread),
    audited<30, K::threadStart> ("_beginthreadex", &_beginthreadex),
    audited<31, K::sleep> ("Sleep", &Sleep),
    audited<32, K::sleep> ("SleepEx", &SleepEx),
    audited<33, K::wait> ("WaitForSingleObject", &WaitForSingleObject),
    audited<34, K::wait> ("WaitForSingleObjectEx", &WaitForSingleObjectEx),
    audited<35, K::wait> ("WaitForMultipleObjects", &WaitForMultipleObjects),
    audited<36, K::wait> ("SleepConditionVariableCS", &SleepConditionVariableCS),
    audited<37, K::wait> ("SleepConditionVariableSRW", &SleepConditionVariableSRW),
    audited<38, K::file> ("CreateFileW", &CreateFileW),
    audited<39, K::file> ("CreateFileA", &CreateFileA),
    audited<40, K::file> ("ReadFile", &ReadFile),
    audited<41, K::file> ("WriteFile", &WriteFile),
    audited<42, K::file> ("fopen", &std::fopen),
    audited<43, K::file> ("_wfopen", &_wfopen),
    audited<44, K::file> ("fwrite", &std::fwrite),
    audited<45, K::file> ("fputs", &std::fputs),
    audited<46, K::file> ("fflush", &std::fflush),
};

const AuditedImport* auditedImportNamed (const char* name)
{
    for (const auto& import : auditedImports)
        if (std::strcmp (import.name, name) == 0)
            return &import;
    return nullptr;
}

// What rewriting a module's import table did: the functions that now lead through the audit, and
// one of the rewritten entries, which still holds its forward for as long as the rewrite stands.
struct Rewrite
{
    std::set<std::string> names;
    void* const* witness = nullptr;
};

// Points every audited entry of the module's import table at its forward; entries rewritten
// before are left as they are.
Rewrite rewriteImportTable (HMODULE module)
{
    Rewrite rewrite;
    auto* base = reinterpret_cast<unsigned char*> (module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*> (base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*> (base + dos->e_lfanew);
    const auto& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0)
        return rewrite;
    for (auto* dll = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*> (base + directory.VirtualAddress); dll->Name != 0; ++dll)
    {
        if (dll->OriginalFirstThunk == 0)
            continue; // without the name table the entries cannot be told apart
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*> (base + dll->OriginalFirstThunk);
        auto* entries = reinterpret_cast<IMAGE_THUNK_DATA*> (base + dll->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++entries)
        {
            if (IMAGE_SNAP_BY_ORDINAL (names->u1.Ordinal))
                continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*> (base + names->u1.AddressOfData);
            const auto* import = auditedImportNamed (reinterpret_cast<const char*> (byName->Name));
            if (import == nullptr)
                continue;
            auto* entry = reinterpret_cast<void**> (&entries->u1.Function);
            if (*entry != import->forwardTo)
            {
                originals[import->slot] = *entry;
                DWORD protection = 0;
                if (! VirtualProtect (entry, sizeof (void*), PAGE_READWRITE, &protection))
                    continue;
                *entry = import->forwardTo;
                VirtualProtect (entry, sizeof (void*), protection, &protection);
            }
            rewrite.names.insert (import->name);
            rewrite.witness = entry;
        }
    }
    return rewrite;
}

// The test program's table, rewritten before any test runs.
const bool programAudited = ! rewriteImportTable (GetModuleHandleW (nullptr)).names.empty();

// Rewrites the plug-in module's table unless the module loaded now is the one rewritten last and
// still holds the rewrite (a module loaded again at the same address comes with a fresh table).
void auditPluginModule()
{
    static HMODULE audited = nullptr;
    static void* const* witness = nullptr;
    static const void* witnessForward = nullptr;
    HMODULE module = nullptr;
    if (! GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, TORVELL_VST3_MODULE_W, &module))
        return;
    if (module == audited && witness != nullptr && *witness == witnessForward)
        return;
    const auto rewrite = rewriteImportTable (module);
    audited = module;
    witness = rewrite.witness;
    witnessForward = witness != nullptr ? *witness : nullptr;
}

} // namespace

std::set<std::string> auditedImportsOf (const wchar_t* modulePath)
{
    HMODULE module = nullptr;
    if (! GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, modulePath, &module))
        return {};
    return rewriteImportTable (module).names;
}

AudioThreadScope::AudioThreadScope()
{
    if (markedDepth++ == 0)
    {
        auditPluginModule();
        markedThread = GetCurrentThreadId();
    }
}

AudioThreadScope::~AudioThreadScope()
{
    if (--markedDepth == 0)
        markedThread = 0;
}

bool audioThreadHooksInstalled() { return programAudited; }

namespace detail
{
void noteGuardedCall (CallKind kind) { noteCallFrom (kind, __builtin_return_address (0)); }
} // namespace detail

} // namespace conformance
