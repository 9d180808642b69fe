#include "core/ephemeris/bulk_trig.h"

#include <cmath>

#if defined(__x86_64__) && defined(__GLIBC__) && defined(ORVANE_HAVE_LIBMVEC)
#include <immintrin.h>
#define ORVANE_VECTOR_TRIG 1
// glibc's vector math library (libmvec): vector-ABI sine and cosine.
extern "C" {
__m128d _ZGVbN2v_sin(__m128d);
__m128d _ZGVbN2v_cos(__m128d);
__attribute__((target("avx2"))) __m256d _ZGVdN4v_sin(__m256d);
__attribute__((target("avx2"))) __m256d _ZGVdN4v_cos(__m256d);
}
#endif

namespace orvane {
namespace {

void ScalarSinCos(const double* a, double* s, double* c, int n) {
  for (int i = 0; i < n; ++i) {
    s[i] = std::sin(a[i]);
    c[i] = std::cos(a[i]);
  }
}

#ifdef ORVANE_VECTOR_TRIG
__attribute__((target("avx2"))) void Avx2SinCos(const double* a, double* s, double* c, int n) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m256d x = _mm256_loadu_pd(a + i);
    _mm256_storeu_pd(s + i, _ZGVdN4v_sin(x));
    _mm256_storeu_pd(c + i, _ZGVdN4v_cos(x));
  }
  if (i < n) {
    alignas(32) double x[4] = {0, 0, 0, 0}, sv[4], cv[4];
    for (int j = i; j < n; ++j) x[j - i] = a[j];
    const __m256d v = _mm256_load_pd(x);
    _mm256_store_pd(sv, _ZGVdN4v_sin(v));
    _mm256_store_pd(cv, _ZGVdN4v_cos(v));
    for (int j = i; j < n; ++j) {
      s[j] = sv[j - i];
      c[j] = cv[j - i];
    }
  }
}

void Sse2SinCos(const double* a, double* s, double* c, int n) {
  int i = 0;
  for (; i + 2 <= n; i += 2) {
    const __m128d x = _mm_loadu_pd(a + i);
    _mm_storeu_pd(s + i, _ZGVbN2v_sin(x));
    _mm_storeu_pd(c + i, _ZGVbN2v_cos(x));
  }
  if (i < n) {
    const __m128d x = _mm_set_pd(0.0, a[i]);
    s[i] = _mm_cvtsd_f64(_ZGVbN2v_sin(x));
    c[i] = _mm_cvtsd_f64(_ZGVbN2v_cos(x));
  }
}
#endif

using Routine = void (*)(const double*, double*, double*, int);

struct Choice {
  Routine routine;
  const char* kind;
};

Choice Best() {
#ifdef ORVANE_VECTOR_TRIG
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return {Avx2SinCos, "avx2"};
  return {Sse2SinCos, "sse2"};
#else
  return {ScalarSinCos, "scalar"};
#endif
}

Choice& Current() {
  static Choice choice = Best();
  return choice;
}

}  // namespace

void SinCosBulk(const double* a, double* s, double* c, int n) { Current().routine(a, s, c, n); }

const char* SinCosBulkKind() { return Current().kind; }

const char* UseScalarSinCos(bool scalar) {
  const char* previous = Current().kind;
  Current() = scalar ? Choice{ScalarSinCos, "scalar"} : Best();
  return previous;
}

}  // namespace orvane
