#include "tabulated.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace mkxyz {

namespace {
constexpr size_t kPoints = 8;
}

Tabulated::Tabulated(std::vector<double> times, std::vector<Vec3> values)
    : times_(std::move(times)), values_(std::move(values)) {
  if (times_.size() != values_.size()) throw SourceError("table: instants and values differ in number");
  for (size_t i = 1; i < times_.size(); ++i)
    if (!(times_[i] > times_[i - 1])) throw SourceError("table: instants do not increase at row " + std::to_string(i + 1));
}

Tabulated Tabulated::Uniform(double first, double step, std::vector<Vec3> values) {
  std::vector<double> times(values.size());
  for (size_t i = 0; i < values.size(); ++i) times[i] = first + static_cast<double>(i) * step;
  Tabulated t(std::move(times), std::move(values));
  t.uniform_ = true;
  t.step_ = step;
  return t;
}

size_t Tabulated::Locate(double t) const {
  if (uniform_) {
    const double q = std::floor((t - times_.front()) / step_);
    return static_cast<size_t>(std::clamp(q, 0.0, static_cast<double>(times_.size() - 1)));
  }
  const auto it = std::upper_bound(times_.begin(), times_.end(), t);
  return it == times_.begin() ? 0 : static_cast<size_t>(it - times_.begin()) - 1;
}

Vec3 Tabulated::At(double t) const {
  if (!Covers(t)) throw SourceError("table: instant " + std::to_string(t) + " outside the table");
  const size_t n = std::min(kPoints, times_.size());
  const size_t i = Locate(t);
  if (times_[i] == t) return values_[i];
  // Centre the n points on the interval [i, i+1].
  long lo = static_cast<long>(i) - static_cast<long>(n / 2) + 1;
  lo = std::clamp(lo, 0L, static_cast<long>(times_.size() - n));
  Vec3 r{0, 0, 0};
  for (size_t a = 0; a < n; ++a) {
    const size_t ia = static_cast<size_t>(lo) + a;
    double w = 1.0;
    for (size_t b = 0; b < n; ++b) {
      if (b == a) continue;
      const size_t ib = static_cast<size_t>(lo) + b;
      w *= (t - times_[ib]) / (times_[ia] - times_[ib]);
    }
    for (int q = 0; q < 3; ++q) r[q] += w * values_[ia][q];
  }
  return r;
}

}  // namespace mkxyz
