#pragma once

#include "ParameterCatalogue.h"

#include <string>

// The --list text: every parameter with its kind, range or choices, and default.
std::string describeParameters (const ParameterCatalogue& catalogue);
