// A table's instants computed on several threads, each over its own copy of
// an ephemeris, and handed back in their order, a chunk at a time, with a
// bounded number of chunks in flight: memory stays the same however long the
// table. The instants are the very numbers a single thread computes (no
// computation depends on what was computed before it), so the table is too.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/ephemeris/ephemeris.h"
#include "core/table/ephemeris_table.h"

namespace orvane {

class ParallelTable {
 public:
  struct Chunk {
    long first = 0;                      // number of the chunk's first instant
    long count = 0;                      // instants in the chunk
    std::vector<TableInstant> instants;  // the instants, when there is no formatter
    std::string text;                    // their text, when there is one
    std::exception_ptr error;            // what stopped the table right after them
  };
  // Lays out one instant, appending to `text`; called on the worker
  // threads, several at once.
  using Formatter = std::function<void(const TableInstant& instant, std::string& text)>;

  // Starts `jobs` threads (at least 1) computing the table's instants in
  // chunks of `chunkSize`, each thread over a copy of `ephemeris`.
  ParallelTable(const Ephemeris& ephemeris, const TablePlan& plan, int jobs, long chunkSize = 1024,
                Formatter format = {});
  // Cancels what is left and waits for the threads.
  ~ParallelTable();
  ParallelTable(const ParallelTable&) = delete;
  ParallelTable& operator=(const ParallelTable&) = delete;

  // The next chunk in order; false once the table is complete, after a
  // chunk with an error, or after Cancel.
  bool Next(Chunk& chunk);
  // Stops the threads after the chunks they are computing; may be called
  // from any thread.
  void Cancel();

 private:
  struct Slot {
    long id = -1;
    Chunk chunk;
  };
  void Work(Ephemeris ephemeris);

  const TablePlan plan_;
  const long chunkSize_;
  const Formatter format_;
  std::mutex mutex_;
  std::condition_variable ready_;  // a chunk is done
  std::condition_variable room_;   // a chunk was taken
  std::vector<Slot> ring_;
  long claimed_ = 0;   // chunks handed to threads
  long consumed_ = 0;  // chunks handed back by Next
  long end_;           // no chunk after this one is needed (the last, or one with an error)
  bool finished_ = false;
  bool cancelled_ = false;
  std::vector<std::thread> threads_;
};

// Every instant of the table to the sink in order, computed on `jobs`
// threads; with jobs 1, on this thread over `ephemeris` itself. Throws what
// the computation throws after the instants before it.
void WriteInstantsParallel(Ephemeris& ephemeris, const TablePlan& plan, int jobs, EphemerisSink& sink);

}  // namespace orvane
