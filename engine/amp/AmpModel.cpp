#include "amp/AmpModel.h"

namespace torvell
{

void AmpModel::prepare (double modelRate) { fs4 = modelRate; }

void AmpModel::reset() {}

void AmpModel::processPair (AmpModel&, AmpModel&, float xL, float xR, float& yL, float& yR)
{
    yL = xL;
    yR = xR;
}

} // namespace torvell
