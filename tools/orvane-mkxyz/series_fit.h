// Fitting one block of a position file: per coordinate a polynomial in
// normalised time e plus Poisson groups S0(f) + e S1(f) + e^2 S2(f), with
// frequencies found by frequency analysis of the residual (Hann-windowed
// spectrum, strongest peaks, refined frequency) and all amplitudes refitted
// jointly by least squares after every addition.
#pragma once

#include <utility>
#include <vector>

#include "core/ephemeris/position_file.h"
#include "swiss_source.h"

namespace mkxyz {

struct FitSpec {
  double start = 0.0;   // block start (Julian date)
  double length = 0.0;  // block length in days; 0: series in days from start
  int highestGroup = 2;  // K for the frequencies found
  int polyLines = 2;     // n: 0, 1 or 2 lines of polynomial coefficients
  // Fitting grid: grid[i] at gridFirst + i * gridStep (au).
  double gridFirst = 0.0;
  double gridStep = 1.0;
  std::vector<Vec3> grid;
  // Check instants off the fitting grid and the source's values there (au).
  std::vector<double> checkTimes;
  std::vector<Vec3> checkValues;
  int maxTerms = 250;          // per coordinate, over all groups
  double targetAu = 0.0;       // stop when the check maximum is below this
  int peaksPerPass = 1;        // frequencies added per pass
  int patience = 6;            // passes without improvement before giving up
  double minFrequency = -1.0;  // rad/day; below it no peak is taken (default: 1 / span)
  double separation = 1.0;     // least distance between two frequencies, in units of 2 pi / span
  // Frequencies fitted from the start (rad/day, highest group of each).
  std::vector<std::pair<double, int>> initial;
  bool search = true;  // false: only fit the initial frequencies
  int sweepEvery = 1;  // passes between re-refinements of all frequencies (0: never)
  bool trace = false;  // progress on stderr
  int finalSweeps = 3; // re-refinements of the kept set at the end
};

struct FitResult {
  orvane::PositionBlock block;
  double gridMaxAu = 0.0;
  double checkMaxAu = 0.0;
  double checkRmsAu = 0.0;
  int termsPerCoordinate = 0;
  std::vector<std::pair<double, int>> frequencies;
};

FitResult FitSeries(const FitSpec& spec);

// Adds the group-0 terms and the polynomial of `extra` to `block` (same start
// and length): the sum of two series as one.
void AddSeries(orvane::PositionBlock& block, const orvane::PositionBlock& extra);

// Number of terms per coordinate (the largest of the three).
int TermsPerCoordinate(const orvane::PositionBlock& block);

// Normalised time e and time from the middle f, exactly as the evaluator forms them.
void BlockTimes(double start, double length, double t, double& e, double& f);

}  // namespace mkxyz
