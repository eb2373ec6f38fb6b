#pragma once

#include <cstdint>

// The four colours shared by the window, its controls and the painted artwork (ARGB).
namespace EditorPalette
{
constexpr uint32_t accentColour = 0xFFEFC75E; // gold: captions, outlines, scale marks
constexpr uint32_t panelColour = 0xFF120B0A;  // near-black brown: boxes and pop-ups
constexpr uint32_t activeColour = 0xFF6E1110; // deep red: switched-on and highlighted fills
constexpr uint32_t textColour = 0xFFFFEDBD;   // cream: values and lettering
} // namespace EditorPalette
