// Expressions parse into a flat item list applied strictly left to right:
//   expression -> { operand | operator | "(" expression ")" | builtin "(" arguments ")" } ";"
// with no precedence. An operand is a number or a variable with an optional
// "[" subscript "]" written right after its name.
#include "script/internal.h"

// Stops in front of a ";" rather than stepping over it, so the statement's end stays for
// parseExpression to find; past the chunk's end charAt gives 0, so a subscript left open at the
// end leaves the position there.
void skipPastSubscriptEnd(ScriptContext& ctx) {
  int32_t size = static_cast<int32_t>(ctx.parse->chunk.size());
  while (ctx.parse->position < size && ctx.parse->chunk[ctx.parse->position] != ']' && ctx.parse->chunk[ctx.parse->position] != ';') ++ctx.parse->position;
  if (charAt(ctx, ctx.parse->position) == ']') ++ctx.parse->position;
}

void readSubscript(ScriptContext& ctx, int32_t* constant, Variable** indexVar) {
  ++ctx.parse->position;  // the "["
  Token token = readStatementToken(ctx);
  float number;
  // A number subscript is truncated toward zero: "[3.7]" gives element 3, and "[-1.5]" gives -1,
  // which wordOffset later takes as unsigned.
  if (readNumber(token.name, &number)) {
    *constant = truncToInt(number);
  } else if (Variable* v = findVariable(ctx, token.name)) {
    *indexVar = v;
  } else {
    parseError(ctx, ctx.parse->position, "Invalid array subscript " + token.name + ".", token.start());
  }
  // Whatever follows the subscript token before the "]" is passed over unchecked.
  skipPastSubscriptEnd(ctx);
}

namespace {

std::unique_ptr<ScriptNode> parseNested(ScriptContext& ctx, int32_t depth, bool moreArguments) {
  // Each group and each argument is one level: at depth 255 one more bracket still opens, at depth
  // 256 it is rejected.
  if (depth + 1 > maxNesting) parseError(ctx, ctx.parse->position, "Brackets nested too deeply.");
  auto node = std::make_unique<ScriptNode>();
  parseExpression(ctx, *node, depth + 1, ctx.parse->position, moreArguments);
  return node;
}

// builtin "(" argument { "," argument } ")", with exactly the built-in's
// number of arguments; randf and randfs parse one and drop it.
void parseCall(ScriptContext& ctx, ScriptNode& node, int32_t depth, const Token& name) {
  Token open = readExpressionToken(ctx);
  // The token after the name must be "(": any other, a double quote included, is an error.
  if (open.bracket != 0) parseError(ctx, ctx.parse->position, "No brace open found after function " + name.name + ".");
  const BuiltinInfo& info = builtinTable[name.builtin];
  ExprItem item;
  item.kind = itemCall;
  item.builtin = name.builtin;
  item.handler = info.handler;
  if (info.argumentCount == 0) {
    // The node parsed here is not kept, so what stands between the brackets is checked but never
    // evaluated.
    parseNested(ctx, depth, false);
  } else {
    for (int32_t k = 0; k < info.argumentCount; ++k) {
      // Every argument but the last must end at a ",", the last at ")": for pow(x, 2) the first
      // nested parse stops over the comma, the second over the closing bracket.
      item.nodes.push_back(parseNested(ctx, depth, k + 1 < info.argumentCount));
    }
  }
  node.items.push_back(std::move(item));
}

void parseOperand(ScriptContext& ctx, ScriptNode& node, const Token& token) {
  ExprItem item;
  float number;
  if (readNumber(token.name, &number)) {
    item.kind = itemConstant;
    item.constant = number;
    node.items.push_back(std::move(item));
    return;
  }
  Variable* v = findVariable(ctx, token.name);
  // variableNotFound throws, so v is never null below.
  if (!v) variableNotFound(ctx, ctx.parse->position, token.name, token.start());
  item.kind = itemVariable;
  item.variable = v;
  if (charAt(ctx, ctx.parse->position) == '[') readSubscript(ctx, &item.index, &item.indexVar);
  node.items.push_back(std::move(item));
}

}  // namespace

void parseExpression(ScriptContext& ctx, ScriptNode& node, int32_t depth, int32_t openPosition, bool moreArguments) {
  for (;;) {
    Token token = readExpressionToken(ctx);
    if (token.atEnd) unexpectedEnd(ctx);
    if (token.bracket == 0) {
      ExprItem group;
      group.kind = itemGroup;
      // The group's node is evaluated on its own, and only its x joins the running value.
      group.nodes.push_back(parseNested(ctx, depth, false));
      node.items.push_back(std::move(group));
    } else if (token.bracket == 1) {
      if (depth == 0) parseError(ctx, ctx.parse->position, "Unexpected brace close.");
      // A ")" while a "," is still expected means too few arguments, as in pow(x).
      if (moreArguments) parseError(ctx, ctx.parse->position, "Wrong number of function parameters. Expected comma separator.");
      return;
    } else if (token.builtin >= 0) {
      parseCall(ctx, node, depth, token);
    } else if (token.op >= 0) {
      ExprItem item;
      item.kind = itemOperator;
      item.op = token.op;
      node.items.push_back(std::move(item));
    } else if (token.bracket != 2) {  // a double quote is passed over
      parseOperand(ctx, node, token);
    }

    // The end of this level must follow directly or after exactly one blank.
    skipOneBlank(ctx);
    char c = charAt(ctx, ctx.parse->position);
    if (c == ';') {
      // At depth 0 this returns with the ";" unread; deeper, a ";" means a "(" was never closed,
      // reported at the column just after it.
      if (depth == 0) return;
      parseError(ctx, openPosition, "No brace close found for brace opened.");
    }
    if (c == ',') {
      // Outside an argument list, or after its last argument, a comma is rejected.
      if (!moreArguments) parseError(ctx, ctx.parse->position, "Unexpected comma separator. Too many function parameters?");
      ++ctx.parse->position;
      return;
    }
  }
}
