// The visual magnitude of a satellite of Jupiter: its absolute magnitude,
// the distances from the Sun and from the observer, and its phase.
//
// Absolute magnitudes V(1,0) (the magnitude at 1 au from the Sun and from
// the observer, at zero phase): the table of the satellites' physical data
// of the Explanatory Supplement to the Astronomical Almanac (Seidelmann
// 1992, table 15.10), which the Astronomical Almanac's section F repeats.
// Himalia's 8.14 is also the H of D. Tholen's planetary-satellite data
// file for WISE (WSDC D-I151, 2009). The seven others are the Supplement's
// alone: no second published table of measured values could be set beside
// them, and later compilations differ (T. Denk's table of the largest outer
// moons gives Elara 9.4, Pasiphae 10.2, Sinope 11.3, Lysithea 11.3, Carme
// 10.8, Leda 12.7, without its source). Checked against the magnitudes
// measured on the CCD frames of Gomes-Junior et al. (2015, A&A 580, A76):
// the medians of V - R per satellite come out between 0.26 and 0.86, near
// the measured colours (V - R = 0.4, Rettig et al. 2001, Icarus 154, 313);
// Himalia's is the lowest (0.26), the seven others' stand 0.3 to 0.6
// above it, as if their V(1,0) were that much too faint.
// Phase law: the IAU's two-parameter H, G magnitude system (Bowell et al.
// 1989, "Application of photometric models to asteroids", in Asteroids II,
// University of Arizona Press, pp. 524-556), in the form JPL Horizons
// documents for its apparent magnitudes, V = H + 5 log10(delta) +
// 5 log10(r) - 2.5 log10((1 - G) Phi_1 + G Phi_2), with the slope parameter
// G = 0.15 that the Minor Planet Center assumes for small bodies without a
// measured one; V(1,0) is taken as H. Checked against Swiss Ephemeris'
// swe_pheno, which applies the same law to Ceres.
#pragma once

namespace orvane {

// V(1,0) of satellite `moon` (1 to 4, 6 to 13); NaN for another number.
double AbsoluteMagnitude(int moon);

inline constexpr double DefaultSlopeParameter = 0.15;

// The reduced magnitude's phase term of the H, G system, magnitudes (0 at
// zero phase, positive: fainter), for a phase angle in degrees (0 to 180).
double PhaseTerm(double phaseAngleDeg, double slope = DefaultSlopeParameter);

// V = H + 5 log10(r delta) + PhaseTerm: r the distance from the Sun, delta
// from the observer, both in au; phase angle in degrees.
double VisualMagnitude(double absoluteMagnitude, double sunDistance, double observerDistance, double phaseAngleDeg,
                       double slope = DefaultSlopeParameter);

}  // namespace orvane
