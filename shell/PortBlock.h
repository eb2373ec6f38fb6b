#pragma once

#include "Engine.h"

#include <array>

// One engine instance and the 28 control floats its control ports are bound to.
struct PortBlock
{
    LV2_Handle engine = nullptr;
    std::array<float, 28> ports {};

    PortBlock() = default;
    PortBlock (const PortBlock&) = delete;
    PortBlock& operator= (const PortBlock&) = delete;

    ~PortBlock()
    {
        if (engine != nullptr)
            torvell::engineDescriptor()->cleanup (engine);
    }
};
