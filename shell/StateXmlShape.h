#pragma once

#include <juce_core/juce_core.h>

// How deep elements may nest in a saved state. A real state nests two deep; the bound keeps the
// framework's parser, which recurses once per level, far from the end of any thread's stack.
constexpr int stateNestingLimit = 32;

// True when the text is one plain XML element, with an optional prolog of white space, comments
// and processing instructions: every tag closed by its own name, every attribute value quoted,
// no attribute named twice in one tag, only the five predefined entities and character
// references, no document type declaration, no processing instruction inside the element, and
// no more than stateNestingLimit levels.
//
// It runs before the framework's parser, which recurses per level, expands document-type
// entities into further elements, reads past the end of an unterminated "&#x" reference, loops
// forever on a processing instruction followed by text inside an element, and accepts a
// document whose last closing tag is cut short. Text that passes here is parsed by the
// framework into exactly the structure checked here.
bool isPlainXmlWithinNestingLimit (const juce::String& text);
