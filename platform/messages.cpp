// Messages on stderr, and in a box where the window layer is linked in: the
// file readers and the script language report through here without taking
// the window system along.
#include <cstdio>
#include <cstdlib>

#include "platform/message_display.h"
#include "platform/platform.h"

namespace platform {

namespace {

MessageDisplay display = nullptr;

}  // namespace

void setMessageDisplay(MessageDisplay show) { display = show; }

std::string messageLine(const std::string& caption, const std::string& text) {
  std::string body = text;
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
  bool captioned = !caption.empty() && body.compare(0, caption.size() + 1, caption + ":") == 0;
  return caption.empty() || captioned ? body : caption + ": " + body;
}

void messageBox(const std::string& caption, const std::string& text, MessageIcon icon) {
  std::fprintf(stderr, "%s\n", messageLine(caption, text).c_str());
  if (display) display(caption, text, icon);
}

void debugOutput(const std::string& text) {
  if (std::getenv("QUORIN_DEBUG")) std::fputs(text.c_str(), stderr);
}

}  // namespace platform
