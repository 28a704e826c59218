// Places where a description reads as something other than it seems to,
// found in its text alone: a statement whose ";" is missing runs on over the
// line break into what reads as the next statement, and a "-" right after
// another operator replaces that operator. Both the check (as warnings) and
// the parser (to place the error a missing ";" causes) use them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/files/problem.h"

struct ScriptTrap {
  enum Kind { missingSemicolon, minusAfterOperator };
  Kind kind = missingSemicolon;
  size_t chunkIndex = 0;  // of cutChunks(body)
  size_t offset = 0;      // in the body: just after the line's last character, or at the "-"
  std::string message;
};

// Every trap of the body, in order.
std::vector<ScriptTrap> findScriptTraps(std::string_view body);
// The first missing ";" in a chunk of body (npos when the chunk has none):
// the body offset where it is missing.
size_t missingSemicolonIn(std::string_view body, std::string_view chunk);

struct ScriptContext;
// The names the parsed statements read (expression items, subscripts and
// condition operands; a component alias "p.x" counts as "p" as well), for
// finding a declaration nothing uses. Assignment targets are not reads.
std::vector<std::string> namesStatementsRead(const ScriptContext& ctx);

// Where the header line of a description names its code (line 1).
SourcePlace codePlaceIn(const std::vector<unsigned char>& description, const std::string& code);

// What an effect asked a variable for, in authors' words: "float or vector",
// "texture or string", or the kind itself.
std::string readKindText(const std::string& kind);

// The one line a play (on stderr) and the check give for a variable an effect
// reads that the script lacks: at the code in the header, or, when a declared
// name is within two edits of it, at that declaration with "did you mean".
struct AuthorLine {
  int line = 0;
  int column = 0;
  std::string message;
};
// perFrame: the read happens on every frame, not at set-up.
AuthorLine missingVariableLine(const ScriptContext& ctx, const std::string& name, const std::string& kind,
                               bool perFrame);
// Whether the instance has drawn a frame: its reads now are per-frame reads.
bool readsPerFrame(const ScriptContext& ctx);
// Edits (insert, delete, replace a character) from a to b.
size_t editDistance(const std::string& a, const std::string& b);
