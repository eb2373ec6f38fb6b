#pragma once

#include <set>
#include <string>

// The Windows side of the audio-thread audit (AudioThreadGuard.h). Everything in the statically
// linked module ends in the C runtime's and the system's DLLs through the module's import table,
// `operator new` and the compiler's emulated thread-locals included; the audit rewrites the
// table's entries for the heap and blocking functions to forwards that note the call first.
// The test program's own table is rewritten too, so the test host's calls are seen and told apart.
namespace conformance
{

// Rewrites the import table of the module loaded from `modulePath` (once per load; the audio
// thread's scope does it for the plug-in module) and returns the names of the functions whose
// entries now lead through the audit. Empty when no such module is loaded.
std::set<std::string> auditedImportsOf (const wchar_t* modulePath);

} // namespace conformance
