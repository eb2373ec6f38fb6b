#pragma once

#include "Engine.h"
#include "PortTable.h"

#include <array>

// One engine instance and the control floats its control ports are bound to, one per port number.
struct PortBlock
{
    LV2_Handle engine = nullptr;
    std::array<float, torvell::portCount> ports = torvell::portDefaults();

    PortBlock() = default;
    PortBlock (const PortBlock&) = delete;
    PortBlock& operator= (const PortBlock&) = delete;

    ~PortBlock()
    {
        if (engine != nullptr)
            torvell::engineDescriptor()->cleanup (engine);
    }
};
