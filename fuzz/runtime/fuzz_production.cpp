// The start of a run over arbitrary bytes: the bytes before the first 0 byte
// are the configuration and timeline (one file may be both), the rest is an
// effect description body. The start time is checked and the clock runs a
// few frames from it; every timeline section gets the built-in variables,
// the body is parsed and run at frame times, and the section's times go
// through the script's conversions to integers.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "effects/framework/effect_script.h"
#include "runtime/configuration.h"
#include "runtime/files/datapack.h"
#include "runtime/files/text_readers.h"
#include "runtime/frame_clock.h"
#include "runtime/settings.h"
#include "script/script.h"

namespace {

// Read by every section after the fuzzed body: the section's times as integers.
const char* const timesBody = "int s = start; int l = length; int e = end; float m = start * 1000; int n = m;"
                              "int f = frame;";

char scratch[] = "/tmp/quorin-fuzz-XXXXXX";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // An empty pack: names the script reads are missing without a message box.
  if (!mkdtemp(scratch) || chdir(scratch) != 0) std::abort();
  std::FILE* f = std::fopen("datapack.dat", "wb");
  if (f) std::fclose(f);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  const size_t textSize = zero ? static_cast<size_t>(zero - data) : size;
  const DataBuffer text(data, data + textSize);
  std::string_view body;
  if (zero) body = std::string_view(reinterpret_cast<const char*>(zero + 1), size - textSize - 1);

  RuntimeSettings s;
  s.configFile = "config.txt";
  parseConfiguration(text, s);
  if (!startTimeEndsRun(s)) {
    FrameClock clock;
    startClock(clock, s.demoStartTime, 4000000000u);
    // Frames across the wrap of the 32-bit millisecond clock, one of them
    // wound forwards at the fastest speed.
    for (uint32_t now : {4000000000u, 4000000005u, 4294967295u, 3u, 400000u}) {
      readClock(clock, now);
      int32_t before = clock.seekOffset;
      if (now == 3u) clock.seekOffset += 40 * clock.frameMs;
      updateDemoTime(clock, before);
      truncatedMilliseconds(clock.demoTime);
    }
  }
  int sections = 0;
  for (const TimelineSection& section : parseTimeline(text)) {
    if (++sections > 4) break;
    ScriptContext ctx;
    ctx.whileIterationLimit = 1000;
    initEffectScript(ctx, section);
    if (parseScriptBody(ctx, body) || parseScriptBody(ctx, timesBody)) continue;
    runBlock(ctx);
    for (float t : {section.start, section.end, 0.5f * (section.start + section.end)}) runScriptFrame(ctx, t, 0.1f);
  }
  clearFileRequestLog();
  return 0;
}
