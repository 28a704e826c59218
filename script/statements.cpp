// One statement per chunk. What belongs to loading (variables, curves,
// meshes, textures, materials) happens here; what runs every frame becomes a
// node in the current sub-section.
#include <cstdio>

#include "script/internal.h"
#include "script/state.h"

namespace {

// Steps to the next "=" (true) or ";" (false); a chunk that ends first has
// lost its ";" to a "{", "}" or byte 255.
bool advanceToAssign(ScriptContext& ctx) {
  for (;;) {
    char c = charAt(ctx, ctx.parse->position);
    if (c == '=') return true;
    if (c == ';') return false;
    if (atChunkEnd(ctx)) unexpectedEnd(ctx);
    ++ctx.parse->position;
  }
}

// "2", "17x": the leading digits as an integer; fallback when there are none.
int readInteger(const std::string& run, int fallback) {
  if (run.empty() || run[0] < '0' || run[0] > '9') return fallback;
  long long value = 0;
  for (char c : run) {
    if (c < '0' || c > '9') break;
    if (value < 2147483647LL) value = value * 10 + (c - '0');
  }
  return value > 2147483647LL ? 2147483647 : static_cast<int>(value);
}

int32_t nestingDepth(const ScriptNode* block) {
  int32_t depth = 0;
  for (; block->parent; block = block->parent) ++depth;
  return depth;
}

void reportMissingLoader(const ScriptContext& ctx, const char* what, const std::string& name) {
  std::fprintf(stderr, "%s: no %s loader in this build; \"%s\" not loaded\n", ctx.effectName.c_str(), what,
               name.c_str());
}

// declaration -> type name [ "[" size "]" ] [ "=" value ] ";"
Variable* parseDeclaration(ScriptContext& ctx, const Token& type) {
  Token name = readStatementToken(ctx);
  const int32_t namePosition = ctx.parse->position - static_cast<int32_t>(name.name.size());
  if (name.type >= 0 || name.builtin >= 0) {
    parseError(ctx, ctx.parse->position, "Variable name expected after type name " + type.name + ".", name.start());
  }
  int32_t size = 1;
  if (charAt(ctx, ctx.parse->position) == '[') {
    ++ctx.parse->position;
    Token sizeToken = readStatementToken(ctx);
    float number;
    if (readNumber(sizeToken.name, &number)) {
      size = truncToInt(number);
    } else if (Variable* v = findVariable(ctx, sizeToken.name)) {
      size = v->type == varInt ? v->ints[0] : v->type == varFloat ? truncToInt(v->floats[0]) : 1;
    } else {
      parseError(ctx, ctx.parse->position, "Invalid array subscript " + sizeToken.name + ".", sizeToken.start());
    }
    skipPastSubscriptEnd(ctx);
    if (size < 1 || size > maxArraySize) {
      parseError(ctx, ctx.parse->position,
                 "Array size " + std::to_string(size) + " out of range 1 to " + std::to_string(maxArraySize) + ".");
    }
  }
  Variable* v = declareVariable(ctx, name.name, type.type, size);
  if (!v) parseError(ctx, ctx.parse->position, "Param " + name.name + " redefinition.", namePosition);
  v->declaredAt = sourcePlaceOf(ctx, namePosition);
  if (!advanceToAssign(ctx)) return nullptr;
  ctx.parse->pendingIndex = 0;
  ctx.parse->pendingIndexVar = nullptr;
  ++ctx.parse->position;
  ctx.parse->assignPending = 1;
  return v;
}

// assignment -> name [ "[" subscript "]" ] "=" value ";"  (without "=": ignored)
Variable* parseAssignment(ScriptContext& ctx, const Token& name) {
  int32_t constant = 0;
  Variable* indexVar = nullptr;
  if (charAt(ctx, ctx.parse->position) == '[') readSubscript(ctx, &constant, &indexVar);
  if (!advanceToAssign(ctx)) return nullptr;
  Variable* v = findVariable(ctx, name.name);
  if (!v) parseError(ctx, ctx.parse->position, "Undefined parameter " + name.name + ".", name.start());
  ctx.parse->pendingIndex = constant;
  ctx.parse->pendingIndexVar = indexVar;
  ++ctx.parse->position;
  ctx.parse->assignPending = 1;
  return v;
}

std::unique_ptr<Variable> constantOperand(float number) {
  auto v = std::make_unique<Variable>();
  v->type = varFloat;
  v->floatStorage.assign(1, number);
  v->floats = v->floatStorage.data();
  return v;
}

// A condition operand: a number (held outside the table) or a variable with
// an optional subscript.
void parseOperand(ScriptContext& ctx, Variable** operand, std::unique_ptr<Variable>* constant, int32_t* index,
                  Variable** indexVar) {
  Token token = readStatementToken(ctx);
  float number;
  if (readNumber(token.name, &number)) {
    *constant = constantOperand(number);
    *operand = constant->get();
    return;
  }
  *operand = findVariable(ctx, token.name);
  if (!*operand) variableNotFound(ctx, ctx.parse->position, token.name, token.start());
  if (charAt(ctx, ctx.parse->position) == '[') readSubscript(ctx, index, indexVar);
}

void skipBlanks(ScriptContext& ctx) {
  while (charAt(ctx, ctx.parse->position) == ' ') ++ctx.parse->position;
}

int32_t readCompare(ScriptContext& ctx, const std::string& keyword) {
  char a = charAt(ctx, ctx.parse->position);
  char b = charAt(ctx, ctx.parse->position + 1);
  int32_t code = -1;
  int32_t length = 2;
  if (a == '=' && b == '=') code = cmpEqual;
  else if (a == '<' && b == '=') code = cmpLessEqual;
  else if (a == '>' && b == '=') code = cmpGreaterEqual;
  else if (a == '!' && b == '=') code = cmpNotEqual;
  else if (a == '<') code = cmpLess, length = 1;
  else if (a == '>') code = cmpGreater, length = 1;
  if (code < 0) parseError(ctx, ctx.parse->position, "Invalid condition compare type in " + keyword + ".");
  ctx.parse->position += length;
  return code;
}

// condition -> ("if" | "while") "(" operand compare operand ")" ...
// The rest of the chunk is not examined; the sub-section runs to the next "}" chunk.
void parseCondition(ScriptContext& ctx, const Token& keyword) {
  Token open = readExpressionToken(ctx);
  if (open.bracket != 0) {
    parseError(ctx, ctx.parse->position, "Expected opening brace after condition " + keyword.name + ".", open.start());
  }
  auto node = std::make_unique<ScriptNode>();
  node->kind = keyword.keyword;
  parseOperand(ctx, &node->left, &node->leftConstant, &node->leftIndex, &node->leftIndexVar);
  skipBlanks(ctx);
  node->compare = readCompare(ctx, keyword.name);
  skipBlanks(ctx);
  parseOperand(ctx, &node->right, &node->rightConstant, &node->rightIndex, &node->rightIndexVar);
  Token close = readExpressionToken(ctx);
  if (close.bracket != 1) parseError(ctx, ctx.parse->position, "Expected brace close after condition " + keyword.name + ".");
  if (nestingDepth(ctx.parse->currentBlock) + 1 > maxNesting) parseError(ctx, ctx.parse->position, "Sub-sections nested too deeply.");
  node->parent = ctx.parse->currentBlock;
  ScriptNode* raw = node.get();
  ctx.parse->currentBlock->children.push_back(std::move(node));
  ctx.parse->currentBlock = raw;
}

// Runs a value list: tokens up to the ";" (after at most one blank), calling
// literal for each quoted text and other for every other token.
template <class Literal, class Other>
void readValueList(ScriptContext& ctx, Literal literal, Other other) {
  for (;;) {
    skipOneBlank(ctx);
    if (charAt(ctx, ctx.parse->position) == ';') return;
    if (atChunkEnd(ctx)) unexpectedEnd(ctx);
    Token token = readExpressionToken(ctx);
    if (token.bracket == 2) {
      literal(readStringLiteral(ctx), token);
    } else {
      other(token);
    }
  }
}

// Names the place of the token just read as where a file is being loaded.
struct LoadPlace {
  LoadPlace(const ScriptContext& ctx, int32_t position) { scriptState.loadPlace = sourcePlaceOf(ctx, position); }
  ~LoadPlace() { scriptState.loadPlace = {}; }
};

void loadListItem(ScriptContext& ctx, Variable& target, const std::string& literal) {
  const ScriptResourceLoaders& loaders = scriptState.loaders;
  // the literal's opening quote: position is past its closing one
  LoadPlace place(ctx, ctx.parse->position - static_cast<int32_t>(literal.size()) - 2);
  if (!ctx.readsFiles && target.type != varString) {
    // the curve list keeps its count; meshes and materials are appended only when read
    if (target.type == varCurve) appendCurve(target, std::make_unique<Curve>());
    return;
  }
  switch (target.type) {
    case varCurve:
      appendCurve(target, std::make_unique<Curve>(loadCurve(literal)));
      target.files.push_back(literal);
      break;
    case varString:
      setText(target, literal);
      break;
    case varMesh:
      if (!loaders.loadMesh) {
        reportMissingLoader(ctx, "mesh", literal);
      } else if (std::shared_ptr<Mesh> mesh = loaders.loadMesh(literal)) {
        appendMesh(target, std::move(mesh));
        target.files.push_back(literal);
      }
      break;
    case varMaterial:
      if (!loaders.loadMaterial) {
        reportMissingLoader(ctx, "material", literal);
      } else if (std::shared_ptr<Material> material = loaders.loadMaterial(literal)) {
        appendMaterial(target, std::move(material));
        target.files.push_back(literal);
      }
      break;
    default:
      break;
  }
}

// What one texture value list collects; nothing is reset between calls.
struct TextureList {
  enum Mode { none, load, make };
  std::string fileName;
  std::string textureName;
  int normalMap = 0;
  float saturation = 1.0f;
  int width = 0;
  int height = 0;
  Mode mode = none;
  int n = 0;  // argument number within the call
  int32_t callPosition = 0;  // of the call's name, for messages
};

// "in0".."in5" stand for the timeline entry's input names (empty past its list).
std::string inputName(const ScriptContext& ctx, const std::string& literal) {
  if (literal.size() != 3 || literal[0] != 'i' || literal[1] != 'n' || literal[2] < '0' || literal[2] > '5') {
    return literal;
  }
  size_t k = static_cast<size_t>(literal[2] - '0');
  return k < ctx.inputNames.size() ? ctx.inputNames[k] : std::string();
}

void finishTextureCall(ScriptContext& ctx, Variable& target, TextureList& list) {
  const ScriptResourceLoaders& loaders = scriptState.loaders;
  LoadPlace place(ctx, list.callPosition);
  if (list.mode == TextureList::load) {
    if (list.textureName.empty()) list.textureName = list.fileName;
    appendTextureName(target, list.textureName);
    if (!ctx.readsFiles) return;
    bool png = isPngName(list.fileName);
    if (png && loaders.loadPngTexture) {
      loaders.loadPngTexture(list.normalMap, list.textureName, list.fileName, list.saturation);
    } else if (!png && loaders.loadJpegTexture) {
      loaders.loadJpegTexture(list.normalMap, list.textureName, list.fileName);
    } else {
      reportMissingLoader(ctx, png ? "PNG texture" : "JPEG texture", list.fileName);
    }
  } else if (list.mode == TextureList::make) {
    appendTextureName(target, list.textureName);
    if (!ctx.readsFiles) return;
    if (loaders.makeTexture) {
      loaders.makeTexture(list.textureName, list.width, list.height);
    } else {
      reportMissingLoader(ctx, "texture", list.textureName);
    }
  }
}

// texture value -> { literal | "textureLoad(" file [, name [, normalMap [, saturation]]] ")"
//                 | "textureMake(" name [, width [, height]] ")" } ";"
void parseTextureList(ScriptContext& ctx, Variable& target) {
  TextureList list;
  auto afterToken = [&](const Token& token) {
    if (charAt(ctx, ctx.parse->position) == ',') {
      ++list.n;
      ++ctx.parse->position;
    }
    if (token.name == "textureLoad" || token.name == "textureMake") {
      list.mode = token.name == "textureLoad" ? TextureList::load : TextureList::make;
      list.n = 0;
      list.callPosition = ctx.parse->position - static_cast<int32_t>(token.name.size());
    } else if (token.bracket == 0) {
      list.n = 0;
    }
  };
  auto literal = [&](const std::string& text, const Token& token) {
    if (list.mode == TextureList::none) {
      appendTextureName(target, inputName(ctx, text));
    } else if (list.mode == TextureList::load) {
      if (list.n == 0) list.fileName = text;
      if (list.n == 1) list.textureName = text;
    } else if (list.n == 0) {
      list.textureName = text;
    }
    afterToken(token);
  };
  auto other = [&](const Token& token) {
    if (token.bracket == 1) {
      finishTextureCall(ctx, target, list);
    } else if (!token.name.empty() && list.mode == TextureList::load) {
      float number;
      if (list.n == 2) list.normalMap = readInteger(token.name, 1);
      if (list.n == 3) list.saturation = readNumber(token.name, &number) ? number : 1.0f;
    } else if (!token.name.empty() && list.mode == TextureList::make) {
      if (list.n == 1) list.width = readInteger(token.name, 0);
      if (list.n == 2) list.height = readInteger(token.name, 0);
    }
    afterToken(token);
  };
  readValueList(ctx, literal, other);
}

// The second half of a statement: an expression node for numeric targets and
// bare calls, a load-time value list for the others.
void parseValue(ScriptContext& ctx, Variable* target, int32_t type) {
  if ((type >= varInt && type <= varVec4) || type == -1) {
    auto node = std::make_unique<ScriptNode>();
    node->targetType = type;
    node->target = target;
    if (target) {
      node->targetIndex = ctx.parse->pendingIndex;
      node->targetIndexVar = ctx.parse->pendingIndexVar;
    }
    parseExpression(ctx, *node, 0, 0, false);
    ctx.parse->currentBlock->children.push_back(std::move(node));
  } else if (type == varTexture) {
    parseTextureList(ctx, *target);
  } else {
    readValueList(
        ctx, [&](const std::string& text, const Token&) { loadListItem(ctx, *target, text); }, [](const Token&) {});
  }
}

}  // namespace

// statement -> declaration | assignment | bare call | condition | "}" | anything else (ignored)
void parseStatement(ScriptContext& ctx, std::string_view chunk) {
  if (!cleanChunk(ctx, chunk)) return;
  ctx.parse->position = 0;
  ctx.parse->assignPending = 0;
  Token first = readStatementToken(ctx);
  Variable* target = nullptr;
  if (first.type >= 0) {
    target = parseDeclaration(ctx, first);
  } else if (first.builtin >= 0) {
    ctx.parse->position = 0;  // the whole chunk is the call's expression
    ctx.parse->assignPending = 1;
  } else if (first.keyword == -1) {
    target = parseAssignment(ctx, first);
  } else if (first.keyword == 3) {
    if (!ctx.parse->currentBlock->parent) parseError(ctx, ctx.parse->position, "Unexpected sub-section ending.");
    ctx.parse->currentBlock = ctx.parse->currentBlock->parent;
  } else if (first.keyword == 2) {
    parseError(ctx, ctx.parse->position, "Unexpected sub-section opening.");
  } else {
    parseCondition(ctx, first);
  }
  if (!ctx.parse->assignPending) return;
  const int32_t valueStart = ctx.parse->position;
  parseValue(ctx, target, target ? target->type : -1);
  if (target) noteAssignment(ctx, *target, valueStart, ctx.parse->position);
}

namespace {

// "type name" read from position on, declared without its value.
void declareStandIn(ScriptContext& ctx, int32_t position) {
  ctx.parse->position = position;
  Token first = readStatementToken(ctx);
  if (first.type < 0) return;
  Token name = readStatementToken(ctx);
  int32_t namePosition = ctx.parse->position - static_cast<int32_t>(name.name.size());
  if (!name.name.empty() && name.type < 0 && name.builtin < 0) {
    if (Variable* v = declareVariable(ctx, name.name, first.type, 1)) v->declaredAt = sourcePlaceOf(ctx, namePosition);
  }
}

}  // namespace

// stand-in -> (type name ... | anything) { "\n" type name ... } [ "{" ]: the
// declaration without its value (and those that start a later line, run
// into this statement by a missing ";", so that the ";" is the one problem),
// and a sub-section whose condition (0 == 1) never holds.
void parseStandIn(ScriptContext& ctx, std::string_view chunk) {
  if (!cleanChunk(ctx, chunk)) return;
  ctx.parse->assignPending = 0;
  declareStandIn(ctx, 0);
  for (size_t at = ctx.parse->chunk.find('\n'); at != std::string::npos; at = ctx.parse->chunk.find('\n', at + 1)) {
    declareStandIn(ctx, static_cast<int32_t>(at + 1));
  }
  const std::string& text = ctx.parse->chunk;
  if (text.empty() || text.back() != '{' || nestingDepth(ctx.parse->currentBlock) + 1 > maxNesting) return;
  auto node = std::make_unique<ScriptNode>();
  node->kind = nodeIf;
  node->compare = cmpEqual;
  node->leftConstant = constantOperand(0.0f);
  node->left = node->leftConstant.get();
  node->rightConstant = constantOperand(1.0f);
  node->right = node->rightConstant.get();
  node->parent = ctx.parse->currentBlock;
  ScriptNode* raw = node.get();
  ctx.parse->currentBlock->children.push_back(std::move(node));
  ctx.parse->currentBlock = raw;
}
