// What the script sources share among themselves: the readers over the
// cleaned chunk, the parse-error path, conversions and the process-wide state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/files/problem.h"
#include "script/script.h"

// The running value of an evaluation.
struct ScriptValue {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
  const Variable* source = nullptr;  // the variable of the latest variable item
};

enum ItemKind : int32_t { itemCall = 0, itemGroup = 1, itemVariable = 2, itemConstant = 3, itemOperator = 4 };
enum ArithOp : int32_t { opAdd = 0, opSubtract = 1, opMultiply = 2, opDivide = 3 };
enum NodeKind : int32_t { nodeStatement = -1, nodeIf = 0, nodeWhile = 1 };
enum CompareOp : int32_t { cmpEqual = 0, cmpLess = 1, cmpLessEqual = 2, cmpGreater = 3, cmpGreaterEqual = 4, cmpNotEqual = 5 };

enum BuiltinId : int32_t {
  builtinSin, builtinCos, builtinSqrt, builtinPow, builtinAtan, builtinMod,
  builtinVec2, builtinVec3, builtinVec4, builtinCurvePos, builtinCurveTan, builtinUnit,
  builtinDot, builtinCross, builtinRotate, builtinSmooth, builtinLinearPulse, builtinSmoothPulse,
  builtinLinearOn, builtinLinearOff, builtinSmoothOn, builtinSmoothOff, builtinSrand, builtinRandf,
  builtinRandfs,
  builtinCount
};

// A built-in updates the running value from its argument values and the
// pending operator.
using BuiltinHandler = void (*)(ScriptValue& result, const ScriptValue* args, int32_t op);

struct ScriptNode;

// One item of an expression's flat list.
struct ExprItem {
  int32_t kind = itemConstant;
  int32_t op = opAdd;            // operator
  float constant = 0.0f;         // constant
  int32_t builtin = -1;          // call
  BuiltinHandler handler = nullptr;
  Variable* variable = nullptr;  // variable reference
  int32_t index = 0;             // its constant subscript
  Variable* indexVar = nullptr;  // its subscript variable
  std::vector<std::unique_ptr<ScriptNode>> nodes;  // call arguments, or the group's expression
};

// A statement, a condition header with its sub-section, or an expression.
struct ScriptNode {
  int32_t targetType = -1;
  Variable* target = nullptr;
  int32_t targetIndex = 0;
  Variable* targetIndexVar = nullptr;
  std::vector<ExprItem> items;
  std::vector<std::unique_ptr<ScriptNode>> children;
  ScriptNode* parent = nullptr;
  int32_t kind = nodeStatement;
  int32_t compare = cmpEqual;
  int32_t leftIndex = 0;
  Variable* leftIndexVar = nullptr;
  Variable* left = nullptr;
  Variable* right = nullptr;
  int32_t rightIndex = 0;
  Variable* rightIndexVar = nullptr;
  std::unique_ptr<Variable> leftConstant;  // a number operand, outside the table
  std::unique_ptr<Variable> rightConstant;
};

// What parsing builds and where it stands: the statement tree, the
// sub-section being filled, the line count; the cleaned chunk, the next
// unread character and whether the statement's value part is still to be read.
struct ParseState {
  std::unique_ptr<ScriptNode> rootBlock = std::make_unique<ScriptNode>();
  ScriptNode* currentBlock = rootBlock.get();  // the sub-section statements are parsed into
  int32_t lineNumber = 1;
  std::string chunk;
  int32_t position = 0;
  int32_t assignPending = 0;
  int32_t pendingIndex = 0;             // the assignment target's constant subscript
  Variable* pendingIndexVar = nullptr;  // the assignment target's subscript variable
  // Where the text came from, for messages that name the editor's line and
  // column: the body being parsed (empty when a chunk is parsed on its own)
  // and, per character of the cleaned chunk, its offset in that body.
  std::string_view body;
  std::vector<size_t> bodyLineStarts;
  std::vector<size_t> bodyOffsets;
  size_t chunkIndex = 0;  // of the chunk being parsed, within the body
};

// The value of a node's expression, shaped by the target's type.
ScriptValue evaluate(const ScriptNode& node, const Variable* target);

// The x86 conversion: toward zero, and the lowest value for NaN and for
// values out of range (where a plain cast is undefined).
inline int32_t truncToInt(float f) {
  if (f > -2147483648.0f && f < 2147483648.0f) return static_cast<int32_t>(f);
  return INT32_MIN;
}
inline int64_t truncToInt64(float f) {
  if (f > -9223372036854775808.0f && f < 9223372036854775808.0f) return static_cast<int64_t>(f);
  return INT64_MIN;
}

// Element e of a numeric variable as a word offset: e taken as unsigned and
// reduced modulo the count, times the stride. A count below 1 (an empty curve
// list) addresses word 0.
inline int32_t wordOffset(const Variable& v, int32_t element) {
  uint32_t e = static_cast<uint32_t>(element);
  uint32_t count = v.count > 0 ? static_cast<uint32_t>(v.count) : 1u;
  if (e >= count) e %= count;
  return static_cast<int32_t>(e) * v.stride;
}

// The element a subscript names: the constant, or the value of the subscript
// variable when it is an int (element 0) or a float (element 0, truncated).
inline int32_t subscriptElement(int32_t constant, const Variable* indexVar) {
  if (indexVar) {
    if (indexVar->type == varInt) return indexVar->ints[0];
    if (indexVar->type == varFloat) return truncToInt(indexVar->floats[0]);
  }
  return constant;
}

// Applies the pending operator: c = c + v, c - v, c * v or c / v (IEEE
// division, no error on zero).
inline void combine(float& c, float v, int32_t op) {
  switch (op) {
    case opAdd: c = c + v; break;
    case opSubtract: c = c - v; break;
    case opMultiply: c = c * v; break;
    default: c = c / v; break;
  }
}

// --- Readers (lexer.cpp) ---------------------------------------------------

struct Token {
  std::string name;     // the identifier-character run, possibly empty
  int32_t type = -1;    // VarType of a type keyword
  int32_t builtin = -1; // BuiltinId
  int32_t keyword = -1; // 0 "if", 1 "while", 2 "{", 3 "}"
  int32_t bracket = -1; // 0 "(", 1 ")", 2 double quote
  int32_t op = -1;      // ArithOp
  bool atEnd = false;   // the chunk ended before any token began
  int32_t end = 0;      // the position just after the run
  int32_t start() const { return end - static_cast<int32_t>(name.size()); }
};

bool isIdentifierChar(char c);
// The character at the position, or 0 past the end of the chunk.
char charAt(const ScriptContext& ctx, int32_t position);
bool atChunkEnd(const ScriptContext& ctx);
// Steps over one blank (a space) at the position, if there is one.
void skipOneBlank(ScriptContext& ctx);
// A run that begins with a decimal number ("2x" is 2).
bool readNumber(const std::string& run, float* value);
int32_t builtinCode(const std::string& name);

// The three readers; each starts at ctx.position and stops at the end of the chunk.
Token readStatementToken(ScriptContext& ctx);
Token readExpressionToken(ScriptContext& ctx);
std::string readStringLiteral(ScriptContext& ctx);
bool cleanChunk(ScriptContext& ctx, std::string_view chunk);
// One chunk parsed as one statement (statements.cpp); a parse error throws
// ParseFailure, which only the parse entries (parseChunk, parseScriptBody) catch.
void parseStatement(ScriptContext& ctx, std::string_view chunk);
// In place of a chunk that failed to parse (statements.cpp): its lines are
// counted; a declaration still declares its variable (one element), and a
// chunk ending in "{" opens a sub-section that never runs, so the statements
// after it meet the scopes and names they would have met.
void parseStandIn(ScriptContext& ctx, std::string_view chunk);

// After a statement's value was parsed from valueStart up to the ";" at
// valueEnd (literals.cpp): counts the assignment on its variable (the vector
// of a component) and records the value as written and its plain numbers.
void noteAssignment(ScriptContext& ctx, Variable& target, int32_t valueStart, int32_t valueEnd);

// --- Parse errors (lexer.cpp) ----------------------------------------------

// The one exception of the language: it carries a parse error from the
// function that found it, however deep, to the parse's entry, which returns
// the problem to its caller.
struct ParseFailure {
  ScriptProblem problem;
};

// The editor's place of a character of the cleaned chunk (a position past its
// end is its last character); line 0 when the chunk is not from a body.
SourcePlace sourcePlaceOf(const ScriptContext& ctx, int32_t position);

// Throws the problem "Error on line %d, col %d:\n%s\n\n" + message is the
// play's text of (the play shows it with caption "ERROR" and ends with -1).
// The editor's place is that of the character at offending (the name the
// message is about) or, without one, at column.
[[noreturn]] void parseError(const ScriptContext& ctx, int32_t column, const std::string& message,
                             int32_t offending = -1);
// The one template spelled "col%d": "Variable named %s not found."
[[noreturn]] void variableNotFound(const ScriptContext& ctx, int32_t column, const std::string& name,
                                   int32_t offending = -1);
// A statement whose chunk ends (at "{", "}" or a byte 255) before its ";".
[[noreturn]] void unexpectedEnd(const ScriptContext& ctx);

// Deeper nesting of brackets or sub-sections is rejected: the parser and the
// runner recurse once per level.
constexpr int32_t maxNesting = 256;
// Largest declared array: the script names every size it uses, and a limit
// keeps one declaration from taking all memory.
constexpr int32_t maxArraySize = 65536;

// --- Parsing ----------------------------------------------------------------

// Reads "[" subscript "]" at the position when the character there is "[":
// a number (truncated) into constant, or else a variable of any type into
// indexVar; "Invalid array subscript %s." otherwise. Then steps past the "]".
void readSubscript(ScriptContext& ctx, int32_t* constant, Variable** indexVar);
// Steps to the next "]" (stopping early at a ";" or the end) and over it.
void skipPastSubscriptEnd(ScriptContext& ctx);
// Parses from the position into node's items: at depth 0 up to the ";"
// (left unread), deeper up to and over the ")" or "," that ends a group or
// an argument. openPosition (just after this level's "(") is the column of
// the unclosed-bracket message; moreArguments says a "," must end it.
void parseExpression(ScriptContext& ctx, ScriptNode& node, int32_t depth, int32_t openPosition, bool moreArguments);

// --- Built-ins (builtins.cpp) ------------------------------------------------

struct BuiltinInfo {
  const char* name;
  int32_t argumentCount;
  BuiltinHandler handler;
};
extern const BuiltinInfo builtinTable[builtinCount];
