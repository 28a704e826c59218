// quorin-script: runs an effect description's script the way the engine
// does and prints every numeric variable after each run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "effects/framework/effect_script.h"
#include "platform/platform.h"
#include "render/resources.h"
#include "render/targets.h"
#include "render/viewport.h"
#include "runtime/files/datapack.h"
#include "runtime/files/fatal.h"
#include "runtime/files/text_readers.h"
#include "runtime/settings.h"
#include "script/script.h"

namespace {

const char* const helpText =
    "usage: quorin-script [--param X]... [--in NAME]... [--out NAME]... [--time T]... FILE\n"
    "\n"
    "Reads FILE as an effect description, as the engine's effect loader does: the first\n"
    "line must hold a \"code\" key (any code name is accepted), and the rest is the\n"
    "script, cut into chunks and parsed. Files are read from the working directory or\n"
    "else from datapack.dat there.\n"
    "\n"
    "Before parsing, the built-in variables are declared as for a timeline entry with\n"
    "start 0 and end 10 (length 10):\n"
    "  --param X   one float \"paramIn0\", \"paramIn1\", ... per option, in order\n"
    "  --in NAME   the input names that the texture literals \"in0\" to \"in5\" stand for\n"
    "  --out NAME  \"textureOut\" holds the first one (\"screen\" without any)\n"
    "\n"
    "The script then runs once as the set-up run (time, timeStep and frame 0), and\n"
    "once more for each --time T, in order, as a rendered frame: \"time\" = T,\n"
    "\"timeStep\" = T minus the previous run's time, \"frame\" increased by 1.\n"
    "\n"
    "After every run one line per numeric variable (int, float, vec2, vec3, vec4) in\n"
    "declaration order, component aliases such as \"p.x\" left out:\n"
    "  <run> <name> <type> <count>: <word> <word> ...\n"
    "<run> is 0 for the set-up run and 1, 2, ... after it; the words are all count x\n"
    "1, 2, 3 or 4 stored values, ints as %d and floats as %.9g.\n"
    "\n"
    "Textures and materials are loaded as the engine loads them; the first one opens a\n"
    "hidden OpenGL context (render targets of 1024 x 512, as for the default window).\n"
    "A picture that cannot be loaded is named on stderr and the run goes on.\n"
    "\n"
    "A parse error prints the engine's message (caption and text) on stderr and exits\n"
    "with status 255, printing nothing more. Other failures exit with status 1 or 2.\n";

// Filled in by readOptions in command-line order; each repeated option appends, so the order of
// --param values decides which becomes paramIn0, paramIn1 and so on.
struct Options {
  std::vector<float> params;
  std::vector<std::string> inputs;
  std::vector<std::string> outputs;
  std::vector<float> times;
  std::string file;
};

// Exits with status 2, which sets usage mistakes apart from status 1 for a missing code key or GL
// context and 255 for parse errors.
[[noreturn]] void usageError(const std::string& message) {
  std::fprintf(stderr, "quorin-script: %s\n(quorin-script --help explains the options)\n", message.c_str());
  std::exit(2);
}

float numberArgument(const char* option, const char* text) {
  float value = 0.0f;
  if (!readDecimal(text, &value)) usageError(std::string(option) + " needs a number, not \"" + text + "\"");
  return value;
}

// A single pass over argv: --help exits with status 0 as soon as it is reached, so an earlier bad
// option still ends with status 2 first.
Options readOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--help") == 0) {
      std::fputs(helpText, stdout);
      std::exit(0);
    }
    bool takesValue = std::strcmp(arg, "--param") == 0 || std::strcmp(arg, "--in") == 0 ||
                      std::strcmp(arg, "--out") == 0 || std::strcmp(arg, "--time") == 0;
    // A value-taking option always consumes the next argument, even one starting with "--": "--in
    // --out" records "--out" as an input name.
    if (takesValue) {
      if (i + 1 >= argc) usageError(std::string(arg) + " needs a value");
      const char* value = argv[++i];
      if (std::strcmp(arg, "--param") == 0) options.params.push_back(numberArgument(arg, value));
      if (std::strcmp(arg, "--in") == 0) options.inputs.push_back(value);
      if (std::strcmp(arg, "--out") == 0) options.outputs.push_back(value);
      if (std::strcmp(arg, "--time") == 0) options.times.push_back(numberArgument(arg, value));
    } else if (arg[0] == '-' && arg[1] == '-') {
      usageError(std::string("unknown option ") + arg);
    } else if (!options.file.empty()) {
      usageError("only one FILE, please");
    } else {
      options.file = arg;
    }
  }
  if (options.file.empty()) usageError("no FILE given");
  return options;
}

// Prints in declaration order, skipping component aliases and non-numeric types. It also skips any
// entry whose name lookup resolves to a different Variable, so a name declared twice prints once.
void printVariables(const ScriptContext& ctx, int run) {
  for (const std::unique_ptr<Variable>& owned : ctx.declared) {
    const Variable& v = *owned;
    // The range test relies on the numeric types lying between varInt and varVec4 in the type
    // enum.
    if (v.isAlias || v.type < varInt || v.type > varVec4 || findVariable(ctx, v.name) != &v) continue;
    std::printf("%d %s %s %d:", run, v.name.c_str(), typeKeyword(v.type), v.count);
    // Ints live in intStorage and every other type in floatStorage; each holds count times the
    // type's component count, for example 3 x 4 = 12 words for a vec4 with count 3.
    if (v.type == varInt) {
      for (int32_t word : v.intStorage) std::printf(" %d", word);
    } else {
      for (float word : v.floatStorage) std::printf(" %.9g", static_cast<double>(word));
    }
    std::printf("\n");
  }
}

// Textures need a GL context; scripts without any never open one.
void openGlForTextures() {
  // Set before the attempt and never reset, so later texture loads skip straight through; a failed
  // open exits anyway.
  static bool opened = false;
  if (opened) return;
  opened = true;
  // Render targets take the default settings' frame size, while the window itself is only 64 x 64.
  const RuntimeSettings defaults;
  setFrameSize(defaults.width, defaults.height);
  platform::WindowRequest request{64, 64, false, false, "quorin-script"};
  if (platform::openWindow(request) != platform::WindowResult::ok) {
    std::fprintf(stderr, "quorin-script: no OpenGL context for the script's textures\n");
    std::exit(1);
  }
}

// The engine's fatal message is already on stderr; no message box from a
// command-line tool.
[[noreturn]] void endWithoutBox(const char*, const char*, int exitStatus) {
  std::fflush(stdout);
  std::exit(exitStatus);
}

}  // namespace

int main(int argc, char** argv) {
  Options options = readOptions(argc, argv);
  // The last argument 0 keeps any SDL_VIDEODRIVER the user already set.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);  // messages to stderr, never a box
  // Both handlers are installed before the file is read, so a fatal error while reading also goes
  // through endWithoutBox.
  setFatalHandler(endWithoutBox);
  installResourceLoaders(openGlForTextures);

  DataBuffer data;
  readDataFile(options.file, data);
  std::string code;
  size_t bodyOffset = 0;
  // A first line whose code value is empty is rejected just like one with no code key.
  if (!splitEffectDescription(data, &code, &bodyOffset) || code.empty()) {
    std::fprintf(stderr, "quorin-script: %s: no \"code\" key in its first line (or no line at all)\n",
                 options.file.c_str());
    return 1;
  }

  // Mirrors a timeline entry from 0 to 10, so scripts that read the section's start, end or length
  // see fixed values.
  TimelineSection section;
  section.name = options.file;
  section.start = 0.0f;
  section.end = 10.0f;
  section.inputs = options.inputs;
  section.params = options.params;
  section.outputs = options.outputs;
  ScriptContext ctx;
  initEffectScript(ctx, section);
  // The view points into data, which must stay alive until parsing ends; it does, because data
  // lives to the end of main.
  std::string_view body(reinterpret_cast<const char*>(data.data()) + bodyOffset, data.size() - bodyOffset);
  if (std::optional<ScriptProblem> failed = parseScriptBody(ctx, body)) endPlayOnParseError(failed->problem);

  // The set-up run uses time, timeStep and frame 0 as left by initEffectScript, before any --time
  // is applied.
  runBlock(ctx);
  printVariables(ctx, 0);
  // Starting previous at 0 makes the first timeStep equal to the first T. Times are not sorted:
  // --time 0.5 --time 0.25 gives timeSteps 0.5 and then -0.25.
  float previous = 0.0f;
  int run = 1;
  for (float t : options.times) {
    runScriptFrame(ctx, t, t - previous);
    previous = t;
    // Run numbers start at 1 here, because the set-up run printed as 0.
    printVariables(ctx, run++);
  }
  return 0;
}
