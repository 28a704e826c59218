// quorin --new CODE [FILE]: a description to start a scene from, on stdout or
// in a file that is not there yet.
#include <cstdio>

#include "effects/framework/new_description.h"
#include "effects/framework/production_reading.h"
#include "effects/framework/reference.h"
#include "runtime/check/check.h"
#include "runtime/files/datapack.h"
#include "runtime/files/file_writing.h"

namespace {

// The glyph meshes the probe's window loads are no concern here.
bool quietRead(const std::string&, ReadSource, bool) { return true; }

}  // namespace

int writeNewDescription(const RunOptions& options) {
  const EffectReference* reference = findEffectReference(options.describeCode);
  if (!reference) {
    std::fprintf(stderr, "quorin: no effect code \"%s\"\n%s", options.describeCode.c_str(),
                 effectCodeListText().c_str());
    return 2;
  }
  setFileReadObserver(quietRead);
  if (!openCheckWindow()) {
    std::fprintf(stderr, "quorin --new: no GL context could be made\n");
    return 2;
  }
  const std::string text = newDescriptionText(*reference, codeReads(reference->code));
  closeCheckWindow();
  setFileReadObserver(nullptr);
  if (options.newFile.empty()) {
    std::fputs(text.c_str(), stdout);
    return 0;
  }
  std::string why;
  if (!writeWholeFile(options.newFile, text.data(), text.size(), false, why)) {
    std::fprintf(stderr, "quorin --new: %s%s\n", why.c_str(), why.find(" exists") != std::string::npos ? ": not replaced" : "");
    return 1;
  }
  std::printf("wrote %s: a %s description; quorin --check checks it once the timeline names it\n",
              options.newFile.c_str(), reference->code);
  return 0;
}
