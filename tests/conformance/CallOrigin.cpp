/*
 * Turns the raw return addresses of a guarded call into a readable stack, names the function
 * responsible and decides whether the plug-in, the framework in its module or the host made the
 * call. traceCall walks the frames from the innermost outwards, finds each one's module with
 * dladdr and looks the function up in that module's symbol table. Tables are parsed once per path
 * and kept in a static map that has no lock, so traceCall must run on one thread at a time.
 */
#include "CallOrigin.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace conformance
{
namespace
{

// The plug-in hides its symbols from the dynamic table, so functions are looked up in the
// module file's own symbol table.
class ModuleSymbols
{
public:
    // An unreadable file, a format other than 64-bit ELF or a section table running past the end
    // leaves the list empty, which traceCall treats as a module without symbols.
    explicit ModuleSymbols (const std::string& path)
    {
        std::ifstream file (path, std::ios::binary);
        const std::vector<char> bytes ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());
        if (bytes.size() < sizeof (Elf64_Ehdr))
            return;
        Elf64_Ehdr header;
        std::memcpy (&header, bytes.data(), sizeof header);
        if (std::memcmp (header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64
            || header.e_shoff + std::uint64_t { header.e_shnum } * sizeof (Elf64_Shdr) > bytes.size())
            return;

        std::vector<Elf64_Shdr> sections (header.e_shnum);
        std::memcpy (sections.data(), bytes.data() + header.e_shoff, sections.size() * sizeof (Elf64_Shdr));
        for (const auto& table : sections)
        {
            // For a symbol table, sh_link is the index of the section that holds its names.
            if (table.sh_type != SHT_SYMTAB || table.sh_link >= sections.size())
                continue;
            const auto& names = sections[table.sh_link];
            if (table.sh_offset + table.sh_size > bytes.size() || names.sh_offset + names.sh_size > bytes.size())
                continue;
            for (std::uint64_t at = 0; at + sizeof (Elf64_Sym) <= table.sh_size; at += sizeof (Elf64_Sym))
            {
                Elf64_Sym symbol;
                std::memcpy (&symbol, bytes.data() + table.sh_offset + at, sizeof symbol);
                // Entries of size zero, such as imported functions, cover no address here and
                // could never match in find.
                if (ELF64_ST_TYPE (symbol.st_info) == STT_FUNC && symbol.st_size > 0 && symbol.st_name < names.sh_size)
                    functions.push_back ({ symbol.st_value, symbol.st_size,
                                           std::string (bytes.data() + names.sh_offset + symbol.st_name) });
            }
        }
        // The binary search in find relies on this order.
        std::sort (functions.begin(), functions.end(), [] (const auto& a, const auto& b) { return a.start < b.start; });
    }

    bool empty() const { return functions.empty(); }

    // Takes the last function starting at or before the offset, then checks its end. With
    // functions at 0x100 (size 0x20) and 0x200, offset 0x110 finds the first, while 0x130 lies in
    // the gap and gives null.
    const std::string* find (std::uint64_t offset) const
    {
        auto after = std::upper_bound (functions.begin(), functions.end(), offset,
                                       [] (std::uint64_t o, const Function& f) { return o < f.start; });
        if (after == functions.begin())
            return nullptr;
        const auto& f = *std::prev (after);
        return offset < f.start + f.size ? &f.name : nullptr;
    }

private:
    struct Function
    {
        std::uint64_t start;
        std::uint64_t size;
        std::string name;
    };
    std::vector<Function> functions;
};

// An empty table is cached too, so a file that failed to parse is not read again. Later insertions
// leave returned references valid, as std::map never moves its elements.
const ModuleSymbols& symbolsOf (const std::string& path)
{
    static std::map<std::string, ModuleSymbols> loaded;
    auto it = loaded.find (path);
    if (it == loaded.end())
        it = loaded.emplace (path, ModuleSymbols (path)).first;
    return it->second;
}

// Plain C names fail to demangle and are returned unchanged. The buffer comes from malloc, hence
// the free.
std::string demangle (const char* name)
{
    int status = 0;
    char* readable = abi::__cxa_demangle (name, nullptr, nullptr, &status);
    std::string result = status == 0 && readable != nullptr ? readable : name;
    std::free (readable);
    return result;
}

bool isPluginCode (const std::string& function)
{
    // The class name counts anywhere in the signature, even as a parameter or template argument;
    // the namespace counts only at the start.
    return function.find ("OskaroAC30SIMTelvaneAudioProcessor") != std::string::npos
           || function.rfind ("torvell::", 0) == 0;
}

// The C and C++ runtimes and the framework's lock wrappers only pass a call on; the culprit is
// the function that called them.
bool isRuntimeOrLockWrapper (const std::string& file, const std::string& function)
{
    return file.rfind ("libstdc++", 0) == 0 || file.rfind ("libc.", 0) == 0
           || function.rfind ("juce::CriticalSection::", 0) == 0 || function.rfind ("juce::GenericScopedLock", 0) == 0;
}

} // namespace

CallOrigin traceCall (const GuardedCall& call, const std::string& pluginModule)
{
    CallOrigin result;
    // Gathered over the whole walk, because one plug-in frame at any depth outranks framework
    // frames nearer the call.
    bool inModule = false;
    bool pluginFrame = false;
    bool moduleHasSymbols = true;

    for (int i = 0; i < call.depth; ++i)
    {
        // A return address points just past its call; step back into the calling instruction.
        const auto address = reinterpret_cast<std::uintptr_t> (call.frames[i]) - 1;
        Dl_info info {};
        std::string module = "?";
        std::string function = "?";
        if (dladdr (reinterpret_cast<void*> (address), &info) != 0 && info.dli_fname != nullptr)
        {
            module = info.dli_fname;
            const auto& symbols = symbolsOf (module);
            // Symbol values in a shared object are relative to its load base, so the base is
            // subtracted first. The dynamic symbol from dladdr is only the fallback.
            if (const auto* name = symbols.find (address - reinterpret_cast<std::uintptr_t> (info.dli_fbase)))
                function = demangle (name->c_str());
            else if (info.dli_sname != nullptr)
                function = demangle (info.dli_sname);
            if (module.find (pluginModule) != std::string::npos)
            {
                inModule = true;
                moduleHasSymbols = moduleHasSymbols && ! symbols.empty();
                pluginFrame = pluginFrame || isPluginCode (function);
            }
        }
        const auto file = module.substr (module.find_last_of ('/') + 1);
        // The walk ends at the first test frame, so neither the stack nor the culprit includes the
        // test code or its callers.
        if (function.rfind ("conformance::", 0) == 0 || function.rfind ("testing::", 0) == 0)
            break;
        result.stack += "  " + file + ": " + function + "\n";
        // Only the innermost frame that is not a wrapper sets the culprit; later ones find it
        // filled.
        if (result.culprit.empty() && ! isRuntimeOrLockWrapper (file, function))
            result.culprit = function == "?" ? file : function; // the loader's own frames have no names
    }

    // Without a symbol table nothing in the module can be cleared, so all of it counts.
    if (pluginFrame || (inModule && ! moduleHasSymbols))
        result.origin = Origin::plugin;
    else
        result.origin = inModule ? Origin::framework : Origin::host;
    return result;
}

} // namespace conformance
