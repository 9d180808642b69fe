// Reading a whole input file that must be a regular file of bounded size: a
// FIFO, a device or a directory is refused without waiting or reading, and a
// file larger than the bound is refused without being read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace orvane {

// The whole of the regular file at `path`, at most `maxBytes` bytes (a file
// growing while it is read is read up to the bound). `shown` names the file
// in the errors and `kind` says what it is in the size's message ("a
// position file"). Throws IoError: the run-time library's number for the
// system's error (2 not found, 5 access denied, ...), and 5 with the detail
// "a FIFO, not a regular file" (a directory, a character device, ...) for
// what is not a regular file; FormatError "SHOWN: N bytes or more, larger
// than the M MB KIND may have" for a file over the bound.
std::string ReadRegularFile(const std::string& path, long long maxBytes, const std::string& shown,
                            const std::string& kind);

// The bytes of a whole file, kept as they were read: in memory that the
// system mapped and filled in one call (a fresh buffer's pages are not
// faulted in one by one as the bytes arrive), or in a string.
class FileText {
 public:
  FileText() = default;
  explicit FileText(std::string text) : string_(std::move(text)) {}
  FileText(FileText&& other) noexcept { *this = std::move(other); }
  FileText& operator=(FileText&& other) noexcept;
  FileText(const FileText&) = delete;
  FileText& operator=(const FileText&) = delete;
  ~FileText() { Release(); }

  const char* data() const { return mapped_ ? mapped_ : string_.data(); }
  size_t size() const { return mapped_ ? size_ : string_.size(); }
  std::string_view view() const { return {data(), size()}; }

 private:
  friend FileText ReadRegularFileText(const std::string&, long long, const std::string&, const std::string&);
  void Release();
  std::string string_;
  char* mapped_ = nullptr;
  size_t mappedBytes_ = 0;
  size_t size_ = 0;
};

// ReadRegularFile's bytes, with its checks and errors, as a FileText.
FileText ReadRegularFileText(const std::string& path, long long maxBytes, const std::string& shown,
                             const std::string& kind);

// The run-time library's error number for a system error number.
int IoCodeForErrno(int err);

}  // namespace orvane
