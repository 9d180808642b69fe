#include "core/observing/position_rate.h"

#include <cstring>

#include "core/ephemeris/bulk_trig.h"

namespace orvane {
namespace {

#define ORVANE_INLINE inline __attribute__((always_inline))

// Vectors of W doubles (GCC's and Clang's vector extensions): each lane's
// operation rounded as the scalar one, so that a lane computes what the
// scalar code computes for its instant.
template <int W>
struct Lanes {
  typedef double V __attribute__((vector_size(8 * W)));
};

template <class T>
ORVANE_INLINE void Load(T& v, const double* p) {
  std::memcpy(&v, p, sizeof v);
}

// x(t) = P(e) + S0(f) + e S1(f) + e^2 S2(f), with e = (t - Start) 2 / L - 1
// and f = (L / 2) e (so df/dt = 1, de/dt = 2 / L), and each term
// A cos(w f) + B sin(w f) of a group differentiating into
// w (B cos(w f) - A sin(w f)). A block of length 0 runs in f = t - Start
// with e = 0. T is a double, or a vector of doubles, one instant a lane:
// term j of coordinate q's sine is at sn[(offset[q] + j) * stride].
template <class T>
ORVANE_INLINE void RateSums(const PositionBlock& block, T e, T dedt, const int offset[3], const double* sn,
                            const double* cs, size_t stride, T xyz[3], T rate[3]) {
  const int groups = block.HighestGroup + 1;
  const T zero{};
  for (int q = 0; q < 3; ++q) {
    const SeriesCoordinate& c = block.Coordinate[q];
    const double* s0 = sn + static_cast<size_t>(offset[q]) * stride;
    const double* c0 = cs + static_cast<size_t>(offset[q]) * stride;
    T x = zero, dx = zero;
    T p = zero + 1.0, dp = zero;  // e^j and its derivative in e
    for (int j = 0; j <= c.Degree; ++j) {
      x = x + c.Coefficients[j] * p;
      dx = dx + c.Coefficients[j] * dp * dedt;
      dp = dp * e + p;
      p = p * e;
    }
    T w = zero + 1.0, dw = zero;  // e^k and its derivative in e
    int s = 0;
    for (int k = 0; k < groups; ++k) {
      T u = zero, du = zero;
      for (int j = s; j < s + c.TermCount[k]; ++j) {
        const double A = c.CosAmplitude[static_cast<size_t>(j)], B = c.SinAmplitude[static_cast<size_t>(j)];
        T cj, sj;
        Load(cj, c0 + static_cast<size_t>(j) * stride);
        Load(sj, s0 + static_cast<size_t>(j) * stride);
        u = u + (A * cj + B * sj);
        du = du + c.Frequency[static_cast<size_t>(j)] * (B * cj - A * sj);
      }
      x = x + u * w;
      dx = dx + (du * w + u * dw * dedt);
      dw = dw * e + w;
      w = w * e;
      s += c.TermCount[k];
    }
    xyz[q] = x;
    rate[q] = dx;
  }
}

double RateOfTime(const PositionBlock& block) { return block.Length != 0 ? 2.0 / block.Length : 0.0; }

template <int W>
ORVANE_INLINE void BatchRate(const PositionBlock& block, const BatchTermSines& terms, double xyz[BatchLanes][3],
                             double rate[BatchLanes][3]) {
  typedef typename Lanes<W>::V V;
  const V dedt = V{} + RateOfTime(block);
  for (int l0 = 0; l0 < BatchLanes; l0 += W) {
    V x[3], dx[3], e;
    Load(e, terms.e + l0);
    RateSums<V>(block, e, dedt, terms.offset, terms.sn + l0, terms.cs + l0, BatchLanes, x, dx);
    for (int q = 0; q < 3; ++q)
      for (int l = 0; l < W; ++l) {
        xyz[l0 + l][q] = x[q][l];
        rate[l0 + l][q] = dx[q][l];
      }
  }
}

void BatchRateBaseline(const PositionBlock& block, const BatchTermSines& terms, double xyz[BatchLanes][3],
                       double rate[BatchLanes][3]) {
  BatchRate<2>(block, terms, xyz, rate);
}

__attribute__((target("avx2"))) void BatchRateAvx2(const PositionBlock& block, const BatchTermSines& terms,
                                                    double xyz[BatchLanes][3], double rate[BatchLanes][3]) {
  BatchRate<4>(block, terms, xyz, rate);
}

__attribute__((target("avx512f"))) void BatchRateAvx512(const PositionBlock& block, const BatchTermSines& terms,
                                                         double xyz[BatchLanes][3], double rate[BatchLanes][3]) {
  BatchRate<8>(block, terms, xyz, rate);
}

}  // namespace

void EvaluateBlockRate(const PositionBlock& block, double t, double xyz[3], double rate[3]) {
  double e, f;
  double sn[TermSinesRoom], cs[TermSinesRoom];
  int offset[3];
  TermSines(block, t, e, f, offset, sn, cs);
  RateSums<double>(block, e, RateOfTime(block), offset, sn, cs, 1, xyz, rate);
}

void EvaluateBlockRate(const PositionBlock& block, const double t[BatchLanes], double xyz[BatchLanes][3],
                       double rate[BatchLanes][3], BatchScratch& scratch) {
  BatchTermSines terms;
  TermSines(block, t, scratch, terms);
  switch (CurrentVectorUnit()) {
    case VectorUnit::Avx512: BatchRateAvx512(block, terms, xyz, rate); break;
    case VectorUnit::Avx2: BatchRateAvx2(block, terms, xyz, rate); break;
    default: BatchRateBaseline(block, terms, xyz, rate); break;
  }
}

void EvaluateBlocksRate(const std::shared_ptr<const SeriesBlock> blocks[BatchLanes], const int which[BatchLanes],
                        int distinct, const double t[BatchLanes], double xyz[BatchLanes][3],
                        double rate[BatchLanes][3], BatchScratch& scratch) {
  // One block, or two across a boundary: every lane through each, each
  // lane's result taken from its own block. More: lane by lane.
  if (distinct > 2) {
    for (int l = 0; l < BatchLanes; ++l) EvaluateBlockRate(blocks[which[l]]->Block(), t[l], xyz[l], rate[l]);
    return;
  }
  EvaluateBlockRate(blocks[0]->Block(), t, xyz, rate, scratch);
  if (distinct == 2) {
    double x[BatchLanes][3], v[BatchLanes][3];
    EvaluateBlockRate(blocks[1]->Block(), t, x, v, scratch);
    for (int l = 0; l < BatchLanes; ++l)
      if (which[l] == 1)
        for (int q = 0; q < 3; ++q) {
          xyz[l][q] = x[l][q];
          rate[l][q] = v[l][q];
        }
  }
}

}  // namespace orvane
