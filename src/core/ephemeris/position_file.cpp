#include "core/ephemeris/position_file.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <string_view>

#include "core/datetime/numbers.h"
#include "core/ephemeris/bulk_trig.h"
#include "core/ephemeris/regular_file.h"
#include "core/errors.h"

namespace orvane {

const ValidityRange ValidityInterval[5] = {
    {0.0, 0.0},
    {0.0, 2500000.0},
    {2415020.5, 2469380.5},
    {2415020.5, 2469420.5},
    {2415020.5, 2469380.5},
};

const ValidityRange ValidityLead[5] = {
    {0.0, 0.0}, {0.0, 0.0}, {0.002, 0.002}, {0.05, 0.002}, {0.05, 0.002},
};

const ValidityRange InstantRange = {2415020.5, 2469380.5};

namespace {

constexpr double kUnit = 1e-10;  // amplitudes and coefficients are stored in 1e-10 au
constexpr char kEndOfFile = 26;  // Ctrl-Z
const char* const kAxis[3] = {"X", "Y", "Z"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The line feed that ends the line beginning at `p` when at least `count`
// tokens (runs of characters above 32) stand on the line before it;
// otherwise, or when the text ends at `stop` first, null. Reads nothing at
// or after `stop`.
inline int Bits16(unsigned x) {
  x = x - ((x >> 1) & 0x5555u);
  x = (x & 0x3333u) + ((x >> 2) & 0x3333u);
  x = (x + (x >> 4)) & 0x0F0Fu;
  return static_cast<int>((x + (x >> 8)) & 0x1Fu);
}

inline const char* LineFeedAfterTokens(const char* p, const char* stop, int count) {
  int found = 0;
  bool inToken = false;
#if defined(__SSE2__)
  // Sixteen characters at a time: the masks of those above 32 and of line
  // feeds; a token starts where the one before is not part of a token.
  const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
  const __m128i blank = _mm_set1_epi8(static_cast<char>(32 ^ 0x80));
  const __m128i lf = _mm_set1_epi8('\n');
  unsigned carry = 0;
  while (stop - p >= 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const unsigned token = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(_mm_xor_si128(x, flip), blank)));
    const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, lf)));
    unsigned starts = token & ~((token << 1) | carry);
    if (ends) starts &= (ends & (0u - ends)) - 1;  // before the first line feed
    found += Bits16(starts);
    if (ends) return found >= count ? p + __builtin_ctz(ends) : nullptr;
    carry = token >> 15;
    p += 16;
  }
  inToken = carry != 0;
#endif
  for (; p < stop; ++p) {
    if (*p == '\n') return found >= count ? p : nullptr;
    const bool isBlank = static_cast<unsigned char>(*p) <= 32;
    if (!isBlank && !inToken) ++found;
    inToken = !isBlank;
  }
  return nullptr;
}

// A number the reader could not read: the run-time library's error number,
// where in the text it happened and the token found there.
struct ReadFailure {
  int code;
  size_t pos;
  std::string_view token;
};

// Sequential reading of numbers and lines from the text of a file, as the
// run-time library reads a text file: blanks and line ends before a number
// are skipped, Ctrl-Z ends the file, the rest of a line can be skipped.
class TextCursor {
 public:
  // `end` is where the text ends for the reader: its first Ctrl-Z or its size.
  TextCursor(std::string_view text, size_t pos, size_t end) : text_(text), pos_(pos), end_(end) {
    if (pos_ > end_) pos_ = end_;
  }
  size_t pos() const { return pos_; }
  bool AtEnd() const { return pos_ >= end_; }

  void SkipLine() {
    const void* nl = std::memchr(text_.data() + pos_, '\n', end_ - pos_);
    pos_ = nl ? static_cast<size_t>(static_cast<const char*>(nl) - text_.data()) + 1 : end_;
  }

  // Moves past `count` tokens and the rest of the line of the last one, as
  // `count` ReadReal and a SkipLine do, without reading the numbers: a
  // token that is not a number goes unnoticed.
  void SkipTokensAndLine(int count) {
    const char* const base = text_.data();
    // The usual line: all the tokens on it, before its end.
    if (const char* lf = LineFeedAfterTokens(base + pos_, base + end_, count)) {
      pos_ = static_cast<size_t>(lf - base) + 1;
      return;
    }
    for (int i = 0; i < count; ++i) NextToken();
    SkipLine();
  }

  double ReadReal() {
    const size_t begin = TokenStart();
    const std::string_view token = NextToken();
    double value = 0.0;
    if (!ParseDecimal(token, value)) throw ReadFailure{IoInvalidNumeric, begin, token};
    return value;
  }

  // A real standing as `same` stood, character for character, is `known`;
  // another is read as ReadReal reads it. `token` is what stood there.
  double ReadRealLike(std::string_view same, double known, std::string_view& token) {
    const size_t begin = TokenStart();
    token = NextToken();
    if (token == same) return known;
    double value = 0.0;
    if (!ParseDecimal(token, value)) throw ReadFailure{IoInvalidNumeric, begin, token};
    return value;
  }

  long ReadInteger() {
    const size_t begin = TokenStart();
    const std::string_view whole = NextToken();
    std::string_view token = whole;
    bool negative = false;
    if (token[0] == '+' || token[0] == '-') {
      negative = token[0] == '-';
      token.remove_prefix(1);
    }
    if (token.empty() || token.size() > 9) throw ReadFailure{IoInvalidNumeric, begin, whole};
    long value = 0;
    for (char c : token) {
      if (!IsDigit(c)) throw ReadFailure{IoInvalidNumeric, begin, whole};
      value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
  }

 private:
  size_t TokenStart() {
    while (pos_ < end_ && static_cast<unsigned char>(text_[pos_]) <= 32) ++pos_;
    return pos_;
  }
  std::string_view NextToken() {
    TokenStart();
    if (pos_ >= end_) throw ReadFailure{IoReadBeyondEnd, end_, {}};
    const size_t begin = pos_;
    while (pos_ < end_ && static_cast<unsigned char>(text_[pos_]) > 32) ++pos_;
    return text_.substr(begin, pos_ - begin);
  }

  const std::string_view text_;
  size_t pos_;
  size_t end_;
};

// A number of days or a Julian date for a message.
std::string Days(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.12g", v);
  return text;
}

FormatError TooLarge(const std::string& name, long long bytes) {
  return FormatError(name + ": " + std::to_string(bytes) + " bytes or more, larger than the " +
                     std::to_string(MaxPositionFileBytes >> 20) + " MB a position file may have");
}

bool Consecutive(int fileIndex) { return fileIndex == 2 || fileIndex == 4; }

}  // namespace

void PositionFile::Open(const std::string& path, int fileIndex, const std::string& name) {
  if (open_) Close();
  const std::string& shown = name.empty() ? path : name;
  Adopt(ReadRegularFileText(path, MaxPositionFileBytes, shown, "a position file"), fileIndex, shown);
}


// What the copies of one opened file share: its text, and the places of its
// blocks as the scan finds them, block after block from the first.
struct PositionFile::Shared {
  Shared(FileText content, int fileIndex, std::string fileName)
      : text(std::move(content)), name(std::move(fileName)), index(fileIndex) {
    const void* eof = std::memchr(text.data(), kEndOfFile, text.size());
    end = eof ? static_cast<size_t>(static_cast<const char*>(eof) - text.data()) : text.size();
  }

  // Line number (from 1) of a position in the text.
  long LineAt(size_t pos) const;
  // Reads block `blockNumber` from `pos`, which it moves past the block.
  // With Values every number into `block`; without, the structure alone
  // (the headers, the counts, and so where the block ends), its
  // coefficients and terms skipped unread. Both refuse, with the same
  // messages, a block over the limits, sections that disagree, and a
  // header or a count that is not a number; only Values reads the
  // coefficients and terms.
  template <bool Values>
  void ReadBlock(size_t& pos, int blockNumber, PositionBlock& block) const;
  // Block b of a file of consecutive blocks where it must be: `length` is
  // block 0's.
  void CheckPlace(const PositionBlock& block, int b, double length) const;
  // Where block b begins, the places of the blocks before it found first.
  // Throws the error of the first block whose structure or place is wrong,
  // when it is block b or one before it.
  size_t Locate(int b);

  const FileText text;
  size_t end = 0;  // where the text ends for the reader (its first Ctrl-Z)
  const std::string name;
  const int index;

  std::mutex mutex;  // guards what follows
  std::vector<uint32_t> starts;  // block k begins at starts[k]
  size_t next = 0;               // where the scan goes on
  double firstLength = 0.0;      // block 0's length
  int refusedAt = -1;            // the first block the scan refused, and why
  std::exception_ptr refusal;
};

long PositionFile::Shared::LineAt(size_t pos) const {
  if (pos > text.size()) pos = text.size();
  long line = 1;
  const char* p = text.data();
  const char* const stop = text.data() + pos;
  while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(stop - p)))) != nullptr) {
    ++line;
    ++p;
  }
  return line;
}

template <bool Values>
void PositionFile::Shared::ReadBlock(size_t& pos, int blockNumber, PositionBlock& block) const {
  auto refuse = [&](int q, const std::string& what) {
    throw FormatError(name + ", block " + std::to_string(blockNumber) + ", coordinate " + kAxis[q] + ": " + what);
  };
  // A number that cannot be read: the run-time library's error, with the
  // block, the line and what stood there.
  auto failed = [&](const ReadFailure& f) {
    std::string detail = "block " + std::to_string(blockNumber) + ", line " + std::to_string(LineAt(f.pos));
    if (f.code == IoInvalidNumeric) {
      detail += ": " + QuotedForMessage(f.token, 40) + " is not a number";
    } else {
      detail += ": the file ends there";
      if (end < text.size())
        detail += " (its text ends at the Ctrl-Z, byte 26, on line " + std::to_string(LineAt(end)) + ")";
      if (std::memchr(text.data(), '\n', end) == nullptr && std::memchr(text.data(), '\r', end) != nullptr)
        detail += "; its lines end in a carriage return (CR) alone, without a line feed (LF), so the "
                  "whole file reads as one line";
    }
    return IoError(f.code, name, detail);
  };
  TextCursor in(text.view(), pos, end);
  if (in.AtEnd()) throw failed(ReadFailure{IoReadBeyondEnd, end, {}});
  // The texts of X's start and length: a section repeating them has their
  // values, unread.
  std::string_view startText, lengthText;
  try {
    for (int q = 0; q < 3; ++q) {
      SeriesCoordinate& c = block.Coordinate[q];
      in.SkipLine();  // the label
      std::string_view startToken, lengthToken;
      const double start = in.ReadRealLike(startText, block.Start, startToken);
      const double length = in.ReadRealLike(lengthText, block.Length, lengthToken);
      if (q == 0) {
        startText = startToken;
        lengthText = lengthToken;
      }
      const long k = in.ReadInteger();
      in.SkipLine();
      if (k < 0 || k > MaxGroup)
        refuse(q, "highest power group " + std::to_string(k) + " is outside 0 to " + std::to_string(MaxGroup));
      if (!(length >= 0) || length > MaxBlockLength)
        refuse(q, "block length " + Days(length) + " is outside 0 to " + Days(MaxBlockLength) + " days");
      if (q > 0 && (start != block.Start || length != block.Length || k != block.HighestGroup))
        refuse(q, "start, length and highest group differ from those of coordinate X");
      block.Start = start;
      block.Length = length;
      block.HighestGroup = static_cast<int16_t>(k);
      const long n = in.ReadInteger();
      in.SkipLine();
      if (n < 0 || 2 * n - 1 > MaxDegree)
        refuse(q, std::to_string(n) + " lines of coefficients: the polynomial degree may not exceed " +
                      std::to_string(MaxDegree));
      c.Degree = static_cast<int16_t>(2 * n - 1);
      for (long j = 0; j < n; ++j) {
        if constexpr (Values) {
          c.Coefficients[2 * j] = in.ReadReal() * kUnit;
          c.Coefficients[2 * j + 1] = in.ReadReal() * kUnit;
          in.SkipLine();
        } else {
          in.SkipTokensAndLine(2);
        }
      }
      long s = 0;
      for (long g = 0; g <= k; ++g) {
        const long m = in.ReadInteger();
        in.SkipLine();
        if (m < 0) refuse(q, "negative term count " + std::to_string(m) + " in group " + std::to_string(g));
        if (s + m > TermCapacity)
          refuse(q, std::to_string(s + m) + " terms: a coordinate may hold at most " + std::to_string(TermCapacity));
        c.TermCount[g] = static_cast<int16_t>(m);
        if constexpr (Values) {
          c.CosAmplitude.reserve(static_cast<size_t>(s + m));
          c.SinAmplitude.reserve(static_cast<size_t>(s + m));
          c.Frequency.reserve(static_cast<size_t>(s + m));
          for (long j = 0; j < m; ++j) {
            const double first = in.ReadReal() * kUnit;
            const double second = in.ReadReal() * kUnit;
            const double frequency = in.ReadReal();
            in.SkipLine();
            // Even groups give (cosine, sine), odd groups (sine, cosine).
            c.CosAmplitude.push_back(g % 2 == 0 ? first : second);
            c.SinAmplitude.push_back(g % 2 == 0 ? second : first);
            c.Frequency.push_back(frequency);
          }
        } else {
          for (long j = 0; j < m; ++j) in.SkipTokensAndLine(3);
        }
        s += m;
      }
    }
  } catch (const ReadFailure& f) {
    throw failed(f);
  }
  pos = in.pos();
}

void PositionFile::Shared::CheckPlace(const PositionBlock& block, int b, double length) const {
  auto where = [&] { return name + ", block " + std::to_string(b); };
  if (!(block.Length > 0) || !std::isfinite(block.Length))
    throw FormatError(where() + ": a file of consecutive blocks needs a block length above 0");
  if (block.Length != length)
    throw FormatError(where() + ": length " + Days(block.Length) + " days differs from block 0's " + Days(length));
  // Block b begins b lengths after the first date: a block missing, repeated
  // or out of order moves the starts of the blocks after it by whole lengths.
  const double first = ValidityInterval[index].first;
  const double expected = first + b * length;
  if (!(std::fabs(block.Start - expected) <= BlockPlaceTolerance * length))
    throw FormatError(where() + ": starts at " + Days(block.Start) + " instead of " + Days(expected) + " (" +
                      Days(first) + " + " + std::to_string(b) + " x " + Days(length) +
                      " days): a block is missing, repeated or out of order");
}

size_t PositionFile::Shared::Locate(int b) {
  std::lock_guard<std::mutex> lock(mutex);
  while (static_cast<int>(starts.size()) <= b && refusedAt < 0) {
    const int number = static_cast<int>(starts.size());
    size_t pos = next;
    try {
      PositionBlock header;
      ReadBlock<false>(pos, number, header);
      if (number == 0) firstLength = header.Length;
      if (Consecutive(index)) CheckPlace(header, number, firstLength);
      starts.push_back(static_cast<uint32_t>(next));
      next = pos;
    } catch (const Error&) {
      // What a reading of the whole block meets first is what the file is
      // refused for: a number of it that is not one comes before the fault
      // the scan saw after it.
      refusal = std::current_exception();
      try {
        size_t whole = next;
        PositionBlock block;
        ReadBlock<true>(whole, number, block);
      } catch (const Error&) {
        refusal = std::current_exception();
      }
      refusedAt = number;
    }
  }
  if (refusedAt >= 0 && b >= refusedAt) std::rethrow_exception(refusal);
  return starts[static_cast<size_t>(b)];
}

void PositionFile::OpenText(std::string text, int fileIndex, const std::string& name) {
  Adopt(FileText(std::move(text)), fileIndex, name);
}

void PositionFile::Adopt(FileText text, int fileIndex, const std::string& name) {
  if (fileIndex < 1 || fileIndex > 4) throw Error("position file index " + std::to_string(fileIndex) + " is not 1 to 4");
  if (text.size() > static_cast<size_t>(MaxPositionFileBytes))
    throw TooLarge(name, static_cast<long long>(text.size()));
  shared_ = std::make_shared<Shared>(std::move(text), fileIndex, name);
  name_ = name;
  index_ = fileIndex;
  kept_ = {};
  block_.reset();
  current_ = 0;
  loaded_ = false;
  parsed_ = 0;
  open_ = true;
}

void PositionFile::Close() {
  if (!open_) throw IoError(IoFileNotOpen, name_);
  open_ = false;
  shared_.reset();
  kept_ = {};
  block_.reset();
  loaded_ = false;
  current_ = 0;
}

size_t PositionFile::BlocksFound() const {
  if (!shared_) return 0;
  std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->starts.size();
}

std::shared_ptr<const SeriesBlock> PositionFile::BlockAt(int b) {
  if (loaded_ && b == current_) return block_;
  for (int i = 0; i < kKept; ++i) {
    if (kept_[static_cast<size_t>(i)].number != b) continue;
    std::rotate(kept_.begin(), kept_.begin() + i, kept_.begin() + i + 1);
    return kept_[0].block;
  }
  size_t pos = shared_->Locate(b);
  PositionBlock block;
  shared_->ReadBlock<true>(pos, b, block);
  ShareSines(block);
  auto parsed = std::make_shared<const SeriesBlock>(std::move(block));
  ++parsed_;
  std::move_backward(kept_.begin(), kept_.end() - 1, kept_.end());
  kept_[0] = {b, parsed};
  return parsed;
}

void PositionFile::MakeCurrent(int b, std::shared_ptr<const SeriesBlock> block) {
  block_ = std::move(block);
  current_ = b;
  loaded_ = true;
}

void PositionFile::CheckSpan(const SeriesBlock& block, int b, double t) const {
  // The series of a block hold only over its span; outside it they would
  // extrapolate without a word. In the lead before the first date
  // (ValidityLead) the first block, when it begins on that date, is taken
  // beyond its start.
  if (!(block.Length() > 0)) return;
  const double first = ValidityInterval[index_].first;
  if (t < first && b == 0 && block.Start() <= first + BlockPlaceTolerance * block.Length()) return;
  const double slack = BlockPlaceTolerance * block.Length();
  if (!(t >= block.Start() - slack && t <= block.Start() + block.Length() + slack))
    throw FormatError(name_ + ", block " + std::to_string(b) + ": the instant " + Days(t) +
                      " lies outside the block's span, " + Days(block.Start()) + " to " +
                      Days(block.Start() + block.Length()));
}

void PositionFile::CheckInstant(double t) const {
  const ValidityRange& range = ValidityInterval[index_];
  const ValidityRange& lead = ValidityLead[index_];
  if (!(t >= range.first - lead.first) || t > range.last + lead.last) throw ValidityError(name_, t);
  if (!open_) throw IoError(IoFileNotOpen);
}

int PositionFile::BlockNumber(double t) const {
  const double length = block_->Length();
  if (!(length > 0) || !std::isfinite(length))
    throw FormatError(name_ + ", block " + std::to_string(current_) +
                      ": a file of consecutive blocks needs a block length above 0");
  const double q = std::trunc((t - ValidityInterval[index_].first) / length);
  if (q > std::numeric_limits<int>::max() / 2) throw FormatError(name_ + ": block number out of range");
  return static_cast<int>(q);
}

void PositionFile::Evaluate(double t, double xyz[3], bool& fresh) {
  BlockFor(t, fresh);
  block_->Evaluate(t, xyz);
}

const PositionBlock& PositionFile::BlockFor(double t, bool& fresh) {
  CheckInstant(t);
  if (fresh) {
    MakeCurrent(0, BlockAt(0));
    fresh = false;
  }
  if (!loaded_) throw IoError(IoFileNotOpen);
  if (Consecutive(index_)) {
    const int b = BlockNumber(t);
    if (b != current_) {
      std::shared_ptr<const SeriesBlock> block = BlockAt(b);
      CheckSpan(*block, b, t);
      MakeCurrent(b, std::move(block));
    }
  }
  CheckSpan(*block_, current_, t);
  return block_->Block();
}

void PositionFile::Evaluate(const double t[BatchLanes], double xyz[BatchLanes][3], bool& fresh) {
  // The lanes' blocks, found and checked lane after lane as Evaluate does;
  // the distinct ones in `blocks`, lane l's at blocks[which[l]].
  std::shared_ptr<const SeriesBlock> blocks[BatchLanes];
  int numbers[BatchLanes];
  int which[BatchLanes];
  int distinct = 0;
  for (int l = 0; l < BatchLanes; ++l) {
    CheckInstant(t[l]);
    if (fresh) {
      MakeCurrent(0, BlockAt(0));
      fresh = false;
    }
    if (!loaded_) throw IoError(IoFileNotOpen);
    const int b = Consecutive(index_) ? BlockNumber(t[l]) : current_;
    int d = 0;
    while (d < distinct && numbers[d] != b) ++d;
    if (d == distinct) {
      blocks[d] = BlockAt(b);
      numbers[d] = b;
      ++distinct;
    }
    CheckSpan(*blocks[d], b, t[l]);
    which[l] = d;
  }
  // One block, or two (a batch across a boundary): every lane through each,
  // each lane's result taken from its own. More: lane by lane.
  if (distinct <= 2) {
    blocks[0]->Evaluate(t, xyz, scratch_);
    if (distinct == 2) {
      double other[BatchLanes][3];
      blocks[1]->Evaluate(t, other, scratch_);
      for (int l = 0; l < BatchLanes; ++l)
        if (which[l] == 1)
          for (int q = 0; q < 3; ++q) xyz[l][q] = other[l][q];
    }
  } else {
    for (int l = 0; l < BatchLanes; ++l) blocks[which[l]]->Evaluate(t[l], xyz[l]);
  }
  MakeCurrent(numbers[which[BatchLanes - 1]], blocks[which[BatchLanes - 1]]);
}

}  // namespace orvane
