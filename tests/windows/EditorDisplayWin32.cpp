#include "EditorDisplay.h"

namespace conformance
{

// Windows always has a desktop, and its window errors are results, never process exits.
bool prepareDisplay() { return true; }
int displayErrorsIgnored() { return 0; }

} // namespace conformance
