/*
 * Reads the program's command-line arguments into RunOptions and supplies the help text that lists
 * them. parseRunOptions walks the arguments once, setting the mode, flags and values as each
 * switch appears and handing number arguments to readSeconds, readCount and readSize; words
 * without a leading "--" are gathered for the classic command line. After the walk it checks how
 * the switches combine, mode by mode, and fills in preflight's defaults. Each rejection leaves a
 * one-line message for the user and makes the parse return false.
 */
#include "runtime/run_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// Seconds from 0 to 1e6 as a float, written to out only when the whole text is such a number;
// "12.5" gives 12.5, while "12s", "-1", "nan" and "inf" are refused.
bool readSeconds(const std::string& text, float* out) {
  // Without this test strtod would read nothing from "", leave end on the terminator and pass the
  // check below with a value of 0.
  if (text.empty()) return false;
  char* end = nullptr;
  // Cleared first so that an ERANGE left by an earlier call is not taken for this call's overflow.
  errno = 0;
  // end points just past the last character strtod used; anything left there means the text holds
  // more than a number.
  double value = std::strtod(text.c_str(), &end);
  if (*end != '\0' || errno == ERANGE || !std::isfinite(value) || value < 0.0 || value > 1e6) return false;
  *out = static_cast<float>(value);
  return true;
}

// A base-10 whole number within [low, high], both ends included, written to out only on success;
// with 1 to 1000, "60" gives 60 while "60.5" and "0" are refused.
bool readCount(const std::string& text, int low, int high, int* out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text.c_str(), &end, 10);
  // The range is tested on the long before narrowing; since low and high are ints, any value that
  // passes fits an int exactly.
  if (*end != '\0' || errno == ERANGE || value < low || value > high) return false;
  *out = static_cast<int>(value);
  return true;
}

// "WxH", each side 16 to 8192 pixels.
bool readSize(const std::string& text, int* width, int* height) {
  // Splits at the first 'x': "1280x720" reads 1280 and 720, "1280x720x2" fails because "720x2" is
  // no whole number, and "x720" fails on the empty width.
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  // The height is read only when the width was; a height that fails can leave the width already
  // written, though false is returned.
  return readCount(text.substr(0, x), 16, 8192, width) && readCount(text.substr(x + 1), 16, 8192, height);
}

}  // namespace

// One string literal holding the switches, the configuration words and the authoring keys; the
// pointer stays valid for the whole run.
const char* runOptionsHelp() {
  return "usage: quorin [switches]   (run in the production's directory)\n"
         "  -window              a framed window, whatever the configuration says\n"
         "  -fps                 frame rate and time in the window title (one dash; not --fps N below)\n"
         "  --from S             start at S seconds (instead of demoStartTime)\n"
         "  --loop A B           play in a loop from A to B seconds (turns the authoring keys on)\n"
         "  --repeat             an exhibition loop: play again from the start at the end, music and clock\n"
         "                       resynced (no authoring keys; Escape ends it)\n"
         "  --capture DIR        render frame-exact, headless: DIR/frame_%06d.png and DIR/soundtrack.wav\n"
         "  --overwrite          with --capture: remove the frames (frame_*.png) an earlier capture left in DIR;\n"
         "                       without it such a folder is refused\n"
         "  --video FILE         with or instead of --capture: an H.264/AAC video through ffmpeg\n"
         "  --bench              render like a capture, write nothing, print per-effect frame times\n"
         "                       and where the pixels go (fragments, full-frame passes, copies)\n"
         "  --bench-csv FILE     with --bench: the same figures as CSV\n"
         "  --fps N              capture/bench frames per second (default 60; not the title's -fps)\n"
         "  --to E               capture/bench end in seconds, exclusive (default: demoEndTime, 296)\n"
         "  --size WxH           capture/bench picture size (default: the configured resolution)\n"
         "  --check              load the production headless and list every problem (file:line:column); exit 1 on errors\n"
         "  --preflight          play the whole production headless on the fixed clock (default 320x180, 10 fps),\n"
         "                       write nothing, report run-time errors, NaN variables and each scene's picture; exit 1\n"
         "                       when a rule breaks (takes --size, --fps, --from, --to)\n"
         "  --json               with --check or --preflight: the problems as JSON lines\n"
         "  --variables          with --check: the variables each effect code reads, as a Markdown table\n"
         "  --describe [CODE]    what an effect code draws and what each of its variables means; no CODE: the codes\n"
         "  --markdown           with --describe: the whole reference as Markdown (docs/effects.md)\n"
         "  --new CODE [FILE]    a new effect description of CODE: every variable it reads at its preset, with\n"
         "                       its meaning, ready for --check; to FILE (never over an existing one) or stdout\n"
         "  --tempo              the soundtrack's tempo and first beat, detected, as a configuration line to paste\n"
         "                       (\"tempo 107.6 0.12\"), whatever the configuration says\n"
         "  --help               this list\n"
         "  --version            the program's version (and the git revision it was built from)\n"
         "configuration words (lines of the configuration file's [config] section, one blank before the value):\n"
         "  resolution W H       window size: 1024 768, 800 600, 1280 1024, 640 480, 512 384, 800 450, 1024 576,\n"
         "                       1280 720, 640 360, 1680 1050, 1920 1080, 1440 900, 800 500 or 640 400\n"
         "  fullscreen 0|1       full screen (default 0)\n"
         "  fps 0|1              frame rate and time in the window title (default 1)\n"
         "  makefilelist 0|1     write datapack.txt, the files the run asked for (default 0)\n"
         "  music 0|1            play the music (default 1)\n"
         "  dialog 0|1           the setup dialog before the start (default 1)\n"
         "  comments 0|1         the comment overlay and editor (default 0)\n"
         "  rewind 0|1           the authoring keys below (default 0)\n"
         "  reload 0|1           with rewind 1: reload when a file the production read changes (default 0)\n"
         "  demoStartTime S      start at S seconds (default 0)\n"
         "  demoEndTime S        the production ends at S seconds (default and most 296)\n"
         "  title TEXT           the window's title: the rest of the line, which sets nothing else\n"
         "  tempo BPM [FIRST [N]] the authors' beat grid: beats per minute, the first beat's time (default 0) and\n"
         "                       beats to the bar (default 4); times set in F3 and the loop marks snap to its beats.\n"
         "                       Without it the grid is detected from the soundtrack (quorin --tempo prints it)\n"
         "authoring keys (rewind 1; comments 1 for the comment keys):\n"
         "  Space                pause and go on\n"
         "  Left / Right         wind back / forward (with left Shift: slowly); scrub while paused\n"
         "  , / .                (paused) one frame (1/60 s) back / forth\n"
         "  PageDown / PageUp    next / previous section start (timeline lines and comments)\n"
         "  ] / [                next / previous beat of the grid; with Shift: next / previous bar\n"
         "  Home                 back to the start time\n"
         "  A, B                 loop start / end at the beat nearest the current time (Shift: the time itself);\n"
         "                       A+B or Backspace clears the loop\n"
         "  F5                   reload the production (the last good one stays on an error)\n"
         "  F1 / F2              the state line / the per-effect timing panel\n"
         "  F3                   the timeline strip: a click moves the time to the nearest beat (Shift: where\n"
         "                       clicked), a drag scrubs, the wheel zooms; drag a section's edge (or, with Ctrl,\n"
         "                       the whole section) to move it in the timeline, snapped to beats (Shift: no snap)\n"
         "  F4                   the variable watch of the sections active now; drag a plain value (Shift fast, Alt\n"
         "                       slow; the step is fixed when the drag starts) or double-click to type an expression\n"
         "                       (0.25 * 3, sin(1), vec3(1, 2, 3)), evaluated once: written into its file on release\n"
         "                       or Enter\n"
         "  F6                   the curve panel: a curve the active sections read; drag a key's value and time\n"
         "                       (snapped to beats; Shift: no snap), insert at now, delete, tension 0/1\n"
         "  F7                   fly a free camera: I K forward/back, J L left/right, U O up/down, right mouse\n"
         "                       drag turns, wheel sets the speed, Shift x4; F8 writes it as the section's camera\n"
         "  Ctrl+Z / Ctrl+Y      undo / redo the latest edit made in F3, F4, F6 or by F8 (also Ctrl+Shift+Z)\n"
         "  Numpad + / -         glide back to 0 s\n"
         "  left Shift + Tab     (paused) a new comment at the current time\n"
         "  Tab                  (paused) select the next comment on screen\n"
         "  Enter                (paused) start or end typing into the selected comment\n"
         "  Delete               (paused) delete the selected comment\n"
         "  Escape               end the run (comments are saved)\n"
         "docs/authoring.md describes the files and the script language; docs/effects.md each effect's variables.\n";
}

// Arguments are taken in order and a later one can replace an earlier choice; o is changed in
// place even on failure, and message is written only when false is returned.
bool parseRunOptions(const std::vector<std::string>& args, RunOptions& o, std::string& message) {
  // These record that a switch was given where its value alone cannot tell: preflight fills in
  // size and rate only when they are absent, and several modes refuse them.
  bool hasFps = false, hasSize = false, hasCsv = false;
  // Every argument not starting with "--", single-dash ones such as -window and -fps included,
  // joined by single spaces in the order given.
  std::string classic;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Caught before the "--" test, so these never reach the classic command line; no later switch
    // replaces help once it is set.
    if (arg == "-h" || arg == "-help" || arg == "help") {  // what people type for help
      o.mode = RunMode::help;
      continue;
    }
    // A lone "-" or any other one-character argument also lands here.
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      classic += (classic.empty() ? "" : " ") + arg;
      continue;
    }
    if (arg == "--help") {
      o.mode = RunMode::help;
      continue;
    }
    if (arg == "--version") {
      // Help beats every mode; version, tempo, check, describe and new replace one another, the
      // last given winning, so "--version --tempo" ends in tempo mode.
      if (o.mode != RunMode::help) o.mode = RunMode::version;
      continue;
    }
    if (arg == "--tempo") {
      if (o.mode != RunMode::help) o.mode = RunMode::tempo;
      continue;
    }
    if (arg == "--bench" || arg == "--preflight") {
      // These take effect only while the mode is still play, so "--check --bench" stays a check,
      // while "--bench --check" becomes one.
      if (o.mode == RunMode::play) o.mode = arg == "--bench" ? RunMode::bench : RunMode::preflight;
      continue;
    }
    if (arg == "--repeat" || arg == "--overwrite") {
      (arg == "--repeat" ? o.repeat : o.overwrite) = true;
      continue;
    }
    if (arg == "--loop") {
      // Both values must follow the switch; "--loop 5" at the end of the line fails here before
      // either is read.
      if (i + 2 >= args.size()) {
        message = "--loop needs two values, A and B in seconds (quorin --help lists the switches)";
        return false;
      }
      const std::string& a = args[++i];
      const std::string& b = args[++i];
      // A equal to B is refused as well as A after B; loopA may already be written when B fails,
      // but false is returned either way.
      if (!readSeconds(a, &o.loopA) || !readSeconds(b, &o.loopB) || !(o.loopA < o.loopB)) {
        message = "--loop " + a + " " + b + ": A and B must be seconds, 0 or more, with A before B";
        return false;
      }
      o.hasLoop = true;
      continue;
    }
    if (arg == "--check" || arg == "--json" || arg == "--variables") {
      if (arg == "--check" && o.mode != RunMode::help) o.mode = RunMode::check;
      if (arg == "--json") o.json = true;
      if (arg == "--variables") o.listVariables = true;
      continue;
    }
    if (arg == "--describe") {
      if (o.mode != RunMode::help) o.mode = RunMode::describe;
      // The code is optional: the next argument is taken as the code unless it starts with '-', so
      // "--describe --markdown" describes all the codes as Markdown.
      if (i + 1 < args.size() && args[i + 1].compare(0, 1, "-") != 0) o.describeCode = args[++i];
      continue;
    }
    if (arg == "--new") {
      // Unlike --describe's, this code is required; a FILE after it is taken the same way, only
      // when it does not start with '-'.
      if (i + 1 >= args.size() || args[i + 1].compare(0, 1, "-") == 0) {
        message = "--new needs an effect code (quorin --describe lists them)";
        return false;
      }
      if (o.mode != RunMode::help) o.mode = RunMode::newDescription;
      o.describeCode = args[++i];
      if (i + 1 < args.size() && args[i + 1].compare(0, 1, "-") != 0) o.newFile = args[++i];
      continue;
    }
    if (arg == "--markdown") {
      o.markdown = true;
      continue;
    }
    // Any other "--" word must be one of these value switches or the parse fails.
    bool takesValue = arg == "--capture" || arg == "--video" || arg == "--bench-csv" || arg == "--fps" ||
                      arg == "--from" || arg == "--to" || arg == "--size";
    if (!takesValue) {
      message = "unknown switch " + arg + " (quorin --help lists the switches)";
      return false;
    }
    if (i + 1 >= args.size()) {
      message = arg + " needs a value (quorin --help lists the switches)";
      return false;
    }
    // The next argument is the value whatever it looks like: "--capture --fps" names a folder
    // called "--fps".
    const std::string& value = args[++i];
    if (arg == "--capture") {
      // An empty DIR counts as no capture in the checks below, which test captureDir for
      // emptiness.
      o.captureDir = value;
    } else if (arg == "--video") {
      o.videoFile = value;
    } else if (arg == "--bench-csv") {
      o.benchCsv = value;
      hasCsv = true;
    } else if (arg == "--fps") {
      if (!readCount(value, 1, 1000, &o.fps)) {
        message = "--fps " + value + ": the frame rate must be a whole number from 1 to 1000";
        return false;
      }
      hasFps = true;
    } else if (arg == "--from") {
      if (!readSeconds(value, &o.from)) {
        message = "--from " + value + ": the start must be a number of seconds, 0 or more";
        return false;
      }
      o.hasFrom = true;
    } else if (arg == "--to") {
      if (!readSeconds(value, &o.to)) {
        message = "--to " + value + ": the end must be a number of seconds, 0 or more";
        return false;
      }
      o.hasTo = true;
    } else if (arg == "--size") {
      if (!readSize(value, &o.width, &o.height)) {
        message = "--size " + value + ": the size must be WIDTHxHEIGHT, each from 16 to 8192 pixels";
        return false;
      }
      hasSize = true;
    }
  }
  o.classicCommandLine = classic;
  // Help and version skip every combination check, so other switches given with them go
  // unexamined.
  if (o.mode == RunMode::help || o.mode == RunMode::version) return true;
  // This runs before the description modes return, so --markdown with --new is refused.
  if (o.markdown && o.mode != RunMode::describe) {
    message = "--markdown goes with --describe";
    return false;
  }
  // The description modes take no further checks; capture, time and loop switches given with them
  // are not examined.
  if (o.mode == RunMode::describe || o.mode == RunMode::newDescription) return true;
  if (o.listVariables && o.mode != RunMode::check) {
    message = "--variables goes with --check";
    return false;
  }
  if (o.json && o.mode != RunMode::check && o.mode != RunMode::preflight) {
    message = "--json goes with --check or --preflight";
    return false;
  }
  // Preflight refuses the writing and loop switches and falls back to its own size and rate; the
  // later checks still apply, so --repeat and --overwrite are refused with it too.
  if (o.mode == RunMode::preflight) {
    if (!o.captureDir.empty() || !o.videoFile.empty() || hasCsv || o.hasLoop) {
      message = "--preflight writes nothing and plays no loop: leave out --capture, --video, --bench-csv and --loop";
      return false;
    }
    // A --size or --fps that was given keeps its value; only the one left out takes the preflight
    // default.
    if (!hasSize) {
      o.width = preflightWidth;
      o.height = preflightHeight;
    }
    if (!hasFps) o.fps = preflightFps;
  }
  // A check takes no output or timing switch; returning here means the checks below, --repeat's
  // and --overwrite's among them, are not reached.
  if (o.mode == RunMode::check) {
    if (!o.captureDir.empty() || !o.videoFile.empty() || o.hasTo || hasFps || hasSize || hasCsv || o.hasFrom ||
        o.hasLoop) {
      message = "--check loads and checks the production; it takes no capture, bench or time switches";
      return false;
    }
    return true;
  }
  // A play with a capture folder or a video file becomes a capture here, before the --repeat and
  // --loop checks, so those then refuse "--repeat --capture DIR".
  if (o.mode == RunMode::play && (!o.captureDir.empty() || !o.videoFile.empty())) o.mode = RunMode::capture;
  if (o.overwrite && o.captureDir.empty()) {
    message = "--overwrite goes with --capture DIR";
    return false;
  }
  if (o.mode == RunMode::bench && (!o.captureDir.empty() || !o.videoFile.empty())) {
    message = "--bench writes nothing: leave out --capture and --video";
    return false;
  }
  // Repeat needs a plain play: any other mode that reaches here, tempo included, refuses it, and
  // so does a loop.
  if (o.repeat && (o.mode != RunMode::play || o.hasLoop)) {
    message = "--repeat goes with a play, without --loop, --capture, --video, --bench or --preflight";
    return false;
  }
  if (o.hasLoop && o.mode != RunMode::play) {
    message = "--loop goes with a play, not with --capture, --video or --bench";
    return false;
  }
  // Of the timing switches, a play accepts only --from.
  if (o.mode == RunMode::play && (o.hasTo || hasFps || hasSize)) {
    message = "--fps, --to and --size go with --capture, --video or --bench";
    return false;
  }
  if (hasCsv && o.mode != RunMode::bench) {
    message = "--bench-csv goes with --bench";
    return false;
  }
  // o.to is compared whether or not --to was given, so with --to absent --from is held against
  // whatever o.to holds; the message cuts the end to whole seconds, so 295.9 shows as 295.
  if (o.hasFrom && o.from >= o.to) {
    message = "--from must be before the end (" + std::to_string(static_cast<int>(o.to)) + " s)";
    return false;
  }
  return true;
}
