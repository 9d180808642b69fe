#include "platform/text_file.h"

#include <QFile>
#include <QFileInfo>

namespace orvane::platform {

namespace {
std::string Latin1(const QString& s) {
  const QByteArray bytes = s.toLatin1();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
}  // namespace

QStringList ReadTextLines(const QString& path) {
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

void WriteTextLines(const QString& path, const QStringList& lines) {
  QByteArray bytes;
  qsizetype size = 0;
  for (const QString& line : lines) size += line.size() + 2;
  bytes.reserve(size);
  for (const QString& line : lines) {
    bytes += line.toLatin1();
    bytes += "\r\n";
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw FileError("Cannot create file " + Latin1(path));
  const bool written = file.write(bytes) == bytes.size();
  file.close();
  if (!written || file.error() != QFileDevice::NoError) throw FileError("Cannot create file " + Latin1(path));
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
