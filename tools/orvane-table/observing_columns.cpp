#include "observing_columns.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/datetime/numbers.h"
#include "core/ephemeris/time_scales.h"
#include "csv_columns.h"
#include "csv_rows.h"

namespace orvane::table {

ObservingColumns::ObservingColumns(Ephemeris& ephemeris, const TablePlan& plan, const Weather& weather)
    : sunMoon_(ephemeris), observing_(ephemeris, sunMoon_), plan_(plan), weather_(weather) {}

ObserverFrame ObservingColumns::FrameOf(const TableInstant& r) {
  // The frame from the orientation the place was computed with, when the
  // table kept it; else at the instant's TT as the table computed its place.
  if (r.hasOrientation) return observing_.Frame(r.orientation, plan_.Site);
  const double tt = plan_.UniversalTime ? r.RunJD + DeltaT(r.RunJD) : r.RunJD;
  return observing_.Frame(tt, plan_.Site);
}

void ObservingColumns::AppendColumns(const TableInstant& r, const ObserverFrame& f, std::string& text) {
  Place place;
  place.ra = r.ra;
  place.dec = r.dec;
  place.jovicentricDistance = r.jovicentricDistance;
  place.distance = r.distance;
  const ObservingQuantities q = observing_.Quantities(f, observing_.SunMoon(f, SkyParts::Altitude), plan_.Moon, place, weather_);
  // Each number as printf's %.17g writes it (the other columns' format),
  // NaN as nothing.
  char row[12 * (G17TextRoom + 1)];
  char* at = row;
  auto put = [&](double v) {
    *at++ = ',';
    if (!std::isnan(v)) at = WriteG17Text(at, v);
  };
  put(q.altitude);
  const char* altitude = row + 1;
  const size_t altitudeLength = static_cast<size_t>(at - altitude);
  put(q.azimuth);
  // Unrefracted (below the horizon's reach), the apparent altitude is the
  // altitude itself: the same bits, the same text.
  if (std::memcmp(&q.apparentAltitude, &q.altitude, sizeof(double)) == 0) {
    *at++ = ',';
    std::memcpy(at, altitude, altitudeLength);
    at += altitudeLength;
  } else {
    put(q.apparentAltitude);
  }
  for (double v : {q.airmass, q.hourAngle, q.sunAltitude, q.moonAltitude, q.moonSeparation, q.moonIllumination,
                   q.phaseAngle, q.solarElongation, q.vMagnitude})
    put(v);
  text.append(row, static_cast<size_t>(at - row));
}

void ObservingColumns::AppendRow(const TableInstant& r, const ObserverFrame& f, const UncertaintyFile* uncertainty,
                                 std::string& text) {
  AppendCsvColumns(r, text);
  AppendColumns(r, f, text);
  if (uncertainty) {
    char columns[UncertaintyColumnsSize];
    text.append(columns, static_cast<size_t>(
                             AppendUncertaintyColumns(*uncertainty, plan_.UniversalTime, r.RunJD, columns) - columns));
  }
  text += "\r\n";
}

void ObservingColumns::AppendRows(const TableInstant* instants, size_t count, const UncertaintyFile* uncertainty,
                                  std::string& text) {
  size_t k = 0;
  while (k < count) {
    // Eight instants, the last repeated in the lanes after a short end (a
    // lane's numbers depend on its instant alone).
    const size_t lanes = std::min(count - k, static_cast<size_t>(BatchLanes));
    bool together = true;
    for (size_t l = 0; l < lanes && together; ++l) together = instants[k + l].hasOrientation;
    if (together) {
      const SiteOrientation* orientations[BatchLanes];
      for (size_t l = 0; l < BatchLanes; ++l) orientations[l] = &instants[k + std::min(l, lanes - 1)].orientation;
      ObserverFrame frames[BatchLanes];
      try {
        observing_.Frames(orientations, plan_.Site, frames);
      } catch (...) {
        together = false;  // one by one below, to the first that fails
      }
      if (together) {
        for (size_t l = 0; l < lanes; ++l) AppendRow(instants[k + l], frames[l], uncertainty, text);
        k += lanes;
        continue;
      }
    }
    for (size_t l = 0; l < lanes; ++l, ++k) AppendRow(instants[k], FrameOf(instants[k]), uncertainty, text);
  }
}

}  // namespace orvane::table
