// The program's own switches ("--capture", "--bench", "--from", ...), read
// before the classic substring switches "-window" and "-fps", which keep
// working on whatever the new switches leave over.
#pragma once

#include <string>
#include <vector>

#include "runtime/settings.h"  // playEndTime

enum class RunMode { play, capture, bench, help, version, check, preflight, describe, newDescription, tempo };

struct RunOptions {
  RunMode mode = RunMode::play;
  std::string captureDir;  // frames and soundtrack; empty with --video alone
  std::string videoFile;   // --video: piped to ffmpeg
  bool overwrite = false;  // --overwrite: a capture folder's earlier frames are removed first
  std::string benchCsv;    // --bench-csv
  int fps = 60;
  bool hasFrom = false;
  float from = 0.0f;       // seconds; defaults to the configuration's start
  float to = playEndTime;  // seconds, exclusive; without --to, the production's end
  bool hasTo = false;
  bool hasLoop = false;    // --loop A B: a play loops from B back to A (authoring keys on)
  float loopA = 0.0f;
  float loopB = 0.0f;
  bool repeat = false;     // --repeat: the play starts again at its end, for the audience
  int width = 0;           // --size; 0 keeps the configured resolution
  int height = 0;
  bool json = false;            // --check/--preflight --json: the problems as JSON lines
  bool listVariables = false;   // --check --variables: the table of what each code reads
  std::string describeCode;     // --describe CODE (empty lists the codes), --new CODE
  std::string newFile;          // --new CODE FILE; empty writes to stdout
  bool markdown = false;        // --describe --markdown: the whole reference (docs/effects.md)
  // What the new switches leave: read by the classic substring rules.
  std::string classicCommandLine;
};

// The preflight's defaults: small and sparse, enough to judge each scene.
constexpr int preflightWidth = 320, preflightHeight = 180, preflightFps = 10;

// Reads argv[1..]. False with a one-line message (no trailing newline) for
// an unknown switch or a bad value.
bool parseRunOptions(const std::vector<std::string>& args, RunOptions& options, std::string& message);

// One line per switch, configuration word and authoring key.
const char* runOptionsHelp();
