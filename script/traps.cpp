/*
 * Scans a description's text, without parsing it, for two misreadings: a line that ends with an
 * operand while the next line begins like a new statement (a missing ";"), and a "-" that directly
 * follows another operator. findScriptTraps reports both kinds for every chunk. missingSemicolonIn
 * asks the same scan to stop at the first missing ";". The rest supports messages about variables:
 * it collects the names a parsed statement tree reads, locates the code in the header line, and
 * measures edit distance so a missing variable can be matched to a near declaration with "did you
 * mean".
 */
#include "script/traps.h"

#include <algorithm>
#include <cstring>

#include "script/internal.h"

namespace {

// The "\n" character is left out on purpose, because findInChunk treats line breaks separately as
// the points where a statement may be missing its ";".
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
// Digits are excluded, so a line that begins with a number is never read as the start of a
// statement.
bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
// What an expression can end with: a name, a number, ")" or a closing quote.
bool endsOperand(char c) { return isIdentifierChar(c) || c == ')' || c == '"'; }

// statementStart uses these ten words to recognise a "type name" declaration on the next line.
bool isTypeWord(const std::string& word) {
  static const char* const words[] = {"int",  "float",  "vec2",    "vec3", "vec4",
                                      "curve", "string", "texture", "mesh", "material"};
  for (const char* w : words) {
    if (word == w) return true;
  }
  return false;
}

// The chunk with its "//" comments blanked, so offsets stay those of the body.
std::string withoutComments(std::string_view chunk) {
  std::string text(chunk);
  bool inComment = false;
  for (size_t i = 0; i < text.size(); ++i) {
    // The line break ends a comment and is itself kept, so offsets and line starts stay the same
    // as in the body.
    if (text[i] == '\n') {
      inComment = false;
    } else if (inComment) {
      text[i] = ' ';
    } else if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      inComment = true;
      // Only the first "/" is blanked here; the second is blanked on the next pass, because
      // inComment is already set.
      text[i] = ' ';
    }
  }
  return text;
}

// When the line at begin reads as the start of a statement (an assignment
// "name =" but not "==", a declaration "type name", a built-in call, "if ("
// or "while ("): how it begins, for the message ("lightPos = …"); else "".
std::string statementStart(const std::string& text, size_t begin, size_t end) {
  // Examples: "  lightPos = vec3(1)" gives "lightPos = …"; "x == 1" gives "" because of the second
  // "="; "float a;" gives "float a …"; "if (" gives "if(…".
  size_t p = begin;
  while (p < end && isBlank(text[p])) ++p;
  if (p >= end || !isNameStart(text[p])) return {};
  size_t nameEnd = p;
  while (nameEnd < end && isIdentifierChar(text[nameEnd])) ++nameEnd;
  std::string word = text.substr(p, nameEnd - p);
  size_t q = nameEnd;
  while (q < end && isBlank(text[q])) ++q;
  // Zero stands for the end of the line and matches none of the cases below.
  char next = q < end ? text[q] : 0;
  // "name =" at the very end of the line still counts, because there is no second character that
  // could make it "==".
  if (next == '=' && (q + 1 >= end || text[q + 1] != '=')) return word + " = …";
  if (isTypeWord(word) && isNameStart(next)) {
    size_t r = q;
    while (r < end && isIdentifierChar(text[r])) ++r;
    return word + " " + text.substr(q, r - q) + " …";
  }
  if (next == '(' && (builtinCode(word) >= 0 || word == "if" || word == "while")) return word + "(…";
  return {};
}

int lineOf(const std::vector<size_t>& lineStarts, size_t offset) {
  auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
  return static_cast<int>(after - lineStarts.begin()) - 1 + bodyFirstLine;
}

void findInChunk(std::string_view body, const std::vector<size_t>& lineStarts, std::string_view chunk,
                 size_t chunkIndex, std::vector<ScriptTrap>& out, bool firstOnly) {
  // chunk must be a view into body, so the pointer difference gives the chunk's offset within the
  // body.
  const size_t base = static_cast<size_t>(chunk.data() - body.data());
  const std::string text = withoutComments(chunk);
  bool inQuote = false;
  size_t lastContent = std::string::npos;  // the last character that is no blank, before this line
  size_t lineBegin = 0;
  char lastOperator = 0;  // the latest + - * / with only blanks after it
  for (size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : '\n';
    // A line break leaves lastContent and lastOperator unchanged. Blank lines between two
    // statements therefore do not matter, and "x +" followed by "-y" on the next line is still
    // caught.
    if (c == '\n') {
      lineBegin = i + 1;
      continue;
    }
    // The check runs at each line's first character, even if that character is a blank, because
    // statementStart skips blanks itself. Example: for "a = b" followed by "c = 2;", lastContent
    // is "b" and the new line reads "c = …", so a trap is recorded.
    if (i == lineBegin && lastContent != std::string::npos && !inQuote && endsOperand(text[lastContent])) {
      size_t lineEnd = text.find('\n', i);
      if (lineEnd == std::string::npos) lineEnd = text.size();
      std::string start = statementStart(text, i, lineEnd);
      if (!start.empty()) {
        // The offset points just past the previous line's last character, where the ";" belongs;
        // at - 1 is that character itself, used to find its line.
        size_t at = base + lastContent + 1;
        int missingLine = lineOf(lineStarts, at - 1);
        out.push_back({ScriptTrap::missingSemicolon, chunkIndex, at,
                       "no ';' at the end of line " + std::to_string(missingLine) + ": line " +
                           std::to_string(lineOf(lineStarts, base + i)) + "'s '" + start +
                           "' is read as part of this statement"});
        // When firstOnly is set, the scan stops here, and the minus check below is skipped, so
        // missingSemicolonIn only ever gets ";" traps.
        if (firstOnly) return;
      }
    }
    if (isBlank(c)) continue;
    if (c == '"') inQuote = !inQuote;
    // Catches "x * -y" and "x - -y": the previous non-blank character, outside quotes, was an
    // operator.
    if (!inQuote && c == '-' && lastOperator && !firstOnly) {
      std::string op(1, lastOperator);
      out.push_back({ScriptTrap::minusAfterOperator, chunkIndex, base + i,
                     "a '-' right after '" + op + "' replaces it: 'x " + op + " -y' reads as 'x - y' (write 'x " + op +
                         " (-y)')"});
    }
    lastOperator = !inQuote && std::strchr("+-*/", c) ? c : 0;
    lastContent = i;
  }
}

}  // namespace

// Each chunk's index is its position in cutChunks' order, which ScriptTrap::chunkIndex refers to.
std::vector<ScriptTrap> findScriptTraps(std::string_view body) {
  std::vector<ScriptTrap> traps;
  std::vector<std::string_view> chunks = cutChunks(body);
  std::vector<size_t> lineStarts = lineStartsOf(body);
  for (size_t i = 0; i < chunks.size(); ++i) findInChunk(body, lineStarts, chunks[i], i, traps, false);
  return traps;
}

// The chunk index of 0 does not matter here; only the first trap's offset is used.
size_t missingSemicolonIn(std::string_view body, std::string_view chunk) {
  std::vector<ScriptTrap> traps;
  findInChunk(body, lineStartsOf(body), chunk, 0, traps, true);
  return traps.empty() ? std::string::npos : traps.front().offset;
}

namespace {

// Duplicate names are not removed. An alias "p.x" adds both "p.x" and "p".
void addName(const Variable* v, std::vector<std::string>& out) {
  if (!v || v->name.empty()) return;
  out.push_back(v->name);
  size_t dot = v->name.find('.');
  if (dot != std::string::npos) out.push_back(v->name.substr(0, dot));
}

// node.target is deliberately not added, because an assignment target is not a read; its subscript
// variable is. The walk goes down into argument nodes and sub-sections.
void collectReads(const ScriptNode& node, std::vector<std::string>& out) {
  addName(node.targetIndexVar, out);
  addName(node.left, out);
  addName(node.right, out);
  addName(node.leftIndexVar, out);
  addName(node.rightIndexVar, out);
  for (const ExprItem& item : node.items) {
    addName(item.variable, out);
    addName(item.indexVar, out);
    for (const auto& argument : item.nodes) collectReads(*argument, out);
  }
  for (const auto& child : node.children) collectReads(*child, out);
}

}  // namespace

std::vector<std::string> namesStatementsRead(const ScriptContext& ctx) {
  std::vector<std::string> names;
  if (ctx.parse && ctx.parse->rootBlock) collectReads(*ctx.parse->rootBlock, names);
  return names;
}

SourcePlace codePlaceIn(const std::vector<unsigned char>& description, const std::string& code) {
  std::string_view text(reinterpret_cast<const char*>(description.data()), description.size());
  std::string_view header = text.substr(0, text.find('\n'));
  size_t at = header.find(code, header.find("code"));
  return {1, placeInText(header, at == std::string::npos ? 0 : at).column};
}

std::string readKindText(const std::string& kind) {
  if (kind == "float/vec") return "float or vector";
  if (kind == "string/texture") return "texture or string";
  return kind;
}

// This is Levenshtein distance kept in a single row. diagonal holds the previous row's value at j
// - 1. Example: "kurvi" to "kurve" gives 1.
size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// A "frame" that is missing, or is not an int, counts as set-up.
bool readsPerFrame(const ScriptContext& ctx) {
  const Variable* frame = findVariable(ctx, "frame");
  return frame && frame->type == varInt && frame->ints[0] > 0;
}

// best starts at 3, so only distances 0 to 2 qualify. The strict "<" keeps the earliest
// declaration at the smallest distance. Aliases are skipped, and so are declarations with no
// source line (line <= 0).
AuthorLine missingVariableLine(const ScriptContext& ctx, const std::string& name, const std::string& kind,
                               bool perFrame) {
  const std::string reads = "the code '" + ctx.code + "' reads it as " + readKindText(kind) + " " +
                            (perFrame ? "on every frame" : "at set-up");
  const Variable* nearest = nullptr;
  size_t best = 3;
  for (const auto& v : ctx.declared) {
    if (v->declaredAt.line <= 0 || v->isAlias) continue;
    size_t d = editDistance(name, v->name);
    if (d < best) best = d, nearest = v.get();
  }
  if (nearest) {
    return {nearest->declaredAt.line, nearest->declaredAt.column,
            "'" + nearest->name + "' — did you mean '" + name + "'? variable '" + name + "' not found: " + reads};
  }
  return {ctx.codePlace.line, ctx.codePlace.column, "variable '" + name + "' not found: " + reads};
}
