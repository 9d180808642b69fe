// One block of a position file and its evaluation: for X, Y and Z a
// polynomial in normalised time and up to three groups of Poisson terms.
//
// EvaluateBlock is the reference evaluation, one coordinate and one term
// after another. A SeriesBlock holds the same block laid out for the
// vector unit (the X, Y and Z sums side by side) and evaluates one instant
// or eight instants at once (one instant a vector lane); each lane of each
// routine adds the same products in the same order as EvaluateBlock, with
// no fused multiply-add, so that all give the same numbers bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvane {

// Terms a coordinate of one block may hold over all its groups.
constexpr int TermCapacity = 250;
constexpr int MaxDegree = 3;
constexpr int MaxGroup = 2;

struct SeriesCoordinate {
  int16_t Degree = -1;                 // 2n - 1; -1 without polynomial
  double Coefficients[4] = {0, 0, 0, 0};  // c(0)..c(3) in au
  int16_t TermCount[3] = {0, 0, 0};    // m(k) of groups 0..2
  // The terms of groups 0, 1, ..., K one after another, in au and rad/day.
  std::vector<double> CosAmplitude;
  std::vector<double> SinAmplitude;
  std::vector<double> Frequency;
};

struct PositionBlock {
  double Start = 0.0;   // Julian date at which the block's span begins
  double Length = 0.0;  // days; 0: the series runs in days from Start
  int16_t HighestGroup = 0;
  SeriesCoordinate Coordinate[3];
  // The coordinate whose sines and cosines coordinate q uses: itself, or an
  // earlier one with the very same frequencies in the same groups, whose
  // arguments, and so sines and cosines, are the same numbers.
  int SinesOf[3] = {0, 1, 2};
};

// Finds the coordinates of a block that share their frequencies.
void ShareSines(PositionBlock& block);

// Evaluates one block at t: P(e) + S0(f) + e*S1(f) + e^2*S2(f) per coordinate.
void EvaluateBlock(const PositionBlock& block, double t, double xyz[3]);

// Instants a batch evaluates at once.
constexpr int BatchLanes = 8;

// Room for the arguments, sines and cosines of a batch; kept by its owner
// from one batch to the next.
struct BatchScratch {
  std::vector<double> buffer;
};

// What EvaluateBlock computes before its sums, for an evaluator of its own
// (the same numbers): the block's times at t, e on -1 to 1 and f = (L / 2) e
// (a block of length 0: e = 0, f = t - Start), and the sine and cosine of
// every term's argument, once for coordinates that share their frequencies:
// term j of coordinate q at sn[offset[q] + j], cs[offset[q] + j]. sn and cs
// have room for TermSinesRoom values.
constexpr int TermSinesRoom = 3 * TermCapacity + 4;
void TermSines(const PositionBlock& block, double t, double& e, double& f, int offset[3], double* sn, double* cs);

// The same at BatchLanes instants, as SeriesBlock's batched Evaluate
// computes them: lane l's times e[l], f[l], and term j of coordinate q at
// lane l at sn[(offset[q] + j) * BatchLanes + l] (cs the same), in `scratch`.
struct BatchTermSines {
  double e[BatchLanes];
  double f[BatchLanes];
  int offset[3];
  const double* sn;
  const double* cs;
};
void TermSines(const PositionBlock& block, const double t[BatchLanes], BatchScratch& scratch, BatchTermSines& out);

// A block with its terms laid out for evaluation.
class SeriesBlock {
 public:
  explicit SeriesBlock(PositionBlock block);

  const PositionBlock& Block() const { return block_; }
  double Start() const { return block_.Start; }
  double Length() const { return block_.Length; }
  // Bytes this block holds, itself included.
  size_t Bytes() const;

  // The block's vector at t, as EvaluateBlock gives it.
  void Evaluate(double t, double xyz[3]) const;
  // The vectors at BatchLanes instants: xyz[l] is Evaluate(t[l]).
  void Evaluate(const double t[BatchLanes], double xyz[BatchLanes][3], BatchScratch& scratch) const;

 private:
  PositionBlock block_;
  // When X, Y and Z share their frequencies and group sizes: per term, the
  // cosine amplitudes of X, Y, Z and a zero, then the sine amplitudes of
  // X, Y, Z and a zero. Empty otherwise.
  std::vector<double> sideBySide_;
};

}  // namespace orvane
