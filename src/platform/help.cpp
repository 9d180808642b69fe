#include "platform/help.h"

namespace orvane::platform {
namespace {
HelpHandler& Handler() {
  static HelpHandler handler;
  return handler;
}
}  // namespace

HelpHandler SetHelpHandler(HelpHandler handler) {
  HelpHandler previous = std::move(Handler());
  Handler() = std::move(handler);
  return previous;
}

void ShowHelpTopic(const QString& file, const QString& topic) {
  if (Handler()) Handler()(HelpRequest{file, topic, 0});
}

void ShowHelpContext(const QString& file, int context) {
  if (Handler()) Handler()(HelpRequest{file, QString(), context});
}

}  // namespace orvane::platform
