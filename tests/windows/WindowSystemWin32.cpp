#include "WindowSystem.h"

namespace conformance
{

// Windows always has a desktop, and its window errors are results, never process exits.
bool windowSystemReachable() { return true; }
void keepWindowSystemErrorsNonFatal() {}
int windowSystemErrorsIgnored() { return 0; }

} // namespace conformance
