#include "csv_columns.h"

#include "core/datetime/numbers.h"

namespace orvane::table {

void AppendCsvColumns(const TableInstant& r, std::string& text) {
  // The numbers as printf's %.17g writes them.
  char row[64 + 9 * (G17TextRoom + 1)];
  char* at = row;
  auto put = [&](double v) {
    *at++ = ',';
    at = WriteG17Text(at, v);
  };
  const std::string date = DateToText(r.Date), time = TimeToText(r.Time);
  text.append(date).append(1, ',').append(time);
  for (double v : {r.RunJD, r.ra, r.dec, r.jovicentricDistance, r.distance}) put(v);
  if (r.hasRelative)
    for (double v : {r.relative.xi, r.relative.eta, r.relative.separation, r.relative.positionAngle}) put(v);
  text.append(row, static_cast<size_t>(at - row));
}

}  // namespace orvane::table
