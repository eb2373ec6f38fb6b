#pragma once

#include <lv2/core/lv2.h>

#include <dlfcn.h>

namespace conformance
{

// The built LV2 bundle's binary, loaded as an LV2 host loads it.
class Lv2Module
{
public:
    Lv2Module() : library (dlopen (TORVELL_LV2_PATH "/torvell.so", RTLD_NOW | RTLD_LOCAL))
    {
        if (library != nullptr)
            if (auto* entry = reinterpret_cast<LV2_Descriptor_Function> (dlsym (library, "lv2_descriptor")))
                descriptor = entry (0);
    }
    ~Lv2Module()
    {
        if (library != nullptr)
            dlclose (library);
    }
    Lv2Module (const Lv2Module&) = delete;
    Lv2Module& operator= (const Lv2Module&) = delete;

    void* library;
    const LV2_Descriptor* descriptor = nullptr;
};

} // namespace conformance
