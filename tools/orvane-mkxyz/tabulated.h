// A vector tabulated at increasing instants, interpolated between them by a
// Lagrange polynomial over the nearest points (8 where the table allows).
#pragma once

#include <vector>

#include "swiss_source.h"

namespace mkxyz {

class Tabulated {
 public:
  Tabulated() = default;
  // Instants must increase strictly.
  Tabulated(std::vector<double> times, std::vector<Vec3> values);
  // A uniform table: values[i] at first + i * step.
  static Tabulated Uniform(double first, double step, std::vector<Vec3> values);

  double First() const { return times_.empty() ? 0.0 : times_.front(); }
  double Last() const { return times_.empty() ? 0.0 : times_.back(); }
  size_t Size() const { return times_.size(); }
  double Time(size_t i) const { return times_[i]; }
  const Vec3& Value(size_t i) const { return values_[i]; }
  bool Covers(double t) const { return !times_.empty() && t >= First() && t <= Last(); }

  // The interpolated vector at t (inside the table; throws outside).
  Vec3 At(double t) const;

 private:
  size_t Locate(double t) const;

  std::vector<double> times_;
  std::vector<Vec3> values_;
  bool uniform_ = false;
  double step_ = 0.0;
};

}  // namespace mkxyz
