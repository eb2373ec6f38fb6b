#pragma once

#include <cstdlib>
#include <string>

// The VST3 bundle the host-level suites load: the one built beside them, unless
// TORVELL_MODULE_UNDER_TEST names another copy (the release-package checks point it at an
// installed one).
inline std::string moduleUnderTest()
{
    const char* chosen = std::getenv ("TORVELL_MODULE_UNDER_TEST");
    return chosen != nullptr && *chosen != '\0' ? std::string (chosen) : std::string (TORVELL_VST3_PATH);
}
