// Sines and cosines of many arguments at once, with the processor's vector
// unit where it has one (glibc's vector math routines, chosen at run time),
// otherwise one by one; and which vector unit the series are computed with.
#pragma once

namespace orvane {

// The vector units the computation chooses from at run time, each one
// holding the one before. None: the scalar sines and cosines of the C
// library, the arithmetic of the baseline processor.
enum class VectorUnit : int { None = 0, Sse2 = 1, Avx2 = 2, Avx512 = 3 };

// The best unit of this processor and build: AVX-512 (F and DQ), AVX2, SSE2
// (every x86-64 processor), None elsewhere. The environment variable
// ORVANE_VECTOR_UNIT ("none", "sse2", "avx2", "avx512") caps it at start-up,
// to run the program as on a processor without the larger units.
VectorUnit BestVectorUnit();
// The best unit of this processor and build, whatever the environment says.
VectorUnit ProcessorVectorUnit();
// The unit in use, and the one to use from now on (at most the best one);
// returns the previous unit. The three x86 units give the same numbers,
// bit for bit; None differs from them in the last bits of the sines.
VectorUnit CurrentVectorUnit();
VectorUnit UseVectorUnit(VectorUnit unit);
// "none", "sse2", "avx2", "avx512".
const char* VectorUnitName(VectorUnit unit);

// s[i] = sin(a[i]), c[i] = cos(a[i]) for i < n; a null s or c is not
// computed (each value depends on its own argument alone, whether the other
// is computed or not).
void SinCosBulk(const double* a, double* s, double* c, int n);

// Which routine SinCosBulk uses: "avx512", "avx2", "sse2" or "scalar".
const char* SinCosBulkKind();

// Forces the scalar routine (for comparisons), or gives back the best one;
// returns the previous kind.
const char* UseScalarSinCos(bool scalar);

}  // namespace orvane
