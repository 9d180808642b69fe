// The rate of change of a position file's series: the velocity that goes
// with the position a block gives, by differentiating its polynomial and
// its Poisson terms term by term (no finite differences, so no step to
// choose and no second evaluation of the file).
#pragma once

#include <memory>

#include "core/ephemeris/position_file.h"

namespace orvane {

// The block's position (au) and velocity (au/day) at t (Julian date, TT).
// The position is the one EvaluateBlock gives, to the last bits of the
// sines (the sums are the same sums in another order).
void EvaluateBlockRate(const PositionBlock& block, double t, double xyz[3], double rate[3]);

// The same at BatchLanes instants through one block, one instant a vector
// lane: lane l's is, bit for bit, EvaluateBlockRate(block, t[l]).
void EvaluateBlockRate(const PositionBlock& block, const double t[BatchLanes], double xyz[BatchLanes][3],
                       double rate[BatchLanes][3], BatchScratch& scratch);

// The same through the blocks of a batch (PositionFile::BlocksFor): lane l
// through blocks[which[l]].
void EvaluateBlocksRate(const std::shared_ptr<const SeriesBlock> blocks[BatchLanes], const int which[BatchLanes],
                        int distinct, const double t[BatchLanes], double xyz[BatchLanes][3],
                        double rate[BatchLanes][3], BatchScratch& scratch);

}  // namespace orvane
