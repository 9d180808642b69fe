#include "platform/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace orvane::platform {

namespace {
std::string Latin1(const QString& s) {
  const QByteArray bytes = s.toLatin1();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
}  // namespace

QStringList ReadTextLines(const QString& path) {
  // Only a regular file: a FIFO would wait for a writer, a device never end.
  if (QFileInfo(path).exists() && !QFileInfo(path).isFile()) throw FileError("Cannot open file " + Latin1(path));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw FileError("Cannot open file " + Latin1(path));
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) throw FileError("Cannot open file " + Latin1(path));
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = bytes.size();
  qsizetype i = 0;
  while (i < n) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines << QString::fromLatin1(bytes.constData() + start, i - start);
      if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
      start = i + 1;
    }
    ++i;
  }
  if (start < n) lines << QString::fromLatin1(bytes.constData() + start, n - start);
  return lines;
}

namespace {

QByteArray Encode(const QStringList& lines) {
  QByteArray bytes;
  qsizetype size = 0;
  for (const QString& line : lines) size += line.size() + 2;
  bytes.reserve(size);
  for (const QString& line : lines) {
    bytes += line.toLatin1();
    bytes += "\r\n";
  }
  return bytes;
}

std::string SystemReason(int error) { return std::strerror(error); }

[[noreturn]] void CannotCreate(const QString& path, const std::string& reason) {
  throw FileError("Cannot create file " + Latin1(path) + " (" + reason + ")");
}

// The file at `path` under a fresh name in the directory `dir` as well: a
// hard link to it (a symbolic link's target), or a copy where the file
// system has no hard links. Returns the name; empty, with the reason, when
// neither can be made.
QString KeepAside(const QString& path, const QString& dir, std::string& reason) {
  const QByteArray from = QFile::encodeName(path);
  const QString stem = dir + QLatin1Char('/') + QFileInfo(path).fileName() + QStringLiteral(".old.");
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString name = stem + QString::number(QRandomGenerator::global()->generate(), 36);
    if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, QFile::encodeName(name).constData(), AT_SYMLINK_FOLLOW) == 0)
      return name;
    const int error = errno;
    if (error == EEXIST) continue;
    if (error == EPERM || error == EXDEV || error == EOPNOTSUPP || error == ENOTSUP || error == EMLINK ||
        error == ENOSYS) {
      QFile source(path);
      if (source.copy(name)) return name;
      reason = Latin1(source.errorString());
      QFile::remove(name);
      return {};
    }
    reason = SystemReason(error);
    return {};
  }
  reason = "no free temporary name";
  return {};
}

}  // namespace

void WriteTextLines(const QString& path, const QStringList& lines) { WriteTextLines(path, lines, QString()); }

void WriteTextLines(const QString& path, const QStringList& lines, const QString& backup) {
  const QByteArray bytes = Encode(lines);
  const QFileInfo info(path);
  // The old file's own place (a symbolic link's target), where it goes back
  // if the backup cannot be made.
  const QString original = info.canonicalFilePath();
  QString kept;
  if (!backup.isEmpty() && info.isFile()) {
    std::string reason;
    kept = KeepAside(path, QFileInfo(backup).absolutePath(), reason);
    if (kept.isEmpty()) CannotCreate(backup, reason);
  }
  QSaveFile file(path);
  // A full disk first shows as a short write without an error; the next
  // write fails with the reason. Whatever stops short, the text is not
  // committed.
  bool written = file.open(QIODevice::WriteOnly);
  for (qsizetype done = 0; written && done < bytes.size();) {
    const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
    if (n <= 0) written = false;
    else done += n;
  }
  written = written && file.flush();
  std::string reason;
  if (written) {
    written = file.commit();
    if (!written) reason = Latin1(file.errorString());
  } else {
    reason = Latin1(file.errorString());
    file.cancelWriting();  // the temporary file goes
  }
  if (!written) {
    if (!kept.isEmpty()) QFile::remove(kept);
    CannotCreate(path, reason);
  }
  if (kept.isEmpty()) return;
  const QByteArray keptName = QFile::encodeName(kept);
  if (std::rename(keptName.constData(), QFile::encodeName(backup).constData()) != 0) {
    reason = SystemReason(errno);
    // The old text back under its name, over the new one.
    if (std::rename(keptName.constData(), QFile::encodeName(original).constData()) != 0)
      throw FileError("Cannot create file " + Latin1(backup) + " (" + reason + "); the previous text of " +
                      Latin1(path) + " is in " + Latin1(kept));
    CannotCreate(backup, reason);
  }
  // A backup that was already a link to the old file leaves the temporary
  // name in place (renaming a file onto itself does nothing).
  if (QFileInfo::exists(kept)) QFile::remove(kept);
}

bool IsReadOnlyFile(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && !(info.permissions() & QFileDevice::WriteOwner);
}

QString BackupName(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  if (dot > slash) return path.left(dot) + QStringLiteral(".BAK");
  return path + QStringLiteral(".BAK");
}

QString FileNamePart(const QString& path) { return QFileInfo(path).fileName(); }

QStringList DialogNameFilters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    const QString pattern = parts[i + 1].trimmed();
    // The dialog reads the patterns between the parentheses of a name filter.
    if (description.contains(QLatin1Char('(')))
      filters << description;
    else
      filters << description + QStringLiteral(" (") + pattern + QLatin1Char(')');
  }
  return filters;
}

}  // namespace orvane::platform
