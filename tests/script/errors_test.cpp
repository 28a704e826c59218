// Parse errors: (script, the whole message text). Every one has the caption
// "ERROR" and exit status -1; the column is an offset into the cleaned chunk.
#include "tests/script/script_fixture.h"

namespace {

// One row of the table below: the script is appended to the declarations, and the whole fatal text
// is compared exactly, blanks and newlines included.
struct ErrorCase {
  const char* script;  // the last chunk is the one that fails
  // The full text: the place as "Error on line L, col C:", the failing chunk as cleaned, a blank
  // line, then the parser's sentence.
  const char* text;
};

using Errors = ScriptTest;

// Each script starts with these declarations in a chunk of their own.
const char* const declarations = "float x; float a; float b;";

// Columns count from 0 within the failing chunk. In "x = sin(1, 2);" col 9 is the comma after the
// first argument, and in "}" col 0 is the brace itself.
TEST_F(Errors, MessagesWithLineAndColumn) {
  // Where a statement ends early, as in "x = 1 }" and "float c {", the column equals the chunk's
  // length, the spot where a ; was due. A // comment is cut from the chunk before it is shown.
  const ErrorCase cases[] = {
      {"x = sin(1, 2);", "Error on line 1, col 9:\nx = sin(1, 2);\n\nUnexpected comma separator. Too many function parameters?"},
      {"x = a, b;", "Error on line 1, col 5:\nx = a, b;\n\nUnexpected comma separator. Too many function parameters?"},
      {"x = (a, b);", "Error on line 1, col 6:\nx = (a, b);\n\nUnexpected comma separator. Too many function parameters?"},
      {"x = pow(2);", "Error on line 1, col 10:\nx = pow(2);\n\nWrong number of function parameters. Expected comma separator."},
      {"x = (1 + 2;", "Error on line 1, col 5:\nx = (1 + 2;\n\nNo brace close found for brace opened."},
      {"x = sin(1 + 2;", "Error on line 1, col 8:\nx = sin(1 + 2;\n\nNo brace close found for brace opened."},
      {"x = 1);", "Error on line 1, col 6:\nx = 1);\n\nUnexpected brace close."},
      {"x = sin 1;", "Error on line 1, col 9:\nx = sin 1;\n\nNo brace open found after function sin."},
      {"x = randf(1, 2);", "Error on line 1, col 11:\nx = randf(1, 2);\n\nUnexpected comma separator. Too many function parameters?"},
      {"x = randf(c);", "Error on line 1, col11:\nx = randf(c);\n\nVariable named c not found."},
      {"x = a  ;", "Error on line 1, col7:\nx = a  ;\n\nVariable named  not found."},
      {"x = a\t;", "Error on line 1, col6:\nx = a\t;\n\nVariable named  not found."},
      {"x = a[c];", "Error on line 1, col 7:\nx = a[c];\n\nInvalid array subscript c."},
      {"float sin;", "Error on line 1, col 9:\nfloat sin;\n\nVariable name expected after type name float."},
      {"int vec3;", "Error on line 1, col 8:\nint vec3;\n\nVariable name expected after type name int."},
      {"float c[d];", "Error on line 1, col 9:\nfloat c[d];\n\nInvalid array subscript d."},
      {"float time;", "Error on line 1, col 10:\nfloat time;\n\nParam time redefinition."},
      {"vec2 a;", "Error on line 1, col 6:\nvec2 a;\n\nParam a redefinition."},
      {"y = 1;", "Error on line 1, col 2:\ny = 1;\n\nUndefined parameter y."},
      {"x[c] = 1;", "Error on line 1, col 3:\nx[c] = 1;\n\nInvalid array subscript c."},
      {"}", "Error on line 1, col 0:\n}\n\nUnexpected sub-section ending."},
      {"if a < b) {", "Error on line 1, col 4:\nif a < b) {\n\nExpected opening brace after condition if."},
      {"while (a = b) {", "Error on line 1, col 9:\nwhile (a = b) {\n\nInvalid condition compare type in while."},
      {"if (a < b {", "Error on line 1, col 11:\nif (a < b {\n\nExpected brace close after condition if."},
      {"if (a < c) {", "Error on line 1, col9:\nif (a < c) {\n\nVariable named c not found."},
      {"if (c < a) {", "Error on line 1, col5:\nif (c < a) {\n\nVariable named c not found."},
      {"if (a < b[c]) {", "Error on line 1, col 11:\nif (a < b[c]) {\n\nInvalid array subscript c."},
      // Left to this implementation: text the language does not define.
      {"x = 1 }", "Error on line 1, col 7:\nx = 1 }\n\nUnexpected end of statement. Missing ; before { or }?"},
      {"string s = \"a\" }", "Error on line 1, col 16:\nstring s = \"a\" }\n\nUnexpected end of statement. Missing ; before { or }?"},
      {"float c {", "Error on line 1, col 9:\nfloat c {\n\nUnexpected end of statement. Missing ; before { or }?"},
      {"x = 1 // the end;", "Error on line 1, col 6:\nx = 1 \n\nUnexpected end of statement. Missing ; before { or }?"},
      {"{", "Error on line 1, col 0:\n{\n\nUnexpected sub-section opening."},
      {"float c[0];", "Error on line 1, col 10:\nfloat c[0];\n\nArray size 0 out of range 1 to 65536."},
      {"float c[65537];", "Error on line 1, col 14:\nfloat c[65537];\n\nArray size 65537 out of range 1 to 65536."},
  };
  // No separator is added. The declarations end in ;, so each case still starts a chunk of its
  // own.
  for (const ErrorCase& c : cases) {
    // failureOf returns an empty caption when loading and one run end normally, so a script that
    // parses fails all three checks.
    FatalCall call = failureOf(std::string(declarations) + c.script);
    EXPECT_EQ(call.caption, "ERROR") << c.script;
    EXPECT_EQ(call.text, c.text) << c.script;
    EXPECT_EQ(call.exitStatus, -1) << c.script;
  }
}

// The chunk after the closing brace is " else {" with its leading blank kept; col 7 is its length,
// one past the brace.
TEST_F(Errors, ElseIsNotPartOfTheLanguage) {
  FatalCall call = failureOf("float x; if (x < 1) { x = 1; } else { x = 2; }");
  EXPECT_EQ(call.text, "Error on line 1, col 7:\n else {\n\nUnexpected end of statement. Missing ; before { or }?");
}

TEST_F(Errors, NestingIsBounded) {
  // 300 nested brackets must be refused with a message rather than followed to their depth.
  std::string deep = "float x = " + std::string(300, '(') + "1" + std::string(300, ')') + ";";
  EXPECT_NE(failureOf(deep).text.find("Brackets nested too deeply."), std::string::npos);
  std::string blocks;
  // 300 if blocks are opened and never closed; the test looks only for the depth message.
  for (int i = 0; i < 300; ++i) blocks += "if (1 < 2) {";
  EXPECT_NE(failureOf(blocks).text.find("Sub-sections nested too deeply."), std::string::npos);
  // 200 levels of brackets load and run with no fatal error, so the bracket limit lies between 200
  // and 300.
  std::string fine = "float x = " + std::string(200, '(') + "1" + std::string(200, ')') + ";";
  EXPECT_EQ(failureOf(fine).caption, "");
}

TEST_F(Errors, NothingAfterTheFailingChunkIsParsed) {
  ScriptContext ctx;
  initEffectScript(ctx, testSection());
  // Called directly, the parse returns its problem instead of ending the play. Chunks count from
  // 0, so " y = 1;" after "float a;" is chunk 1.
  std::optional<ScriptProblem> failed = parseScriptBody(ctx, "float a; y = 1; float b;");
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(failed->chunkIndex, 1u);
  EXPECT_EQ(failed->problem.message, "Undefined parameter y.");
  // What the chunks before the failure declared stays in the context; the chunk after it is never
  // parsed.
  EXPECT_NE(findVariable(ctx, "a"), nullptr);
  EXPECT_EQ(findVariable(ctx, "b"), nullptr);
}

// The parse returns its problem; the play ends on it.
TEST(ErrorExit, AParseErrorEndsThePlayWithStatus255) {
  // The threadsafe style runs the death test in a freshly started copy of the test binary.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A plain TEST installs no throwing handler, so the parse error really ends the child. Only the
  // low eight bits of its exit status reach the parent, so -1 reads as 255; the pattern is matched
  // against the child's stderr.
  EXPECT_EXIT(
      {
        ScriptContext ctx;
        if (std::optional<ScriptProblem> failed = parseScriptBody(ctx, "}")) endPlayOnParseError(failed->problem);
      },
      testing::ExitedWithCode(255), "ERROR: Error on line 1, col 0:");
}

}  // namespace
