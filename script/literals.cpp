// Where a variable's value is written, so that the authors' tools can rewrite
// the numbers of a plain value in the file and leave everything else alone.
#include <cstdlib>

#include "runtime/files/text_readers.h"
#include "script/internal.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A run of identifier characters that reads whole as a decimal number, the way
// the expression reader takes it ("1e5" is one number; in "1e-3" the run is
// "1e", which is not).
bool wholeNumber(const std::string& run) {
  float value;
  if (!readNumber(run, &value)) return false;
  char* end = nullptr;
  std::strtof(run.c_str(), &end);
  return end == run.c_str() + run.size();
}

// The cleaned text from..to matched against  number  or  vecN "(" number { "," number } ")"
// where a number may have a "-" before it; the spans (cleaned positions) of each.
struct Reader {
  const std::string& text;
  int32_t at;
  int32_t end;
  std::vector<std::pair<int32_t, int32_t>> numbers;

  void blanks() {
    while (at < end && isBlank(text[at])) ++at;
  }
  std::string run() {
    std::string name;
    while (at < end && isIdentifierChar(text[at])) name.push_back(text[at++]);
    return name;
  }
  bool number() {
    blanks();
    int32_t begin = at;
    if (at < end && text[at] == '-') {
      ++at;
      blanks();
    }
    if (!wholeNumber(run())) return false;
    numbers.emplace_back(begin, at);
    blanks();
    return true;
  }
  bool take(char c) {
    blanks();
    if (at >= end || text[at] != c) return false;
    ++at;
    return true;
  }
};

int32_t vectorWidth(const std::string& name) {
  if (name == "vec2") return 2;
  if (name == "vec3") return 3;
  if (name == "vec4") return 4;
  return 0;
}

bool readPlainValue(Reader& r, int32_t components) {
  r.blanks();
  int32_t save = r.at;
  int32_t width = vectorWidth(r.run());
  if (width == 0) {
    r.at = save;
    return components == 1 && r.number() && r.at == r.end;
  }
  if (width != components || !r.take('(')) return false;
  for (int32_t k = 0; k < width; ++k) {
    if (!r.number() || !r.take(k + 1 < width ? ',' : ')')) return false;
  }
  r.blanks();
  return r.at == r.end;
}

Variable& assignedVariable(ScriptContext& ctx, Variable& target) {
  if (!target.isAlias || target.name.size() < 3) return target;
  Variable* vector = findVariable(ctx, target.name.substr(0, target.name.size() - 2));
  return vector && !vector->isAlias ? *vector : target;
}

}  // namespace

void noteAssignment(ScriptContext& ctx, Variable& target, int32_t valueStart, int32_t valueEnd) {
  Variable& v = assignedVariable(ctx, target);
  ParseState& parse = *ctx.parse;
  if (valueEnd > static_cast<int32_t>(parse.chunk.size())) valueEnd = static_cast<int32_t>(parse.chunk.size());
  ++v.assignments;
  v.literal.clear();
  v.literalNode = nullptr;
  Reader reader{parse.chunk, valueStart, valueEnd, {}};
  reader.blanks();
  v.valueAt = sourcePlaceOf(ctx, reader.at);
  int32_t last = valueEnd;
  while (last > reader.at && isBlank(parse.chunk[last - 1])) --last;
  v.valueText = parse.chunk.substr(reader.at, last - reader.at);
  int32_t components = v.type == varInt ? 1 : floatComponents(v.type);
  v.conditional = parse.currentBlock->parent != nullptr;
  if (v.assignments != 1 || &v != &target || components == 0) return;
  if (parse.bodyOffsets.empty() || !readPlainValue(reader, components)) return;
  v.literalNode = parse.currentBlock->children.empty() ? nullptr : parse.currentBlock->children.back().get();
  for (auto [begin, end] : reader.numbers) {
    size_t first = parse.bodyOffsets[begin];
    // a comment inside the number's characters leaves it out of the edits
    if (parse.bodyOffsets[end - 1] - first != static_cast<size_t>(end - 1 - begin)) return;
    v.literal.push_back({first, std::string(parse.body.substr(first, static_cast<size_t>(end - begin)))});
  }
}

bool hasEditableLiteral(const Variable& v) {
  int32_t components = v.type == varInt ? 1 : floatComponents(v.type);
  return v.assignments == 1 && v.count == 1 && !v.isAlias && !v.conditional && components > 0 &&
         v.literal.size() == static_cast<size_t>(components);
}

namespace {

void assignConstant(ScriptNode& node, float value) {
  node.items.clear();
  ExprItem item;
  item.kind = itemConstant;
  item.constant = value;
  node.items.push_back(std::move(item));
}

}  // namespace

void setLiteralValues(Variable& v, const std::vector<float>& values) {
  if (!hasEditableLiteral(v) || !v.literalNode || values.size() != v.literal.size()) return;
  ScriptNode& node = *v.literalNode;
  if (values.size() == 1) {
    assignConstant(node, values[0]);
    return;
  }
  // vecN( a, b, ... ): one call item whose arguments are the numbers
  if (node.items.size() != 1 || node.items[0].nodes.size() != values.size()) return;
  for (size_t k = 0; k < values.size(); ++k) assignConstant(*node.items[0].nodes[k], values[k]);
}
