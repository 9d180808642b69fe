// A sink that keeps what a run writes: its lines, and its instants before
// they are laid out.
#pragma once

#include <string>
#include <vector>

#include "core/table/ephemeris_table.h"

namespace orvane::testing {

class Collect : public EphemerisSink {
 public:
  void AppendLine(const std::string& line) override { lines.push_back(line); }
  void AppendInstant(const TableInstant& instant) override {
    instants.push_back(instant);
    EphemerisSink::AppendInstant(instant);
  }
  std::vector<std::string> lines;
  std::vector<TableInstant> instants;
};

}  // namespace orvane::testing
