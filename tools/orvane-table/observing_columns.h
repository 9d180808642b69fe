// orvane-table --csv --observing: the observing quantities of each
// topocentric instant as twelve more CSV columns, computed from the
// instant's place with the Sun's and the Moon's position files (SUN.XYZ,
// MOON.XYZ), on the thread that writes the rows.
#pragma once

#include <cstddef>
#include <string>

#include "core/ephemeris/ephemeris.h"
#include "core/ephemeris/uncertainty.h"
#include "core/observing/observing.h"
#include "core/table/ephemeris_table.h"

namespace orvane::table {

// The columns' header, each name after a comma.
inline constexpr const char* ObservingHeader =
    ",altitude_deg,azimuth_deg,apparent_altitude_deg,airmass,hour_angle_hours,sun_altitude_deg,"
    "moon_altitude_deg,moon_separation_deg,moon_illumination,phase_angle_deg,solar_elongation_deg,v_magnitude";

class ObservingColumns {
 public:
  // Opens SUN.XYZ and MOON.XYZ where `ephemeris` finds its files (IoError
  // naming the one missing); the plan must be topocentric.
  ObservingColumns(Ephemeris& ephemeris, const TablePlan& plan, const Weather& weather = {});
  // The whole CSV rows of `count` instants in order, appended to `text`:
  // each the table's columns (AppendCsvColumns), ",altitude,...,magnitude"
  // (each as printf's %.17g writes it, the airmass empty below the
  // horizon), the uncertainty's from `uncertainty` when given
  // (AppendUncertaintyColumns) and CR LF. The frames of eight instants that
  // kept their orientation are computed together, each the frame of its
  // instant alone, bit for bit. Throws what the first instant that fails
  // throws, the rows before it appended.
  void AppendRows(const TableInstant* instants, size_t count, const UncertaintyFile* uncertainty,
                  std::string& text);

 private:
  // The frame of one instant, as its place was computed.
  ObserverFrame FrameOf(const TableInstant& instant);
  void AppendColumns(const TableInstant& instant, const ObserverFrame& frame, std::string& text);
  void AppendRow(const TableInstant& instant, const ObserverFrame& frame, const UncertaintyFile* uncertainty,
                 std::string& text);

  SunMoonFiles sunMoon_;
  Observing observing_;
  TablePlan plan_;
  Weather weather_;
};

}  // namespace orvane::table
