// A whole file read into memory mapped for it (FileText) against the same
// file read into a string: the same bytes at every size around the size
// from which memory is mapped, the same refusals, and a position file opened
// from either evaluates to the same numbers.
#include "core/ephemeris/regular_file.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/ephemeris/position_file.h"
#include "core/errors.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

class FileTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("orvane-file-text-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  fs::path dir_;
};

std::string Bytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// What a reading gives: the bytes, or the error's class and text.
std::string Outcome(const std::function<std::string()>& read) {
  try {
    return "bytes " + read();
  } catch (const FormatError& e) {
    return std::string("FormatError ") + e.what();
  } catch (const IoError& e) {
    return "IoError " + std::to_string(e.code()) + " " + e.file() + " " + e.detail();
  }
}

TEST_F(FileTextTest, TheBytesOfTheStringReadingAtEverySize) {
  const size_t sizes[] = {0, 1, 4095, 4096, 4097, (64 << 10) - 1, 64 << 10, (64 << 10) + 1, 430020, 1 << 20};
  for (size_t n : sizes) {
    const fs::path path = Write("file-" + std::to_string(n), Bytes(n, static_cast<unsigned>(n)));
    const std::string expected = ReadRegularFile(path.string(), 2 << 20, "F", "a file");
    ASSERT_EQ(expected.size(), n);
    FileText text = ReadRegularFileText(path.string(), 2 << 20, "F", "a file");
    EXPECT_EQ(text.size(), n);
    EXPECT_TRUE(text.view() == expected) << n << " bytes";
    // Moved, the bytes go with it.
    FileText moved(std::move(text));
    EXPECT_TRUE(moved.view() == expected) << n << " bytes, moved";
    EXPECT_EQ(text.size(), 0u);
  }
}

TEST_F(FileTextTest, TheRefusalsOfTheStringReading) {
  const fs::path large = Write("large", Bytes(100 << 10, 3));
  const fs::path missing = dir_ / "missing";
  const struct {
    std::string path;
    long long limit;
  } cases[] = {
      {large.string(), 99 << 10},   // over the bound: refused unread
      {missing.string(), 1 << 20},  // not there
      {dir_.string(), 1 << 20},     // a directory
      {"/dev/zero", 1 << 20},       // a device
  };
  for (const auto& c : cases) {
    const std::string expected = Outcome([&] { return ReadRegularFile(c.path, c.limit, "SHOWN", "a kind"); });
    EXPECT_NE(expected.rfind("bytes ", 0), 0u) << c.path << " was read";
    EXPECT_EQ(Outcome([&] { return std::string(ReadRegularFileText(c.path, c.limit, "SHOWN", "a kind").view()); }),
              expected);
  }
}

TEST_F(FileTextTest, APositionFileReadIntoMappedMemoryIsTheSameFile) {
  const fs::path shipped = fs::path(ORVANE_SOURCE_DIR) / "data" / "J6.XYZ";
  if (!fs::exists(shipped)) GTEST_SKIP() << "no " << shipped;
  const std::string text = ReadRegularFile(shipped.string(), MaxPositionFileBytes, "J6.XYZ", "a position file");
  ASSERT_GE(text.size(), 64u << 10) << "small enough to be read into a string";
  PositionFile mapped, string;
  mapped.Open(shipped.string(), 4, "J6.XYZ");
  string.OpenText(text, 4, "J6.XYZ");
  bool freshMapped = true, freshString = true;
  int differing = 0;
  for (double t = 2415030.25; t < 2469370.0; t += 97.3) {
    double a[3], b[3];
    mapped.Evaluate(t, a, freshMapped);
    string.Evaluate(t, b, freshString);
    if (std::memcmp(a, b, sizeof a) != 0) ++differing;
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(mapped.BlocksFound(), string.BlocksFound());
}

}  // namespace
}  // namespace orvane
