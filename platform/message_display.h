// The window layer shows message boxes through this hook; without it a
// message is a stderr line only.
#pragma once

#include <string>

#include "platform/platform.h"

namespace platform {

using MessageDisplay = void (*)(const std::string& caption, const std::string& text, MessageIcon icon);
void setMessageDisplay(MessageDisplay show);

}  // namespace platform
