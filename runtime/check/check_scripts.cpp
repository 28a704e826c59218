/*
 * Runs the parse of one description body in a process copy made by platform::runInCopy. In the
 * copy, a parse error's fatal handler writes the problem to the report pipe as five 0-ended fields
 * and exits with status 3. findParseErrors reads those fields back, adds a parse problem, appends
 * the failing chunk to the job's skipped list and runs the copy again with that list. This repeats
 * until the copy exits 0 or something else ends the search. In the copy the loaders are swapped
 * for ones that load nothing.
 */
#include "runtime/check/check_scripts.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/process.h"
#include "runtime/check/check_report.h"
#include "runtime/files/fatal.h"
#include "script/script.h"

namespace {

struct ParseJob {
  const TimelineSection* section;
  std::string_view body;
  std::vector<size_t> skipped;
  int reportFd = -1;
};

// Set in the copy before the fatal handler is installed, since the handler takes no argument that
// would lead it to the pipe.
ParseJob* currentJob = nullptr;  // the copy's own job, for its fatal handler

// Fields of the report, each ended by a 0 byte.
std::string field(const std::string& text) { return text + std::string(1, '\0'); }

// The fields go out in the order findParseErrors reads them: chunk, line, column, message,
// playText. std::_Exit ends the copy without running exit handlers.
[[noreturn]] void reportAndEnd(const char*, const char*, int) {
  const ScriptProblem& p = lastScriptProblem();
  platform::writeAll(currentJob->reportFd, field(std::to_string(p.chunkIndex)) + field(std::to_string(p.place.line)) +
                                               field(std::to_string(p.place.column)) + field(p.message) +
                                               field(p.playText));
  std::_Exit(3);
}

// Loading only parses here: no picture, mesh or material is read.
std::shared_ptr<Mesh> noMesh(const std::string&) { return nullptr; }
std::shared_ptr<Material> noMaterial(const std::string&) { return nullptr; }
void noPicture(int, const std::string&, const std::string&, float) {}
void noJpeg(int, const std::string&, const std::string&) {}
void noTexture(const std::string&, int, int) {}

void parseInCopy(int fd, void* argument) {
  ParseJob& job = *static_cast<ParseJob*>(argument);
  job.reportFd = fd;
  currentJob = &job;
  // If stderr cannot be redirected, the copy ends with status 4, which the parent reports as an
  // abnormal end.
  if (!std::freopen("/dev/null", "w", stderr)) std::_Exit(4);
  setFatalHandler(reportAndEnd);
  ScriptResourceLoaders loaders;
  loaders.loadMesh = noMesh;
  loaders.loadMaterial = noMaterial;
  loaders.loadPngTexture = noPicture;
  loaders.loadJpegTexture = noJpeg;
  loaders.makeTexture = noTexture;
  setScriptResourceLoaders(loaders);
  ScriptContext ctx;
  // The chunks skipped in earlier rounds are skipped again, so each round gets past every error
  // found so far.
  initEffectScript(ctx, *job.section);
  parseScriptBody(ctx, job.body, job.skipped);
  std::_Exit(0);
}

// Text after the last 0 byte is dropped, so a report cut short yields fewer than five fields; e.g.
// "a\0b\0c" gives {"a", "b"}.
std::vector<std::string> fields(const std::string& report) {
  std::vector<std::string> out;
  size_t begin = 0;
  for (size_t end; (end = report.find('\0', begin)) != std::string::npos; begin = end + 1) {
    out.push_back(report.substr(begin, end - begin));
  }
  return out;
}

}  // namespace

std::vector<size_t> findParseErrors(const TimelineSection& section, std::string_view body) {
  const size_t chunkCount = cutChunks(body).size();
  // The same job goes to every round, so its skipped list grows from one round to the next.
  ParseJob job{&section, body, {}};
  for (;;) {
    std::string report;
    int status = 0;
    if (!platform::runInCopy(parseInCopy, &job, report, status)) {
      addProblem(section.name, {}, true, "check", "the check could not start a parse (no process copy)");
      return job.skipped;
    }
    if (status == 0) return job.skipped;
    std::vector<std::string> f = fields(report);
    // Any other status, or a report without exactly five fields, ends the search with one error
    // instead of trying again.
    if (status != 3 || f.size() != 5) {
      addProblem(section.name, {}, true, "check", "parsing ended abnormally (status " + std::to_string(status) + ")");
      return job.skipped;
    }
    size_t chunk = std::strtoul(f[0].c_str(), nullptr, 10);
    addProblem(section.name, {std::atoi(f[1].c_str()), std::atoi(f[2].c_str())}, true, "parse", f[3], f[4]);
    // Each failing chunk once; a repeat would mean the stand-in failed too.
    for (size_t k : job.skipped) {
      if (k == chunk) return job.skipped;
    }
    // An index past the last chunk cannot be skipped, so it ends the search instead of looping.
    if (chunk >= chunkCount) return job.skipped;
    job.skipped.push_back(chunk);
  }
}
