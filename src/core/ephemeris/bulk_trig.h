// Sines and cosines of many arguments at once, with the processor's vector
// unit where it has one (glibc's vector math routines, chosen at run time),
// otherwise one by one.
#pragma once

namespace orvane {

// s[i] = sin(a[i]), c[i] = cos(a[i]) for i < n.
void SinCosBulk(const double* a, double* s, double* c, int n);

// Which routine SinCosBulk uses: "avx2", "sse2" or "scalar".
const char* SinCosBulkKind();

// Forces the scalar routine (for comparisons); returns the previous kind.
const char* UseScalarSinCos(bool scalar);

}  // namespace orvane
