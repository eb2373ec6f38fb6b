#include "Engine.h"

// The standard entry point of an LV2 module: one plug-in, the engine itself.
extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    return index == 0 ? torvell::engineDescriptor() : nullptr;
}
