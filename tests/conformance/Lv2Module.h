#pragma once

#include "Lv2Library.h"

namespace conformance
{

// The built LV2 bundle's binary, loaded as an LV2 host loads it.
struct Lv2Module : torvell::test::Lv2Library
{
    Lv2Module() : Lv2Library (TORVELL_LV2_PATH "/torvell.so"), descriptor (entry != nullptr ? entry (0) : nullptr) {}

    const LV2_Descriptor* descriptor;
};

} // namespace conformance
