// The effect script language: typed variables, statements parsed once at load
// and run every frame, and the typed getters through which effects read the
// results. The effect loader's part:
//   initEffectScript        (effects/framework/effect_script.h) the built-in variables
//   parseScriptBody         the description after its header line (or cutChunks + parseChunk)
//   runBlock                the set-up run; runScriptFrame on every rendered frame
//   getInt ... getMesh      what the effect reads afterwards
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/files/problem.h"
#include "script/curve.h"

// One number the description writes as (part of) a variable's value: where it
// stands in the body (a leading "-" included) and its text there.
struct LiteralNumber {
  size_t offset = 0;
  std::string text;
};

struct ScriptNode;  // a parsed statement (script/internal.h)
struct Mesh;      // the mesh record, filled by the mesh loader
struct Material;  // filled by the material loader

enum VarType : int32_t {
  varInt = 0,
  varFloat = 1,
  varVec2 = 2,
  varVec3 = 3,
  varVec4 = 4,
  varCurve = 5,
  varString = 7,  // 6 belongs to no keyword
  varTexture = 8,
  varMesh = 9,
  varMaterial = 10,
};

// One named value. Numeric variables are arrays of count elements; a vector's
// component aliases ("p.x" ...) are float variables viewing its storage.
struct Variable {
  std::string name;
  int32_t type = varFloat;
  int32_t* ints = nullptr;   // int storage
  float* floats = nullptr;   // float and vector storage, or an alias's view
  int32_t stride = 1;        // words from one element to the next
  int32_t count = 1;         // elements; for a curve, its list size once referenced
  int32_t selectedCurveIndex = 0;  // the curve the latest reference to it selected, as it runs
  bool isAlias = false;
  SourcePlace declaredAt;  // the name in its declaration; line 0 for the built-ins

  std::vector<int32_t> intStorage;
  std::vector<float> floatStorage;
  // Resource lists, filled at load and never changed afterwards.
  std::vector<std::unique_ptr<Curve>> curves;
  std::string text;                   // string
  std::vector<std::string> textures;  // texture: names in the texture registry
  std::vector<std::shared_ptr<Mesh>> meshes;
  std::vector<std::shared_ptr<Material>> materials;
  std::vector<std::string> files;  // curve, mesh and material: the file of each item, for the authors' watch
  // What the description writes for the value, for the authors' edits:
  // statements that assign it (one that assigns a component counts for its
  // vector), the value part of the latest one as written, and, when that is
  // its only one and a plain number or vecN( numbers )
  // with one number per component, each number's place in the body.
  int32_t assignments = 0;
  std::string valueText;
  SourcePlace valueAt;
  std::vector<LiteralNumber> literal;
  ScriptNode* literalNode = nullptr;  // the statement that assigns the literal
  bool conditional = false;           // that statement is inside an if or while
};

// A variable an author can edit by its literal: one element, assigned once,
// by plain numbers (see Variable::literal).
bool hasEditableLiteral(const Variable& v);
// While an author drags it: the literal's statement assigns these values (one
// per component) from the next run on, until the description is read again.
void setLiteralValues(Variable& v, const std::vector<float>& values);

struct ParseState;  // the parsed statements and the parser's place (script/internal.h)

// The script state of one effect instance.
struct ScriptContext {
  ScriptContext();
  ~ScriptContext();
  ScriptContext(ScriptContext&&) noexcept;  // the tree and variables live on the heap, so moving keeps them valid
  ScriptContext& operator=(ScriptContext&&) noexcept;

  std::unordered_map<std::string, Variable*> variables;  // the table
  std::string effectName;  // the description file, named by run-time errors
  std::string code;        // the header's code, and where it stands (line 1), for authors' messages
  SourcePlace codePlace;

  // Every variable ever declared, in declaration order. One that a component
  // alias pushed out of the table lives on for the statements that name it.
  std::vector<std::unique_ptr<Variable>> declared;
  // The timeline entry's input names, which the texture literals "in0".."in5" stand for.
  std::vector<std::string> inputNames;
  // While-loop iterations allowed per runBlock call; 0 is no limit (the
  // engine's behaviour: a loop that never ends hangs). Fuzzing sets one.
  int64_t whileIterationLimit = 0;
  // False for a parse that only looks for errors: statements name their
  // files (curves, meshes, materials, pictures) but read none.
  bool readsFiles = true;
  // The body as parseScriptBody read it, so that an edit can tell whether the
  // file changed since.
  std::string parsedBody;
  std::unique_ptr<ParseState> parse;
};

// --- Loading ----------------------------------------------------------------

// The header line of an effect description: its "code" value and the offset
// of the body (just after the first line feed). False without a line feed.
bool splitEffectDescription(const DataBuffer& data, std::string* code, size_t* bodyOffset);
// The body cut into chunks: each ends with and includes ";", "{" or "}"; a
// byte 255 ends one and is dropped; what follows the last chunk is in none.
std::vector<std::string_view> cutChunks(std::string_view body);

// A parse error: the problem (kind "parse", at the editor's place of the
// offending character where the chunk is part of a body, with the text the
// play's message box shows as playText) and the index of its chunk.
struct ScriptProblem {
  Problem problem;
  size_t chunkIndex = 0;
  std::string unknownVariable;  // the name of a "Variable named %s not found."
};
// Cleans one chunk of comments (counting its lines) and parses it as one
// statement. A parse error is returned, never acted on: the caller decides
// whether the run ends.
[[nodiscard]] std::optional<ScriptProblem> parseChunk(ScriptContext& ctx, std::string_view chunk);
// cutChunks, then each chunk parsed, up to the first parse error, which is
// returned (the context is then half built: discard it). The chunks listed
// in skippedChunks (indices; those that failed before) are not parsed: a
// stand-in keeps what later statements rely on (see parseStandIn).
[[nodiscard]] std::optional<ScriptProblem> parseScriptBody(ScriptContext& ctx, std::string_view body,
                                                           const std::vector<size_t>& skippedChunks = {});
// The body begins on the line after the header: line 2 of the file.
constexpr int bodyFirstLine = 2;
// What follows the last chunk, which is never parsed.
std::string_view unparsedTail(std::string_view body);
// Nothing but white space and "//" comments.
bool isBlankScriptText(std::string_view text);

// While a statement loads a file (curve, mesh, material, picture): the place
// of the file's name in the script, so the check can say who named a file it
// did not find. Line 0 at every other time.
SourcePlace scriptLoadPlace();

// --- Running ------------------------------------------------------------------

// Runs the parsed statements in order.
void runBlock(ScriptContext& ctx);
// One rendered frame: "time" and "timeStep" set, "frame" increased by 1, the
// root run.
void runScriptFrame(ScriptContext& ctx, float time, float timeStep);

// --- Variables ----------------------------------------------------------------

Variable* findVariable(const ScriptContext& ctx, const std::string& name);
// Declarations: null when the name exists already. count is at least 1 (less
// is taken as 1); initial, when given, holds count elements (N floats each
// for vecN), otherwise the storage is zero. Vectors get their ".x" ... aliases.
Variable* declareInt(ScriptContext& ctx, const std::string& name, int32_t count, const int32_t* initial = nullptr);
Variable* declareFloat(ScriptContext& ctx, const std::string& name, int32_t count, const float* initial = nullptr);
Variable* declareTexture(ScriptContext& ctx, const std::string& name);
// Any type by its code, zero-filled.
Variable* declareVariable(ScriptContext& ctx, const std::string& name, int32_t type, int32_t count);
void appendCurve(Variable& v, std::unique_ptr<Curve> curve);
void appendTextureName(Variable& v, const std::string& name);
void appendMesh(Variable& v, std::shared_ptr<Mesh> mesh);
void appendMaterial(Variable& v, std::shared_ptr<Material> material);
void setText(Variable& v, const std::string& text);
// "int", "float", ... for a type code; "" for none.
const char* typeKeyword(int32_t type);
// Floats per element: 1 to 4 for float, vec2, vec3 and vec4; 0 for the other types.
int32_t floatComponents(int32_t type);

// --- Typed getters --------------------------------------------------------------
// A missing variable ends the program ("RUNTIME EFFECT ERROR" naming the
// variable and the effect's file). A variable of another type leaves the
// output as it was and gives false. Indices at or past the count end the
// program as well.

bool getInt(const ScriptContext& ctx, const std::string& name, int32_t* out);
bool getIntAt(const ScriptContext& ctx, const std::string& name, int32_t* out, int index);
// 1, 2, 3 or 4 floats by type (float, vec2, vec3, vec4); the rest of out is untouched.
bool getFloats(const ScriptContext& ctx, const std::string& name, float* out);
bool getFloatsAt(const ScriptContext& ctx, const std::string& name, float* out, int index);
// A string's text (index unused) or a texture's name at index. The char form
// writes at most outSize bytes, always terminated.
bool getText(const ScriptContext& ctx, const std::string& name, std::string* out, int index);
bool getText(const ScriptContext& ctx, const std::string& name, char* out, size_t outSize, int index);
bool getCurve(const ScriptContext& ctx, const std::string& name, const Curve** out, int index);
bool getMaterial(const ScriptContext& ctx, const std::string& name, Material** out, int index);
bool getMesh(const ScriptContext& ctx, const std::string& name, Mesh** out, int index);

// --- Reads recorded instead of ending the run (the authors' check) ----------
// With a sink set, a getter that finds no variable, or one of another type,
// or an index out of range, tells the sink and gives false, leaving the
// output as it was; getCurve, getMaterial and getMesh then hand out an empty
// stand-in where the output is still null, so effects go on drawing. Every
// successful read is told as well.

enum class ReadOutcome { found, missing, wrongType, badIndex };

struct VariableRead {
  const ScriptContext* ctx;
  const std::string* name;
  const char* kind;  // what the effect asked for: "int", "float", "vec3", "texture", "curve", ...
  ReadOutcome outcome;
  const Variable* variable;  // null when missing
  int index;
  const std::string* text;  // getText's result on a texture variable, else null
};

struct VariableReadSink {
  void (*told)(const VariableRead& read) = nullptr;
  // For the table of what each code reads: a missing int or float reads as 1
  // (the first component), so counts let an effect's loops run once.
  bool missingNumbersReadOne = false;
  Mesh* emptyMesh = nullptr;
  Material* emptyMaterial = nullptr;
  // Told of findVariable outside parsing: an effect looking a name up itself.
  void (*lookedUp)(const ScriptContext& ctx, const std::string& name) = nullptr;
};
// Null turns the sink off: missing variables end the run again.
void setVariableReadSink(const VariableReadSink* sink);
const VariableReadSink* variableReadSink();
// Whether a getter asked for kind ("int", "float/vec", "vec3", "texture",
// "string/texture", "curve", ...) takes a variable of that type.
bool kindTakesType(const std::string& kind, int32_t type);

// Value readers over the getters, for the common shapes. Each reads into a
// buffer of four floats, so a variable of any vector width fits; a variable of
// another type leaves the preset. A missing variable ends the program as above.
int32_t readInt(const ScriptContext& ctx, const std::string& name, int32_t preset = 0);
// The first float of a float, vec2, vec3 or vec4 variable.
float readFloat(const ScriptContext& ctx, const std::string& name, float preset = 0.0f);
// x, y and z; components the variable lacks keep the preset's.
Vector3 readVector3(const ScriptContext& ctx, const std::string& name, const Vector3& preset = {});
Vector3 readVector3At(const ScriptContext& ctx, const std::string& name, int index, const Vector3& preset = {});
// Element index of a curve or material variable; null when the variable is of another type.
const Curve* readCurve(const ScriptContext& ctx, const std::string& name, int index = 0);
Material* readMaterial(const ScriptContext& ctx, const std::string& name, int index = 0);

// --- Resource loaders ------------------------------------------------------------
// Mesh, material and texture statements load through these; the resource
// code installs them. Without one the statement still parses and declares
// its variable (texture names are still appended), and a line on stderr says
// what was not loaded.
struct ScriptResourceLoaders {
  // The mesh to append for an object file (an empty mesh when it cannot be read).
  std::shared_ptr<Mesh> (*loadMesh)(const std::string& fileName) = nullptr;
  std::shared_ptr<Material> (*loadMaterial)(const std::string& fileName) = nullptr;
  // textureLoad with a file name containing ".png", and with any other.
  void (*loadPngTexture)(int normalMap, const std::string& name, const std::string& fileName, float saturation) = nullptr;
  void (*loadJpegTexture)(int normalMap, const std::string& name, const std::string& fileName) = nullptr;
  // textureMake: an empty GL_RGBA texture; width and height as written (0
  // means the target size, a height of 0 the width), not checked here.
  void (*makeTexture)(const std::string& name, int width, int height) = nullptr;
};
void setScriptResourceLoaders(const ScriptResourceLoaders& loaders);
// A picture file name containing ".png" anywhere is a PNG, any other a JPEG.
bool isPngName(const std::string& fileName);

