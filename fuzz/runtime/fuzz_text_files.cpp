// demo.qrn, configuration and timeline readers over arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "runtime/configuration.h"
#include "runtime/files/text_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DataBuffer bytes(data, data + size);
  // The same bytes go through all three readers, so each reader sees inputs shaped for the others.
  parseMainScript(bytes);
  RuntimeSettings s;
  parseConfiguration(bytes, s);
  for (const TimelineSection& section : parseTimeline(bytes)) {
    // Each section's name is passed to keyValue with key "code" in the timeline style.
    keyValue(section.name, "code", ValueStyle::timeline);
  }
  return 0;
}
