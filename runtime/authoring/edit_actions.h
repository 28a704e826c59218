// The running engine's edits: a dragged value or section written into its
// file, then the ordinary reload, so that what shows is what the file says;
// undo and redo (Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z) over every edit since the start.
#pragma once

#include <string>
#include <vector>

#include "runtime/files/text_readers.h"

class Effect;
struct Variable;
struct Curve;
struct CurveEdit;

// The variable's literal set to values in its description file.
void writeVariableEdit(const Effect& effect, const Variable& v, const std::vector<float>& values);
// The section's timeline line, which the engine read as asRead, given these start and end times.
void writeSectionEdit(const TimelineSection& asRead, float start, float end);
// A curve file, which the engine read as asRead, edited; false when nothing was written.
bool writeCurveEdit(const std::string& path, const Curve& asRead, const CurveEdit& edit);
void undoLastEdit();
void redoLastEdit();
// What the last edit, undo or redo said ("" when it went well and said nothing).
const std::string& editNotice();
