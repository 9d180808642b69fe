// The Observations window on 10,000 observations: the O−C alone (reading
// and computing, as orvane-oc does), and the whole window opened until it
// shows them (the computation on its worker, the table's model, the
// summary, the plot drawn once).
//
// The observations are the shipped catalogue's Himalia lines, repeated to
// 10,000, over the position files of ORVANE_DATA (default: the shipped data/
// of the source tree), offscreen.
//   observations_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdlib>
#include <string>

#include "document/observations_form.h"
#include "document/observations_set.h"

namespace {

using namespace orvane;

constexpr int kObservations = 10000;

std::string DataDirectory() {
  if (const char* d = std::getenv("ORVANE_DATA")) return d;
  return ORVANE_SOURCE_DIR "/data";
}

// Himalia.dat of 10,000 lines in a temporary folder (the satellite known
// from the name, as a catalogue file's).
QString TenThousand(QTemporaryDir& dir) {
  QFile source(QStringLiteral(ORVANE_SOURCE_DIR "/data/sources/observations/Himalia.dat"));
  if (!source.open(QIODevice::ReadOnly)) return {};
  const QList<QByteArray> lines = source.readAll().split('\n');
  QByteArray out;
  int n = 0;
  for (int round = 0; n < kObservations; ++round)
    for (const QByteArray& line : lines)
      if (!line.trimmed().isEmpty() && n < kObservations) {
        out += line + '\n';
        ++n;
      }
  const QString path = dir.filePath(QStringLiteral("Himalia.dat"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size()) return {};
  return path;
}

void BM_ComputeOc(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string path = TenThousand(dir).toStdString();
  for (auto _ : state) {
    const ObservationSet set = LoadObservationSet(path, DataDirectory());
    if (set.records.size() != kObservations) state.SkipWithError(("not all read: " + set.failure).c_str());
    benchmark::DoNotOptimize(set.records.data());
  }
  state.counters["observations"] = kObservations;
}
BENCHMARK(BM_ComputeOc)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenWindow(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = TenThousand(dir);
  for (auto _ : state) {
    auto* form = new TObservationsForm(path, DataDirectory());
    form->show();
    QEventLoop loop;
    QObject::connect(form, &TObservationsForm::Loaded, &loop, &QEventLoop::quit);
    if (!form->IsLoaded()) loop.exec();
    // The table and the plot drawn once with what they show.
    form->repaint();
    if (form->Model->rowCount() != kObservations) state.SkipWithError("not all rows");
    state.PauseTiming();
    delete form;
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["observations"] = kObservations;
}
BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
