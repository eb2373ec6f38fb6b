#pragma once

// The first use of a typeface's glyphs in a process is slow (the framework reads every kerning
// pair of each glyph it loads), and the window's first paint would pay for it. Instead the
// window's lettering is laid out once on a helper thread while the editor is being built.
namespace LetteringGlyphs
{
// Starts laying out the lettering on a helper thread, on the first call in the process only.
// Until waitUntilPrepared returns, the caller must lay out no text itself.
void prepareInBackground();

// Returns once the lettering started by prepareInBackground is laid out.
void waitUntilPrepared();
} // namespace LetteringGlyphs
