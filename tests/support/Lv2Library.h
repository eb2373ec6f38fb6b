#pragma once

#include <lv2/core/lv2.h>

#include <dlfcn.h>

#include <string>

namespace torvell::test
{

// An LV2 binary opened as an LV2 host opens it, with its descriptor entry point (null when the
// binary could not be opened or has none).
class Lv2Library
{
public:
    explicit Lv2Library (const std::string& path) : library (dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (library != nullptr)
            entry = reinterpret_cast<LV2_Descriptor_Function> (dlsym (library, "lv2_descriptor"));
    }
    ~Lv2Library()
    {
        if (library != nullptr)
            dlclose (library);
    }
    Lv2Library (const Lv2Library&) = delete;
    Lv2Library& operator= (const Lv2Library&) = delete;

    void* library;
    LV2_Descriptor_Function entry = nullptr;
};

} // namespace torvell::test
