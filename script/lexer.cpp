// Chunks, comment cleaning with line counting, and the three readers that
// share the context's position counter.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "runtime/files/text_readers.h"
#include "script/internal.h"
#include "script/state.h"
#include "script/traps.h"

namespace {

struct Keyword {
  const char* text;
  int32_t code;
};

const Keyword typeKeywords[] = {
    {"int", varInt},       {"float", varFloat},     {"vec2", varVec2},   {"vec3", varVec3},
    {"vec4", varVec4},     {"curve", varCurve},     {"string", varString}, {"texture", varTexture},
    {"mesh", varMesh},     {"material", varMaterial},
};

bool isStatementDelimiter(char c) { return c != 0 && std::strchr("()*+-/;={}", c) != nullptr; }
bool isExpressionDelimiter(char c) { return c != 0 && std::strchr("()*+-/;\"", c) != nullptr; }

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int32_t typeCode(const std::string& name) {
  for (const Keyword& k : typeKeywords) {
    if (name == k.text) return k.code;
  }
  return -1;
}

// Appends identifier characters to the name; before the first one, skips any
// character that is not a delimiter. Stops on the delimiter without taking it.
template <bool (*isDelimiter)(char)>
void readRun(ScriptContext& ctx, Token& token) {
  int32_t size = static_cast<int32_t>(ctx.parse->chunk.size());
  int32_t p = ctx.parse->position;
  while (p < size) {
    char c = ctx.parse->chunk[p];
    if (isIdentifierChar(c)) {
      token.name.push_back(c);
    } else if (!token.name.empty() || isDelimiter(c)) {
      break;
    }
    ++p;
  }
  ctx.parse->position = p;
  token.end = p;
  token.atEnd = token.name.empty() && p >= size;
}

std::string formatPrefix(const char* format, int32_t line, int32_t column) {
  char prefix[96];
  std::snprintf(prefix, sizeof prefix, format, line, column);
  return prefix;
}

}  // namespace

bool isIdentifierChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.';
}

char charAt(const ScriptContext& ctx, int32_t position) {
  if (position < 0 || position >= static_cast<int32_t>(ctx.parse->chunk.size())) return 0;
  return ctx.parse->chunk[position];
}

bool atChunkEnd(const ScriptContext& ctx) { return ctx.parse->position >= static_cast<int32_t>(ctx.parse->chunk.size()); }

void skipOneBlank(ScriptContext& ctx) {
  if (charAt(ctx, ctx.parse->position) == ' ') ++ctx.parse->position;
}

bool readNumber(const std::string& run, float* value) { return !run.empty() && readDecimal(run.c_str(), value); }

int32_t builtinCode(const std::string& name) {
  for (int32_t id = 0; id < builtinCount; ++id) {
    if (name == builtinTable[id].name) return id;
  }
  return -1;
}

// Statement token: a run, classified as type keyword, built-in name, "if" or
// "while"; an empty run stopped by "{" or "}" gives keyword 2 or 3.
Token readStatementToken(ScriptContext& ctx) {
  Token token;
  readRun<isStatementDelimiter>(ctx, token);
  token.type = typeCode(token.name);
  token.builtin = builtinCode(token.name);
  if (token.name == "if") {
    token.keyword = 0;
  } else if (token.name == "while") {
    token.keyword = 1;
  } else if (token.name.empty()) {
    char c = charAt(ctx, ctx.parse->position);
    if (c == '{') token.keyword = 2;
    if (c == '}') token.keyword = 3;
  }
  return token;
}

// Expression token: a run (with its built-in code), or else one of ( ) " + - * /
// taken as bracket or operator. A ";" stays unread.
Token readExpressionToken(ScriptContext& ctx) {
  Token token;
  readRun<isExpressionDelimiter>(ctx, token);
  if (!token.name.empty()) {
    token.builtin = builtinCode(token.name);
    return token;
  }
  switch (charAt(ctx, ctx.parse->position)) {
    case '(': token.bracket = 0; break;
    case ')': token.bracket = 1; break;
    case '"': token.bracket = 2; break;
    case '+': token.op = opAdd; break;
    case '-': token.op = opSubtract; break;
    case '*': token.op = opMultiply; break;
    case '/': token.op = opDivide; break;
    default: return token;
  }
  ++ctx.parse->position;
  return token;
}

// After an opening quote: the text up to the closing quote (taken) or a ";"
// or the end of the chunk (not taken). No escapes.
std::string readStringLiteral(ScriptContext& ctx) {
  std::string text;
  int32_t size = static_cast<int32_t>(ctx.parse->chunk.size());
  while (ctx.parse->position < size) {
    char c = ctx.parse->chunk[ctx.parse->position];
    if (c == ';') break;
    ++ctx.parse->position;
    if (c == '"') break;
    text.push_back(c);
  }
  return text;
}

std::vector<std::string_view> cutChunks(std::string_view body) {
  std::vector<std::string_view> chunks;
  size_t begin = 0;
  for (size_t i = 0; i < body.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(body[i]);
    if (c == ';' || c == '{' || c == '}') {
      chunks.push_back(body.substr(begin, i + 1 - begin));
      begin = i + 1;
    } else if (c == 255) {
      chunks.push_back(body.substr(begin, i - begin));
      begin = i + 1;
    }
  }
  return chunks;
}

// The cleaning rule: "//" up to the line feed is dropped (quotes do not
// protect it); the line feed itself stays. offsets, when given, receives each
// kept character's index in text. True when something other than white space
// is left.
bool cleanText(std::string_view text, std::string& out, std::vector<size_t>* offsets, int32_t* lineFeeds) {
  out.clear();
  if (offsets) offsets->clear();
  bool inComment = false;
  bool blank = true;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n') {
      if (lineFeeds) ++*lineFeeds;
      inComment = false;
    } else if (inComment) {
      continue;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      inComment = true;
      continue;
    }
    out.push_back(c);
    if (offsets) offsets->push_back(i);
    if (!isWhiteSpace(c)) blank = false;
  }
  return !blank;
}

// Copies the chunk without its "//" comments into ctx.parse->chunk, counting
// lines, and keeps where each character stood in the body.
bool cleanChunk(ScriptContext& ctx, std::string_view chunk) {
  ParseState& parse = *ctx.parse;
  bool fromBody = !parse.body.empty() && chunk.data() >= parse.body.data() &&
                  chunk.data() + chunk.size() <= parse.body.data() + parse.body.size();
  bool content = cleanText(chunk, parse.chunk, fromBody ? &parse.bodyOffsets : nullptr, &ctx.parse->lineNumber);
  if (!fromBody) {
    parse.bodyOffsets.clear();
  } else {
    size_t start = static_cast<size_t>(chunk.data() - parse.body.data());
    for (size_t& offset : parse.bodyOffsets) offset += start;
  }
  return content;
}

bool isBlankScriptText(std::string_view text) {
  std::string cleaned;
  return !cleanText(text, cleaned, nullptr, nullptr);
}

std::string_view unparsedTail(std::string_view body) {
  size_t end = 0;
  for (std::string_view chunk : cutChunks(body)) end = static_cast<size_t>(chunk.data() + chunk.size() - body.data());
  // a chunk ended by a byte 255 leaves the byte out
  if (end < body.size() && static_cast<unsigned char>(body[end]) == 255) ++end;
  return body.substr(end);
}

namespace {

// After a parse, whether it ended well or not: no body is being parsed.
void endParse(ParseState& parse) {
  parse.body = {};
  parse.bodyLineStarts.clear();
  parse.bodyOffsets.clear();
  parse.chunkIndex = 0;
}

}  // namespace

std::optional<ScriptProblem> parseChunk(ScriptContext& ctx, std::string_view chunk) {
  try {
    parseStatement(ctx, chunk);
  } catch (ParseFailure& failure) {
    return std::move(failure.problem);
  }
  return std::nullopt;
}

std::optional<ScriptProblem> parseScriptBody(ScriptContext& ctx, std::string_view body,
                                             const std::vector<size_t>& skippedChunks) {
  ParseState& parse = *ctx.parse;
  parse.body = body;
  ctx.parsedBody = std::string(body);
  parse.bodyLineStarts = lineStartsOf(body);
  std::vector<std::string_view> chunks = cutChunks(body);
  try {
    for (size_t i = 0; i < chunks.size(); ++i) {
      parse.chunkIndex = i;
      if (std::find(skippedChunks.begin(), skippedChunks.end(), i) != skippedChunks.end()) {
        parseStandIn(ctx, chunks[i]);
      } else {
        parseStatement(ctx, chunks[i]);
      }
    }
  } catch (ParseFailure& failure) {
    endParse(parse);
    return std::move(failure.problem);
  }
  endParse(parse);
  return std::nullopt;
}

SourcePlace sourcePlaceOf(const ScriptContext& ctx, int32_t position) {
  const ParseState& parse = *ctx.parse;
  if (parse.body.empty() || parse.bodyOffsets.empty()) return {};
  size_t k = position < 0 ? 0 : static_cast<size_t>(position);
  if (k >= parse.bodyOffsets.size()) k = parse.bodyOffsets.size() - 1;
  return placeInLines(parse.body, parse.bodyLineStarts, parse.bodyOffsets[k], bodyFirstLine);
}

namespace {

// Every parse error ends here: the problem at the editor's place where it is
// known, thrown to the parse's entry.
[[noreturn]] void reportParseError(const ScriptContext& ctx, int32_t offending, const std::string& message,
                                   const std::string& playText, const std::string& unknownVariable = "") {
  const ParseState& parse = *ctx.parse;
  ScriptProblem failed;
  failed.chunkIndex = parse.chunkIndex;
  failed.unknownVariable = unknownVariable;
  Problem& problem = failed.problem;
  problem.file = ctx.effectName;
  problem.place = sourcePlaceOf(ctx, offending);
  problem.kind = "parse";
  problem.message = message;
  problem.playText = playText;
  // An error after a line break the statement ran over is the missing ";"'s.
  if (problem.place.line > 0) {
    std::string_view chunk = parse.body.substr(parse.bodyOffsets.front(),
                                               parse.bodyOffsets.back() + 1 - parse.bodyOffsets.front());
    size_t k = std::min(static_cast<size_t>(std::max(offending, 0)), parse.bodyOffsets.size() - 1);
    size_t missing = missingSemicolonIn(parse.body, chunk);
    if (missing != std::string::npos && parse.bodyOffsets[k] > missing) {
      SourcePlace at = placeInLines(parse.body, parse.bodyLineStarts, missing, bodyFirstLine);
      problem.message = "no ';' at the end of line " + std::to_string(at.line) + ", so the next line is read as " +
                        "part of this statement: " + message;
      problem.place = at;
    }
  }
  throw ParseFailure{std::move(failed)};
}

}  // namespace

void parseError(const ScriptContext& ctx, int32_t column, const std::string& message, int32_t offending) {
  std::string text = formatPrefix("Error on line %d, col %d:\n", ctx.parse->lineNumber, column);
  reportParseError(ctx, offending >= 0 ? offending : column, message, text + ctx.parse->chunk + "\n\n" + message);
}

void variableNotFound(const ScriptContext& ctx, int32_t column, const std::string& name, int32_t offending) {
  std::string text = formatPrefix("Error on line %d, col%d:\n", ctx.parse->lineNumber, column);
  std::string message = "Variable named " + name + " not found.";
  reportParseError(ctx, offending >= 0 ? offending : column, message, text + ctx.parse->chunk + "\n\n" + message,
                   name);
}

void unexpectedEnd(const ScriptContext& ctx) {
  parseError(ctx, ctx.parse->position, "Unexpected end of statement. Missing ; before { or }?");
}

SourcePlace scriptLoadPlace() { return scriptState.loadPlace; }
