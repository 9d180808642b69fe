#include "core/table/parallel_table.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace orvane {

ParallelTable::ParallelTable(const Ephemeris& ephemeris, const TablePlan& plan, int jobs, long chunkSize,
                             Formatter format)
    : plan_(plan),
      chunkSize_(chunkSize > 0 ? chunkSize : 1),
      format_(std::move(format)),
      end_(std::numeric_limits<long>::max()) {
  if (jobs < 1) jobs = 1;
  // Two chunks a thread in flight: one being computed, one waiting.
  ring_.resize(static_cast<size_t>(2 * jobs + 1));
  // The blocks of the table's span read once here rather than once a
  // thread: the copies share them (instants at both ends read every block
  // between, the files being read forward). What those instants throw, the
  // threads computing them throw again in their place.
  Ephemeris shared = ephemeris;
  const long count = plan_.Count();
  for (long n : {0L, count - 1}) {
    if (count == 0) break;
    try {
      ComputeInstant(shared, plan_, plan_.InstantAt(n));
    } catch (...) {
    }
  }
  threads_.reserve(static_cast<size_t>(jobs));
  for (int j = 0; j < jobs; ++j) threads_.emplace_back(&ParallelTable::Work, this, shared);
}

ParallelTable::~ParallelTable() {
  Cancel();
  for (std::thread& t : threads_) t.join();
}

void ParallelTable::Cancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  cancelled_ = true;
  room_.notify_all();
  ready_.notify_all();
}

void ParallelTable::Work(Ephemeris ephemeris) {
  const long ring = static_cast<long>(ring_.size());
  for (;;) {
    long k;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      room_.wait(lock, [&] { return cancelled_ || claimed_ > end_ || claimed_ < consumed_ + ring; });
      if (cancelled_ || claimed_ > end_) return;
      k = claimed_++;
    }
    Chunk chunk;
    chunk.first = k * chunkSize_;
    // The chunk's instants computed InstantsTogether at a time; those
    // computed before an error are the chunk's.
    try {
      std::vector<TableInstant> instants;
      const long end = chunk.first + chunkSize_;
      for (long n = chunk.first; n < end && plan_.HasInstant(n); n += InstantsTogether) {
        instants.clear();
        std::exception_ptr failed;
        try {
          ComputeInstants(ephemeris, plan_, n, std::min(InstantsTogether, end - n), instants);
        } catch (...) {
          failed = std::current_exception();
        }
        for (const TableInstant& instant : instants) {
          if (format_)
            format_(instant, chunk.text);
          else
            chunk.instants.push_back(instant);
          ++chunk.count;
        }
        if (failed) std::rethrow_exception(failed);
      }
    } catch (...) {
      chunk.error = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (chunk.error || chunk.count < chunkSize_) end_ = std::min(end_, k);
    Slot& slot = ring_[static_cast<size_t>(k % ring)];
    slot.id = k;
    slot.chunk = std::move(chunk);
    ready_.notify_all();
  }
}

bool ParallelTable::Next(Chunk& chunk) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (finished_) return false;
  Slot& slot = ring_[static_cast<size_t>(consumed_ % static_cast<long>(ring_.size()))];
  ready_.wait(lock, [&] { return cancelled_ || slot.id == consumed_; });
  if (cancelled_) {
    finished_ = true;
    return false;
  }
  chunk = std::move(slot.chunk);
  slot.id = -1;
  if (chunk.error || chunk.count < chunkSize_) {
    finished_ = true;
    cancelled_ = true;  // nothing after this chunk is needed
  }
  ++consumed_;
  room_.notify_all();
  return chunk.count > 0 || chunk.error;
}

void WriteInstantsParallel(Ephemeris& ephemeris, const TablePlan& plan, int jobs, EphemerisSink& sink) {
  if (jobs <= 1 || plan.Count() <= 1) {
    WriteInstants(ephemeris, plan, sink);
    return;
  }
  ParallelTable table(ephemeris, plan, jobs);
  ParallelTable::Chunk chunk;
  while (table.Next(chunk)) {
    sink.AppendInstants(chunk.instants.data(), chunk.instants.size());
    if (chunk.error) std::rethrow_exception(chunk.error);
  }
}

}  // namespace orvane
