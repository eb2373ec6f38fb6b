#include "cabinet/CabinetConvolver.h"

#include <cmath>

namespace torvell
{

void CabinetConvolver::prepare (double sampleRate)
{
    const double fs = sampleRate > 1.0 ? sampleRate : 1.0;
    const double n = std::round (fs * 0.03);
    crossfadeLength = n < 2.0 ? 2u : static_cast<uint32_t> (n);
    reset();
}

void CabinetConvolver::reset() {}

float CabinetConvolver::processSample (float x) { return x; }

} // namespace torvell
