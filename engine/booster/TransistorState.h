#pragma once

#include "isa/LaneSelects.h"

namespace torvell
{

// The booster circuit's signal state, for one channel (V = double) or both channels in lanes
// (V = Double2). The model loops hold it in registers over a run and write it back after.
template <class V>
struct TransistorState
{
    V vCap {};       // voltage on the input coupling capacitor
    V vIn {};        // input minus vCap
    V vDrive {};
    V shelfLow {};
    V vShelf {};
    V iBase {};      // base current, amperes
    V vCollector {}; // volts
    V vOutDc {};     // output coupling tracker
    V vEmitter {};
    V xPrev {};      // previous model-rate input
};

inline TransistorState<Double2> paired (const TransistorState<double>& l, const TransistorState<double>& r)
{
    return { pairOf (l.vCap, r.vCap),         pairOf (l.vIn, r.vIn),
             pairOf (l.vDrive, r.vDrive),     pairOf (l.shelfLow, r.shelfLow),
             pairOf (l.vShelf, r.vShelf),     pairOf (l.iBase, r.iBase),
             pairOf (l.vCollector, r.vCollector), pairOf (l.vOutDc, r.vOutDc),
             pairOf (l.vEmitter, r.vEmitter), pairOf (l.xPrev, r.xPrev) };
}

// Lane 0 (left) or 1 (right) of a paired state.
inline TransistorState<double> laneOf (const TransistorState<Double2>& s, int lane)
{
    return { s.vCap[lane],   s.vIn[lane],        s.vDrive[lane], s.shelfLow[lane],  s.vShelf[lane],
             s.iBase[lane],  s.vCollector[lane], s.vOutDc[lane], s.vEmitter[lane], s.xPrev[lane] };
}

} // namespace torvell
