#include "core/ephemeris/series_block.h"

#include <cstring>

#include "core/ephemeris/bulk_trig.h"

namespace orvane {

namespace {

// One sum of Poisson terms: the terms of one group of one coordinate, with
// the sines and cosines of their arguments.
struct TermChain {
  const double* ca;
  const double* sa;
  const double* cs;
  const double* sn;
  int n;
};

// u[c] = sum over the terms of chain c, each term added in its order with the
// cosine product first. The chains are independent sums, advanced side by
// side so that none waits on the latency of another's additions.
template <int Chains>
void SumChains(const TermChain* chain, double* u) {
  double acc[Chains];
  int longest = 0;
  for (int c = 0; c < Chains; ++c) {
    acc[c] = 0;
    if (chain[c].n > longest) longest = chain[c].n;
  }
  for (int i = 0; i < longest; ++i)
    for (int c = 0; c < Chains; ++c)
      if (i < chain[c].n) acc[c] = acc[c] + chain[c].ca[i] * chain[c].cs[i] + chain[c].sa[i] * chain[c].sn[i];
  for (int c = 0; c < Chains; ++c) u[c] = acc[c];
}

// The same sums when the three coordinates share their sines and cosines
// and their group sizes: each sine and cosine is loaded once for the three
// coordinates, and only the groups, not the nine chains, are tested for
// their ends. u[q * G + k] is the sum of group k of coordinate q.
template <int G>
void SumSharedChains(const PositionBlock& block, const double* cs, const double* sn, double* u) {
  const SeriesCoordinate& x = block.Coordinate[0];
  const SeriesCoordinate& y = block.Coordinate[1];
  const SeriesCoordinate& z = block.Coordinate[2];
  double ax[G], ay[G], az[G];
  int first[G], count[G];
  int longest = 0, s = 0;
  for (int k = 0; k < G; ++k) {
    ax[k] = ay[k] = az[k] = 0;
    first[k] = s;
    count[k] = x.TermCount[k];
    s += count[k];
    if (count[k] > longest) longest = count[k];
  }
  const double* xc = x.CosAmplitude.data();
  const double* xs = x.SinAmplitude.data();
  const double* yc = y.CosAmplitude.data();
  const double* ys = y.SinAmplitude.data();
  const double* zc = z.CosAmplitude.data();
  const double* zs = z.SinAmplitude.data();
  for (int i = 0; i < longest; ++i) {
    for (int k = 0; k < G; ++k) {
      if (i >= count[k]) continue;
      const int j = first[k] + i;
      const double c = cs[j], n = sn[j];
      ax[k] = ax[k] + xc[j] * c + xs[j] * n;
      ay[k] = ay[k] + yc[j] * c + ys[j] * n;
      az[k] = az[k] + zc[j] * c + zs[j] * n;
    }
  }
  for (int k = 0; k < G; ++k) {
    u[k] = ax[k];
    u[G + k] = ay[k];
    u[2 * G + k] = az[k];
  }
}

}  // namespace

void ShareSines(PositionBlock& block) {
  for (int q = 0; q < 3; ++q) {
    block.SinesOf[q] = q;
    const SeriesCoordinate& c = block.Coordinate[q];
    for (int p = 0; p < q; ++p) {
      const SeriesCoordinate& o = block.Coordinate[p];
      bool same = o.Frequency == c.Frequency;
      for (int k = 0; k < 3 && same; ++k) same = o.TermCount[k] == c.TermCount[k];
      if (same) {
        block.SinesOf[q] = block.SinesOf[p];
        break;
      }
    }
  }
}

namespace {

// The sums of the nine chains in the general case: each chain over its own
// sines and cosines. u[q * groups + k] is the sum of group k of coordinate q.
void SumSeparateChains(const PositionBlock& block, int groups, const int* offset, const double* cs,
                       const double* sn, double* u) {
  TermChain chain[9];
  for (int q = 0; q < 3; ++q) {
    const SeriesCoordinate& c = block.Coordinate[q];
    int s = 0;
    for (int k = 0; k < groups; ++k) {
      const int o = offset[q] + s;
      chain[q * groups + k] = {c.CosAmplitude.data() + s, c.SinAmplitude.data() + s, cs + o, sn + o, c.TermCount[k]};
      s += c.TermCount[k];
    }
  }
  for (int c = 3 * groups; c < 9; ++c) chain[c] = {nullptr, nullptr, nullptr, nullptr, 0};
  switch (groups) {
    case 1: SumChains<3>(chain, u); break;
    case 2: SumChains<6>(chain, u); break;
    default: SumChains<9>(chain, u); break;
  }
}

// e, the block's time on -1 to 1, and f = (L / 2) e, the argument's time; a
// block of length 0 runs in f = t - Start with e = 0.
inline __attribute__((always_inline)) void Times(const PositionBlock& block, double t, double& e, double& f) {
  if (block.Length != 0) {
    e = (t - block.Start) * 2.0 / block.Length - 1.0;
    f = (block.Length / 2.0) * e;
  } else {
    e = 0.0;
    f = t - block.Start;
  }
}

// Each coordinate's polynomial in e, then its groups' sums u (three a
// coordinate, the k-th times e^k), added in that order.
inline __attribute__((always_inline)) void PolynomialAndGroups(const PositionBlock& block, int groups, double e, const double u[9], double xyz[3]) {
  for (int q = 0; q < 3; ++q) {
    const SeriesCoordinate& c = block.Coordinate[q];
    double x = 0;
    double p = 1.0;
    for (int j = 0; j <= c.Degree; ++j) {
      x = x + c.Coefficients[j] * p;
      p = p * e;
    }
    double w = 1.0;
    for (int k = 0; k < groups; ++k) {
      x = x + u[q * groups + k] * w;
      w = w * e;
    }
    xyz[q] = x;
  }
}

}  // namespace

void EvaluateBlock(const PositionBlock& block, double t, double xyz[3]) {
  double e, f;
  Times(block, t, e, f);
  // The arguments of the terms (once for coordinates that share their
  // frequencies), then their sines and cosines in one pass. There is room
  // for whole vectors of four: the arguments after the last are zero.
  double a[3 * TermCapacity + 4], sn[3 * TermCapacity + 4], cs[3 * TermCapacity + 4];
  int offset[3];
  int total = 0;
  for (int q = 0; q < 3; ++q) {
    if (block.SinesOf[q] != q) {
      offset[q] = offset[block.SinesOf[q]];
      continue;
    }
    const SeriesCoordinate& c = block.Coordinate[q];
    offset[q] = total;
    const double* fr = c.Frequency.data();
    const int n = static_cast<int>(c.Frequency.size());
    for (int j = 0; j < n; ++j) a[total + j] = fr[j] * f;
    total += n;
  }
  const int padded = (total + 3) & ~3;
  for (int j = total; j < padded; ++j) a[j] = 0.0;
  SinCosBulk(a, sn, cs, padded);

  const int groups = block.HighestGroup + 1;
  double u[9];
  if (block.SinesOf[1] == 0 && block.SinesOf[2] == 0) {
    switch (groups) {
      case 1: SumSharedChains<1>(block, cs, sn, u); break;
      case 2: SumSharedChains<2>(block, cs, sn, u); break;
      default: SumSharedChains<3>(block, cs, sn, u); break;
    }
  } else {
    SumSeparateChains(block, groups, offset, cs, sn, u);
  }
  PolynomialAndGroups(block, groups, e, u, xyz);
}

namespace {

// Vectors of W doubles (GCC's and Clang's vector extensions): an operation
// on two of them is the same operation lane by lane, each rounded as the
// scalar one; an operation with a scalar applies it to every lane.
template <int W>
struct Lanes;
template <>
struct Lanes<2> {
  typedef double V __attribute__((vector_size(16)));
};
template <>
struct Lanes<4> {
  typedef double V __attribute__((vector_size(32)));
};
template <>
struct Lanes<8> {
  typedef double V __attribute__((vector_size(64)));
};

#define ORVANE_INLINE inline __attribute__((always_inline))

template <class V>
ORVANE_INLINE void Load(V& v, const double* p) {
  std::memcpy(&v, p, sizeof v);
}

// The side-by-side sums of one instant: u[q * G + k] is the sum of group k
// of coordinate q. `amp` holds per term the cosine amplitudes of X, Y, Z
// and a zero, then the sine amplitudes; each lane adds, term after term,
// the cosine product and then the sine product, as SumSharedChains does.
template <int G>
ORVANE_INLINE void SideBySideSums(const double* amp, const int16_t* termCount, const double* cs, const double* sn,
                                  double* u) {
  typedef typename Lanes<4>::V V;
  V acc[G];
  int first[G], count[G];
  int longest = 0, s = 0;
  for (int k = 0; k < G; ++k) {
    acc[k] = V{};
    first[k] = s;
    count[k] = termCount[k];
    s += count[k];
    if (count[k] > longest) longest = count[k];
  }
  for (int i = 0; i < longest; ++i) {
    for (int k = 0; k < G; ++k) {
      if (i >= count[k]) continue;
      const int j = first[k] + i;
      V a, b;
      Load(a, amp + 8 * j);
      Load(b, amp + 8 * j + 4);
      acc[k] = acc[k] + a * cs[j] + b * sn[j];
    }
  }
  for (int k = 0; k < G; ++k) {
    u[k] = acc[k][0];
    u[G + k] = acc[k][1];
    u[2 * G + k] = acc[k][2];
  }
}

ORVANE_INLINE void SideBySide(const PositionBlock& block, const double* amp, const double* cs, const double* sn,
                              double* u) {
  const int16_t* count = block.Coordinate[0].TermCount;
  switch (block.HighestGroup) {
    case 0: SideBySideSums<1>(amp, count, cs, sn, u); break;
    case 1: SideBySideSums<2>(amp, count, cs, sn, u); break;
    default: SideBySideSums<3>(amp, count, cs, sn, u); break;
  }
}

void SideBySideBaseline(const PositionBlock& block, const double* amp, const double* cs, const double* sn,
                        double* u) {
  SideBySide(block, amp, cs, sn, u);
}

__attribute__((target("avx2"))) void SideBySideAvx2(const PositionBlock& block, const double* amp, const double* cs,
                                                     const double* sn, double* u) {
  SideBySide(block, amp, cs, sn, u);
}

// One chain of a batch: the terms of group k of coordinate q, their
// amplitudes, and where the sines and cosines of their arguments begin
// (BatchLanes values a term, lane after lane).
struct BatchChain {
  const double* ca;
  const double* sa;
  size_t arguments;
  int n;
};

// The eight instants of a batch, W lanes at a time. Each lane computes what
// EvaluateBlock computes for its instant: the same products, added in the
// same order, the chains of the groups interleaved only across chains.
template <int W, int G>
ORVANE_INLINE void BatchSums(const PositionBlock& block, const double* e, const double* cs, const double* sn,
                             const int* argumentOffset, double xyz[BatchLanes][3]) {
  typedef typename Lanes<W>::V V;
  constexpr int Chains = 3 * G;
  BatchChain chain[Chains];
  int longest = 0;
  for (int q = 0; q < 3; ++q) {
    const SeriesCoordinate& c = block.Coordinate[q];
    int s = 0;
    for (int k = 0; k < G; ++k) {
      chain[q * G + k] = {c.CosAmplitude.data() + s, c.SinAmplitude.data() + s,
                          static_cast<size_t>(argumentOffset[q] + s) * BatchLanes, c.TermCount[k]};
      if (c.TermCount[k] > longest) longest = c.TermCount[k];
      s += c.TermCount[k];
    }
  }
  for (int l0 = 0; l0 < BatchLanes; l0 += W) {
    V acc[Chains];
    for (int h = 0; h < Chains; ++h) acc[h] = V{};
    for (int i = 0; i < longest; ++i) {
      for (int h = 0; h < Chains; ++h) {
        if (i >= chain[h].n) continue;
        const size_t at = chain[h].arguments + static_cast<size_t>(i) * BatchLanes + static_cast<size_t>(l0);
        V c, s;
        Load(c, cs + at);
        Load(s, sn + at);
        acc[h] = acc[h] + chain[h].ca[i] * c + chain[h].sa[i] * s;
      }
    }
    V ev;
    Load(ev, e + l0);
    for (int q = 0; q < 3; ++q) {
      const SeriesCoordinate& c = block.Coordinate[q];
      V x = V{};
      V p = V{} + 1.0;
      for (int j = 0; j <= c.Degree; ++j) {
        x = x + c.Coefficients[j] * p;
        p = p * ev;
      }
      V w = V{} + 1.0;
      for (int k = 0; k < G; ++k) {
        x = x + acc[q * G + k] * w;
        w = w * ev;
      }
      for (int l = 0; l < W; ++l) xyz[l0 + l][q] = x[l];
    }
  }
}

// The same sums when X, Y and Z share their arguments and group sizes:
// each term's sines and cosines loaded once for the three coordinates.
// Each chain adds the same products in the same order as BatchSums.
template <int W, int G>
ORVANE_INLINE void BatchSharedSums(const PositionBlock& block, const double* e, const double* cs, const double* sn,
                                   double xyz[BatchLanes][3]) {
  typedef typename Lanes<W>::V V;
  const SeriesCoordinate* c = block.Coordinate;
  const double* ca[3] = {c[0].CosAmplitude.data(), c[1].CosAmplitude.data(), c[2].CosAmplitude.data()};
  const double* sa[3] = {c[0].SinAmplitude.data(), c[1].SinAmplitude.data(), c[2].SinAmplitude.data()};
  int first[G], count[G];
  int longest = 0, total = 0;
  for (int k = 0; k < G; ++k) {
    first[k] = total;
    count[k] = c[0].TermCount[k];
    total += count[k];
    if (count[k] > longest) longest = count[k];
  }
  for (int l0 = 0; l0 < BatchLanes; l0 += W) {
    V acc[3][G];
    for (int q = 0; q < 3; ++q)
      for (int k = 0; k < G; ++k) acc[q][k] = V{};
    for (int i = 0; i < longest; ++i) {
      for (int k = 0; k < G; ++k) {
        if (i >= count[k]) continue;
        const int j = first[k] + i;
        const size_t at = static_cast<size_t>(j) * BatchLanes + static_cast<size_t>(l0);
        V cv, sv;
        Load(cv, cs + at);
        Load(sv, sn + at);
        for (int q = 0; q < 3; ++q) acc[q][k] = acc[q][k] + ca[q][j] * cv + sa[q][j] * sv;
      }
    }
    V ev;
    Load(ev, e + l0);
    for (int q = 0; q < 3; ++q) {
      V x = V{};
      V p = V{} + 1.0;
      for (int j = 0; j <= c[q].Degree; ++j) {
        x = x + c[q].Coefficients[j] * p;
        p = p * ev;
      }
      V w = V{} + 1.0;
      for (int k = 0; k < G; ++k) {
        x = x + acc[q][k] * w;
        w = w * ev;
      }
      for (int l = 0; l < W; ++l) xyz[l0 + l][q] = x[l];
    }
  }
}

bool SharesAll(const PositionBlock& block) { return block.SinesOf[1] == 0 && block.SinesOf[2] == 0; }

template <int W>
ORVANE_INLINE void Batch(const PositionBlock& block, const double* e, const double* cs, const double* sn,
                         const int* argumentOffset, double xyz[BatchLanes][3]) {
  if (SharesAll(block)) {
    switch (block.HighestGroup) {
      case 0: BatchSharedSums<W, 1>(block, e, cs, sn, xyz); break;
      case 1: BatchSharedSums<W, 2>(block, e, cs, sn, xyz); break;
      default: BatchSharedSums<W, 3>(block, e, cs, sn, xyz); break;
    }
    return;
  }
  switch (block.HighestGroup) {
    case 0: BatchSums<W, 1>(block, e, cs, sn, argumentOffset, xyz); break;
    case 1: BatchSums<W, 2>(block, e, cs, sn, argumentOffset, xyz); break;
    default: BatchSums<W, 3>(block, e, cs, sn, argumentOffset, xyz); break;
  }
}

void BatchBaseline(const PositionBlock& block, const double* e, const double* cs, const double* sn,
                   const int* argumentOffset, double xyz[BatchLanes][3]) {
  Batch<2>(block, e, cs, sn, argumentOffset, xyz);
}

__attribute__((target("avx2"))) void BatchAvx2(const PositionBlock& block, const double* e, const double* cs,
                                                const double* sn, const int* argumentOffset,
                                                double xyz[BatchLanes][3]) {
  Batch<4>(block, e, cs, sn, argumentOffset, xyz);
}

__attribute__((target("avx512f"))) void BatchAvx512(const PositionBlock& block, const double* e, const double* cs,
                                                     const double* sn, const int* argumentOffset,
                                                     double xyz[BatchLanes][3]) {
  Batch<8>(block, e, cs, sn, argumentOffset, xyz);
}

}  // namespace

SeriesBlock::SeriesBlock(PositionBlock block) : block_(std::move(block)) {
  if (!SharesAll(block_)) return;
  const SeriesCoordinate* c = block_.Coordinate;
  const size_t n = c[0].Frequency.size();
  sideBySide_.assign(8 * n, 0.0);
  for (size_t j = 0; j < n; ++j) {
    for (int q = 0; q < 3; ++q) {
      sideBySide_[8 * j + static_cast<size_t>(q)] = c[q].CosAmplitude[j];
      sideBySide_[8 * j + 4 + static_cast<size_t>(q)] = c[q].SinAmplitude[j];
    }
  }
}

size_t SeriesBlock::Bytes() const {
  size_t bytes = sizeof *this + sideBySide_.capacity() * sizeof(double);
  for (const SeriesCoordinate& c : block_.Coordinate)
    bytes += (c.CosAmplitude.capacity() + c.SinAmplitude.capacity() + c.Frequency.capacity()) * sizeof(double);
  return bytes;
}

void SeriesBlock::Evaluate(double t, double xyz[3]) const {
  if (sideBySide_.empty()) {
    EvaluateBlock(block_, t, xyz);
    return;
  }
  double e, f;
  Times(block_, t, e, f);
  const SeriesCoordinate& x = block_.Coordinate[0];
  const int n = static_cast<int>(x.Frequency.size());
  double a[TermCapacity], sn[TermCapacity], cs[TermCapacity];
  for (int j = 0; j < n; ++j) a[j] = x.Frequency[static_cast<size_t>(j)] * f;
  SinCosBulk(a, sn, cs, n);
  double u[9];
  if (static_cast<int>(CurrentVectorUnit()) >= static_cast<int>(VectorUnit::Avx2))
    SideBySideAvx2(block_, sideBySide_.data(), cs, sn, u);
  else
    SideBySideBaseline(block_, sideBySide_.data(), cs, sn, u);
  PolynomialAndGroups(block_, block_.HighestGroup + 1, e, u, xyz);
}

void SeriesBlock::Evaluate(const double t[BatchLanes], double xyz[BatchLanes][3], BatchScratch& scratch) const {
  double e[BatchLanes], f[BatchLanes];
  for (int l = 0; l < BatchLanes; ++l) Times(block_, t[l], e[l], f[l]);
  // The arguments of every term at the eight instants, term after term
  // (once for coordinates that share their frequencies), then their sines
  // and cosines in one pass.
  int offset[3] = {0, 0, 0};
  int total = 0;
  for (int q = 0; q < 3; ++q) {
    if (block_.SinesOf[q] != q) {
      offset[q] = offset[block_.SinesOf[q]];
      continue;
    }
    offset[q] = total;
    total += static_cast<int>(block_.Coordinate[q].Frequency.size());
  }
  const size_t values = static_cast<size_t>(total) * BatchLanes;
  if (scratch.buffer.size() < 3 * values) scratch.buffer.resize(3 * values);
  double* a = scratch.buffer.data();
  double* sn = a + values;
  double* cs = sn + values;
  for (int q = 0; q < 3; ++q) {
    if (block_.SinesOf[q] != q) continue;
    const std::vector<double>& frequency = block_.Coordinate[q].Frequency;
    double* out = a + static_cast<size_t>(offset[q]) * BatchLanes;
    for (size_t j = 0; j < frequency.size(); ++j)
      for (int l = 0; l < BatchLanes; ++l) out[j * BatchLanes + static_cast<size_t>(l)] = frequency[j] * f[l];
  }
  SinCosBulk(a, sn, cs, static_cast<int>(values));
  switch (CurrentVectorUnit()) {
    case VectorUnit::Avx512: BatchAvx512(block_, e, cs, sn, offset, xyz); break;
    case VectorUnit::Avx2: BatchAvx2(block_, e, cs, sn, offset, xyz); break;
    default: BatchBaseline(block_, e, cs, sn, offset, xyz); break;
  }
}

}  // namespace orvane
