#include "core/ephemeris/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "core/errors.h"

namespace orvane {
namespace {

const char* KindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

int IoCodeForErrno(int err) {
  switch (err) {
    case ENOENT: case ENOTDIR: return IoFileNotFound;
    case EACCES: case EPERM: case EISDIR: case EROFS: return IoAccessDenied;
    case EMFILE: case ENFILE: return 4;
    case ENAMETOOLONG: case EINVAL: return 3;
    default: return err > 0 ? err : 5;
  }
}

namespace {

// A file that cannot be opened: the run-time library's number and, where
// that number is the system's own (the library has no text for it: "I/O
// error 40"), what the system says it is ("Too many levels of symbolic
// links").
IoError OpenFailure(int err, const std::string& shown) {
  const int code = IoCodeForErrno(err);
  return IoError(code, shown, code == err ? std::string(std::strerror(err)) : std::string());
}

}  // namespace

namespace {

FormatError TooLarge(const std::string& shown, long long maxBytes, const std::string& kind, long long bytes) {
  return FormatError(shown + ": " + std::to_string(bytes) + " bytes or more, larger than the " +
                     std::to_string(maxBytes >> 20) + " MB " + kind + " may have");
}

// Opens `path` for reading and checks it: a regular file of at most
// maxBytes. Returns the descriptor (its owner closes it) and its size.
int OpenChecked(const std::string& path, long long maxBytes, const std::string& shown, const std::string& kind,
                size_t& size) {
  // Without waiting: opening a FIFO for reading would wait for a writer, and
  // a FIFO is refused below anyway.
  Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0) throw OpenFailure(errno, shown);
  struct stat info;
  if (::fstat(file.fd, &info) != 0) throw OpenFailure(errno, shown);
  // Only a regular file is read, and only one of a size the file can have: a
  // device, a FIFO or a huge file would be read without end or fill the
  // memory.
  if (!S_ISREG(info.st_mode))
    throw IoError(IoAccessDenied, shown, std::string(KindOfFile(info.st_mode)) + ", not a regular file");
  if (info.st_size > maxBytes) throw TooLarge(shown, maxBytes, kind, info.st_size);
  size = static_cast<size_t>(info.st_size);
  const int fd = file.fd;
  file.fd = -1;
  return fd;
}

// Reads up to `size` bytes into `buffer`; fewer when the file ends first
// (it shrank since its size was taken). Returns the bytes read.
size_t ReadUpTo(int fd, char* buffer, size_t size, const std::string& shown) {
  size_t have = 0;
  while (have < size) {
    const ssize_t n = ::read(fd, buffer + have, size - have);
    if (n > 0) {
      have += static_cast<size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      throw IoError(IoCodeForErrno(errno), shown);
    }
  }
  return have;
}

// What a file that grows while it is read gives after the `before` bytes
// read, appended to `more`, up to maxBytes in all: read into a buffer of
// its own and appended, so that the text of a file that did not grow is
// neither copied nor held twice (growing the text by a piece would move the
// whole of it into a buffer of twice its size).
void ReadGrowth(int fd, size_t before, long long maxBytes, const std::string& shown, const std::string& kind,
                std::string& more) {
  const size_t limit = static_cast<size_t>(maxBytes);
  for (;;) {
    char piece[1 << 16];
    const size_t room = limit - before - more.size();
    const ssize_t n = ::read(fd, piece, std::min(sizeof piece, room + 1));
    if (n == 0) return;
    if (n < 0) {
      if (errno == EINTR) continue;
      throw IoError(IoCodeForErrno(errno), shown);
    }
    if (static_cast<size_t>(n) > room) throw TooLarge(shown, maxBytes, kind, maxBytes + 1);
    more.append(piece, static_cast<size_t>(n));
  }
}

std::string ReadOpened(int fd, size_t size, long long maxBytes, const std::string& shown, const std::string& kind) {
  std::string content;
  content.resize(size);
  const size_t have = ReadUpTo(fd, content.data(), size, shown);
  if (have < size) {
    content.resize(have);
    return content;
  }
  std::string more;
  ReadGrowth(fd, size, maxBytes, shown, kind, more);
  content += more;
  return content;
}

// Files from this size on are read into memory mapped for them.
constexpr size_t kMapFrom = 64 << 10;

}  // namespace

std::string ReadRegularFile(const std::string& path, long long maxBytes, const std::string& shown,
                            const std::string& kind) {
  size_t size = 0;
  const Descriptor file{OpenChecked(path, maxBytes, shown, kind, size)};
  return ReadOpened(file.fd, size, maxBytes, shown, kind);
}

FileText& FileText::operator=(FileText&& other) noexcept {
  if (this != &other) {
    Release();
    string_ = std::move(other.string_);
    mapped_ = other.mapped_;
    mappedBytes_ = other.mappedBytes_;
    size_ = other.size_;
    other.mapped_ = nullptr;
    other.mappedBytes_ = other.size_ = 0;
  }
  return *this;
}

void FileText::Release() {
  if (mapped_) ::munmap(mapped_, mappedBytes_);
  mapped_ = nullptr;
  mappedBytes_ = size_ = 0;
}

FileText ReadRegularFileText(const std::string& path, long long maxBytes, const std::string& shown,
                             const std::string& kind) {
  size_t size = 0;
  const Descriptor file{OpenChecked(path, maxBytes, shown, kind, size)};
  void* memory = size >= kMapFrom ? ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0)
                                  : MAP_FAILED;
  if (memory == MAP_FAILED) return FileText(ReadOpened(file.fd, size, maxBytes, shown, kind));
  FileText text;
  text.mapped_ = static_cast<char*>(memory);
  text.mappedBytes_ = size;
  text.size_ = ReadUpTo(file.fd, text.mapped_, size, shown);
  if (text.size_ < size) return text;
  std::string more;
  ReadGrowth(file.fd, size, maxBytes, shown, kind, more);
  if (more.empty()) return text;
  std::string whole(text.data(), text.size());
  whole += more;
  return FileText(std::move(whole));
}

}  // namespace orvane
