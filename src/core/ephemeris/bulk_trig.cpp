#include "core/ephemeris/bulk_trig.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) && defined(__GLIBC__) && defined(ORVANE_HAVE_LIBMVEC)
#include <immintrin.h>
#define ORVANE_VECTOR_TRIG 1
// glibc's vector math library (libmvec): vector-ABI sine and cosine. The
// AVX-512 routines give the very numbers of the AVX2 ones (the same
// algorithm, the same operations, eight lanes instead of four); the test
// bulk_trig_test compares them over every kind of argument.
extern "C" {
__m128d _ZGVbN2v_sin(__m128d);
__m128d _ZGVbN2v_cos(__m128d);
__attribute__((target("avx2"))) __m256d _ZGVdN4v_sin(__m256d);
__attribute__((target("avx2"))) __m256d _ZGVdN4v_cos(__m256d);
__attribute__((target("avx512f"))) __m512d _ZGVeN8v_sin(__m512d);
__attribute__((target("avx512f"))) __m512d _ZGVeN8v_cos(__m512d);
}
#endif

namespace orvane {
namespace {

void ScalarSinCos(const double* a, double* s, double* c, int n) {
  for (int i = 0; i < n; ++i) {
    if (s) s[i] = std::sin(a[i]);
    if (c) c[i] = std::cos(a[i]);
  }
}

#ifdef ORVANE_VECTOR_TRIG
__attribute__((target("avx512f"))) void Avx512SinCos(const double* a, double* s, double* c, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m512d x = _mm512_loadu_pd(a + i);
    if (s) _mm512_storeu_pd(s + i, _ZGVeN8v_sin(x));
    if (c) _mm512_storeu_pd(c + i, _ZGVeN8v_cos(x));
  }
  if (i < n) {
    // The last arguments in a vector of their own, the lanes after them
    // zero; each lane's result depends on its own argument alone.
    alignas(64) double x[8] = {0, 0, 0, 0, 0, 0, 0, 0}, sv[8], cv[8];
    for (int j = i; j < n; ++j) x[j - i] = a[j];
    const __m512d v = _mm512_load_pd(x);
    if (s) _mm512_store_pd(sv, _ZGVeN8v_sin(v));
    if (c) _mm512_store_pd(cv, _ZGVeN8v_cos(v));
    for (int j = i; j < n; ++j) {
      if (s) s[j] = sv[j - i];
      if (c) c[j] = cv[j - i];
    }
  }
}

__attribute__((target("avx2"))) void Avx2SinCos(const double* a, double* s, double* c, int n) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256d x = _mm256_loadu_pd(a + i);
    if (s) _mm256_storeu_pd(s + i, _ZGVdN4v_sin(x));
    if (c) _mm256_storeu_pd(c + i, _ZGVdN4v_cos(x));
  }
  if (i < n) {
    alignas(32) double x[4] = {0, 0, 0, 0}, sv[4], cv[4];
    for (int j = i; j < n; ++j) x[j - i] = a[j];
    const __m256d v = _mm256_load_pd(x);
    if (s) _mm256_store_pd(sv, _ZGVdN4v_sin(v));
    if (c) _mm256_store_pd(cv, _ZGVdN4v_cos(v));
    for (int j = i; j < n; ++j) {
      if (s) s[j] = sv[j - i];
      if (c) c[j] = cv[j - i];
    }
  }
}

void Sse2SinCos(const double* a, double* s, double* c, int n) {
  int i = 0;
  for (; i + 2 <= n; i += 2) {
    const __m128d x = _mm_loadu_pd(a + i);
    if (s) _mm_storeu_pd(s + i, _ZGVbN2v_sin(x));
    if (c) _mm_storeu_pd(c + i, _ZGVbN2v_cos(x));
  }
  if (i < n) {
    const __m128d x = _mm_set_pd(0.0, a[i]);
    if (s) s[i] = _mm_cvtsd_f64(_ZGVbN2v_sin(x));
    if (c) c[i] = _mm_cvtsd_f64(_ZGVbN2v_cos(x));
  }
}
#endif

// What the processor offers.
VectorUnit ProcessorUnit() {
#ifdef ORVANE_VECTOR_TRIG
  __builtin_cpu_init();
  // AVX-512 F and DQ: the processors (Skylake-SP, Ice Lake, Zen 4 and
  // later) for which glibc picks its AVX-512 routines; F alone (Xeon Phi)
  // would get another variant.
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq")) return VectorUnit::Avx512;
  if (__builtin_cpu_supports("avx2")) return VectorUnit::Avx2;
  return VectorUnit::Sse2;
#else
  return VectorUnit::None;
#endif
}

VectorUnit Capped(VectorUnit unit, VectorUnit cap) { return static_cast<int>(unit) < static_cast<int>(cap) ? unit : cap; }

VectorUnit StartUnit() {
  VectorUnit unit = ProcessorUnit();
  if (const char* limit = std::getenv("ORVANE_VECTOR_UNIT")) {
    for (VectorUnit u : {VectorUnit::None, VectorUnit::Sse2, VectorUnit::Avx2, VectorUnit::Avx512})
      if (std::strcmp(limit, VectorUnitName(u)) == 0) unit = Capped(unit, u);
  }
  return unit;
}

const VectorUnit& Best() {
  static const VectorUnit best = StartUnit();
  return best;
}

std::atomic<int>& Current() {
  static std::atomic<int> current{static_cast<int>(Best())};
  return current;
}

}  // namespace

VectorUnit BestVectorUnit() { return Best(); }

VectorUnit ProcessorVectorUnit() {
  static const VectorUnit unit = ProcessorUnit();
  return unit;
}

VectorUnit CurrentVectorUnit() { return static_cast<VectorUnit>(Current().load(std::memory_order_relaxed)); }

VectorUnit UseVectorUnit(VectorUnit unit) {
  return static_cast<VectorUnit>(Current().exchange(static_cast<int>(Capped(unit, Best()))));
}

const char* VectorUnitName(VectorUnit unit) {
  switch (unit) {
    case VectorUnit::Sse2: return "sse2";
    case VectorUnit::Avx2: return "avx2";
    case VectorUnit::Avx512: return "avx512";
    default: return "none";
  }
}

void SinCosBulk(const double* a, double* s, double* c, int n) {
  switch (CurrentVectorUnit()) {
#ifdef ORVANE_VECTOR_TRIG
    case VectorUnit::Avx512: Avx512SinCos(a, s, c, n); return;
    case VectorUnit::Avx2: Avx2SinCos(a, s, c, n); return;
    case VectorUnit::Sse2: Sse2SinCos(a, s, c, n); return;
#endif
    default: ScalarSinCos(a, s, c, n); return;
  }
}

const char* SinCosBulkKind() {
  const VectorUnit unit = CurrentVectorUnit();
  return unit == VectorUnit::None ? "scalar" : VectorUnitName(unit);
}

const char* UseScalarSinCos(bool scalar) {
  const char* previous = SinCosBulkKind();
  UseVectorUnit(scalar ? VectorUnit::None : BestVectorUnit());
  return previous;
}

}  // namespace orvane
