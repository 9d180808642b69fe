#include "platform/fonts.h"

#include <QStringList>

namespace orvane::platform {

QStringList StandInFaces(const QString& family) {
  if (family.compare(QStringLiteral("MS Sans Serif"), Qt::CaseInsensitive) == 0)
    return {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
            QStringLiteral("Arial")};
  return {};
}

void InstallFontSubstitutes() {
  static const bool installed = [] {
    const QString family = QStringLiteral("MS Sans Serif");
    QFont::insertSubstitutions(family, StandInFaces(family));
    return true;
  }();
  (void)installed;
}

QFont FormFont(const QString& family, int pixels, bool bold) {
  InstallFontSubstitutes();
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

}  // namespace orvane::platform
