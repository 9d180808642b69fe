// Position files: plain-text series in time, one block after another, each
// block holding for X, Y and Z a polynomial in normalised time and up to three
// groups of Poisson terms. A file's text is read once and kept. The places of
// its blocks in the text are found by a scan that reads their structure (the
// headers and the counts of lines) but not their coefficients and terms; a
// block's numbers are parsed when it is first used, and only the few blocks
// in use are kept parsed, so that the memory a file takes is its text and a
// few bytes a block, however many blocks it holds, and an instant late in a
// file costs no more than an early one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ephemeris/regular_file.h"
#include "core/ephemeris/series_block.h"

namespace orvane {

// First and last Julian date (TT) that a file index accepts, bounds included.
struct ValidityRange {
  double first;
  double last;
};
// Indexed 1..4: BARYCENT, EMB, JUPITER, the satellite. Entry 0 is unused.
extern const ValidityRange ValidityInterval[5];

// How far beyond its validity interval each file is still read, in days
// (first: before the first date, last: after the last), so that every
// instant of InstantRange computes in TT and in UT: the Earth's file at the
// instant in TT (TT - UT is -4 s in 1900, +84 s in 2048), Jupiter's and the
// satellite's a light time earlier (51 minutes on 1900-01-01, 54 at most).
// Before the first date, the first block's series are taken beyond its
// start: the satellites' files begin on 1900-01-01, their first block is
// 500 days long, and 0.05 day is a ten-thousandth of it.
extern const ValidityRange ValidityLead[5];

// The instants every interface takes, in the time scale it takes them in:
// 1900-01-01 0h to 2048-10-31 0h (JD 2415020.5 to 2469380.5), the dates of
// the Earth's and the satellites' files. The table program and the windows'
// date dialogs take 01/01/1900 to 01/07/2048, a range inside it.
extern const ValidityRange InstantRange;

// The largest file the reader takes: 64 MB, over a hundred times the largest
// position file (under 0.5 MB). A larger one is refused without being read.
constexpr long long MaxPositionFileBytes = 64LL << 20;
// The longest block span, in days: four times the 2,500,000-day validity
// interval of BARYCENT.XYZ. A longer one (1e308, 2^32) is refused.
constexpr double MaxBlockLength = 1e7;
// In a file of consecutive blocks (2 and 4), block b must start at
// ValidityInterval.first + b * length and have the length of block 0; and in
// any file an instant must lie in the span of the block that evaluates it.
// Starts and spans are compared to within this fraction of the length (a
// millionth: 0.0005 day for 500-day blocks), far below a whole block.
constexpr double BlockPlaceTolerance = 1e-6;

// One open position file with the places of its blocks and the evaluator's
// place. Copies share the file's text, the places of its blocks (found once
// for all the copies) and the blocks parsed before the copy, which never
// change once read. A copy per thread is cheap, and one object is used by
// one thread at a time.
//
// Errors of a block's structure (its headers, its counts, its place in the
// file) are found by the scan and reported for any instant at or after the
// block, as a reading from the file's start would; a coefficient or term that
// is not a number is reported when its block is first used.
class PositionFile {
 public:
  // Opens `path` for file index 1..4, which sets the validity interval and
  // whether the file holds consecutive blocks (2 and 4) or one block (1 and
  // 3). `name` is the name used in messages (the path when empty).
  // Throws IoError; IoError 5 for what is not a regular file (a directory,
  // a FIFO, a device), which is not read; FormatError for a file larger than
  // MaxPositionFileBytes, which is not read either.
  void Open(const std::string& path, int fileIndex, const std::string& name = {});
  // Opens a file whose whole text is already in memory (FormatError when it
  // is larger than MaxPositionFileBytes).
  void OpenText(std::string text, int fileIndex, const std::string& name);
  // Closes the file and forgets its blocks. Throws IoError 103 when not open.
  void Close();
  bool IsOpen() const { return open_; }

  // The file's vector at t (Julian date, TT) in au. `fresh` is the file's
  // freshly-opened flag: when set, block 0 is loaded first and the flag is
  // cleared. Throws ValidityError (naming the file and t) outside the
  // validity interval (nothing is read or changed then), IoError (with the
  // block and the line in its detail), FormatError (a block out of its
  // place, over the limits, or not covering t).
  void Evaluate(double t, double xyz[3], bool& fresh);
  // The vectors at BatchLanes instants: xyz[l] is, bit for bit, what
  // Evaluate(t[l]) gives. The instants are checked in their order, and the
  // first one that Evaluate would refuse is refused with its error; nothing
  // is written then. Instants in one or two blocks are evaluated together.
  void Evaluate(const double t[BatchLanes], double xyz[BatchLanes][3], bool& fresh);
  // The block Evaluate would use at t, found and checked as Evaluate does
  // (with the same exceptions), for an evaluator of its own. The reference
  // holds until the file moves to another block.
  const PositionBlock& BlockFor(double t, bool& fresh);

  // Number of the block in memory.
  int CurrentBlockIndex() const { return current_; }
  // Blocks whose places the scan has found since the file was opened: the
  // blocks 0 to BlocksFound() - 1.
  size_t BlocksFound() const;
  // Blocks this object parsed since the file was opened (a copy starts from
  // its original's count).
  size_t BlocksParsed() const { return parsed_; }
  const PositionBlock* CurrentBlock() const { return loaded_ ? &block_->Block() : nullptr; }
  const std::string& Name() const { return name_; }
  int FileIndex() const { return index_; }

 private:
  struct Shared;
  // Opens the file of `text`.
  void Adopt(FileText text, int fileIndex, const std::string& name);
  // Parsed blocks kept by one object besides the one in memory.
  static constexpr int kKept = 4;
  struct Kept {
    int number = -1;
    std::shared_ptr<const SeriesBlock> block;
  };

  // Block b, parsed (from the blocks kept, or from the text).
  std::shared_ptr<const SeriesBlock> BlockAt(int b);
  // The number of the block of t in a file of consecutive blocks.
  int BlockNumber(double t) const;
  // Block b (with a span: a length above 0) covers t.
  void CheckSpan(const SeriesBlock& block, int b, double t) const;
  // Refuses t outside the file's validity interval, or a file not open.
  void CheckInstant(double t) const;
  void MakeCurrent(int b, std::shared_ptr<const SeriesBlock> block);

  bool open_ = false;
  int index_ = 0;
  std::string name_;
  std::shared_ptr<Shared> shared_;
  std::array<Kept, kKept> kept_;  // most recently used first
  std::shared_ptr<const SeriesBlock> block_;  // the block in memory
  int current_ = 0;
  bool loaded_ = false;  // a block is in memory
  size_t parsed_ = 0;
  BatchScratch scratch_;
};

}  // namespace orvane
