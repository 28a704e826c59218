/*
 * Keeps the time-stamped comments: which ones are on screen at a demo time, the per-frame overlay
 * and editor driven by key polls and a queue of presses, and the reading and writing of
 * comments.txt. runCommentEditor rebuilds visibleComments each frame and draws them. Then, only
 * while paused, it handles Delete, Tab, Enter and typing; the queued presses are drained on every
 * frame, whether they are used or not. The selection and the held key persist between frames in
 * the shared CommentEditor. Files are read by a small per-line state machine and saved through an
 * atomic replace.
 */
#include "runtime/authoring/comments.h"

#include <unistd.h>

#include <cstdio>

#include "platform/platform.h"
#include "platform/vkeys.h"
#include "runtime/files/atomic_file.h"
#include "runtime/files/text_readers.h"
#include "runtime/settings.h"

CommentEditor commentEditor;

const char* const commentsFileName = "comments.txt";

bool commentVisible(const Comment& comment, float demoTime) {
  // Example: a 20-character comment at 10 s is shown from 10 s up to, but not including, 13 s (2 +
  // 0.05 x 20 = 3).
  float span = 2.0f + 0.05f * static_cast<float>(comment.text.size());
  return demoTime >= comment.time && demoTime < comment.time + span;
}

uint8_t typedCharacter(int v, bool shift) {
  // Letters arrive as upper-case key codes; without Shift, adding 32 gives the lower-case letter.
  if (v >= 'A' && v <= 'Z') return static_cast<uint8_t>(shift ? v : v + 32);
  if (v >= '0' && v <= '9') {
    if (!shift) return static_cast<uint8_t>(v);
    static const uint8_t shifted[10] = {'=', '!', '"', '#', 164, '%', '&', '/', '(', ')'};
    return shifted[v - '0'];
  }
  switch (v) {
    case vk::oemPlus: return shift ? '?' : '+';
    case vk::oemComma: return shift ? ';' : ',';
    case vk::oemMinus: return shift ? '_' : '-';
    case vk::oemPeriod: return shift ? ':' : '.';
    case vk::oem2: return shift ? 191 : '\'';
    case vk::oem3: return shift ? 214 : 246;  // O / o with diaeresis
    case vk::oem7: return shift ? 196 : 228;  // A / a with diaeresis
    // Any other key is passed through as its own code, cut to one byte.
    default: return static_cast<uint8_t>(v);
  }
}

namespace {

bool wentDown(bool& held, bool down) {
  // True only on the frame a key goes from up to down, so holding Delete, Tab or Enter acts once
  // per press.
  bool acts = down && !held;
  held = down;
  return acts;
}

bool skippedByTyping(int v) {
  // These keys steer the editor instead of typing; their queued presses are passed over.
  return v == vk::tab || v == vk::enter || v == vk::escape || v == vk::shift || v == vk::leftShift ||
         v == vk::rightShift;
}

void typeKey(Comment& target, int virtualKey, uint8_t character) {
  if (virtualKey == vk::backspace) {
    if (!target.text.empty()) target.text.pop_back();
  } else if (target.text.size() < maxCommentLength) {
    target.text.push_back(static_cast<char>(character));
  }
}

// Every press since the last frame types once, in order, with the Shift state
// of its moment; the last one stays held and types again after 400 ms, then
// every 50 ms (at most once per frame) while it is down.
void typingScan(CommentEditor& editor, Comment& target, int32_t elapsed, KeyPoll keyDown, KeyPressSource nextPress) {
  platform::KeyPress press;
  while (nextPress(&press)) {
    // Codes of 255 and above are passed over along with the editor's own keys.
    if (press.virtualKey >= 255 || skippedByTyping(press.virtualKey)) continue;
    editor.heldKey = press.virtualKey;
    editor.heldCharacter = typedCharacter(press.virtualKey, press.shift);
    typeKey(target, editor.heldKey, editor.heldCharacter);
    editor.repeatStart = elapsed;
    editor.repeatDelay = 400;
    editor.typedAlready = true;
  }
  // A key released since the last frame ends its repeat.
  if (editor.heldKey >= 0 && !keyDown(editor.heldKey)) editor.heldKey = -1;
  if (editor.heldKey < 0) return;
  // typedAlready keeps the held key from typing twice in a frame where a queued press already
  // typed it. Example: pressed at elapsed 1000, the first frame past 1400 arms the repeat, the
  // next frame types, and the same follows every 50 ms.
  if (!editor.typedAlready) typeKey(target, editor.heldKey, editor.heldCharacter);
  if (elapsed <= editor.repeatStart + editor.repeatDelay) {
    editor.typedAlready = true;
  } else {
    editor.repeatDelay = 50;
    editor.repeatStart = elapsed;
    editor.typedAlready = false;
  }
}

// Presses made while nobody types are not kept for later.
void dropKeyPresses(KeyPressSource nextPress) {
  platform::KeyPress press;
  while (nextPress(&press)) {
  }
}

}  // namespace

void runCommentEditor(CommentEditor& editor, float demoTime, int32_t elapsed, bool paused, KeyPoll keyDown,
                      KeyPressSource nextPress, DrawOverlayLine draw) {
  // Rebuilt from scratch each frame; a comment's position in this list is the number drawn before
  // its line.
  editor.visibleComments.clear();
  for (size_t i = 0; i < editor.commentList.size(); ++i) {
    if (commentVisible(editor.commentList[i], demoTime)) editor.visibleComments.push_back(i);
  }
  // Delete acts only while paused, and only on the press, not while held.
  bool deleteRequested = paused && wentDown(editor.deleteHeld, keyDown(vk::del));

  // The edit target is found by the selection, which survives the deletion below.
  long target = -1;
  int lineOffset = 0;
  size_t j = 0;
  while (j < editor.visibleComments.size()) {
    if (deleteRequested && j == editor.selected) {
      // Erasing from commentList shifts every later index down by one, so the visible indices
      // after j are decremented to keep pointing at the same comments. j is not advanced, so the
      // next comment is drawn in its place.
      editor.commentList.erase(editor.commentList.begin() + static_cast<long>(editor.visibleComments[j]));
      editor.visibleComments.erase(editor.visibleComments.begin() + static_cast<long>(j));
      for (size_t k = j; k < editor.visibleComments.size(); ++k) --editor.visibleComments[k];
      // One comment per press: the one that moves up into the selection stays.
      deleteRequested = false;
      continue;
    }
    const Comment& comment = editor.commentList[editor.visibleComments[j]];
    std::string line = std::to_string(j) + ": " + comment.text;
    // While playing every line is bright; while paused only the selected one is, with a caret
    // blinking each half second while editing.
    bool bright = !paused;
    if (j == editor.selected) {
      bright = true;
      target = static_cast<long>(editor.visibleComments[j]);
      if (editor.editing && elapsed % 1000 < 500) line += "|";
    }
    // Lines stack down from 0.825 in steps of 0.06; the extra line breaks that draw reports push
    // later lines further down.
    float y = 0.825f - 0.06f * static_cast<float>(lineOffset + static_cast<int>(j));
    lineOffset += draw(line, -0.99f, y, bright);
    ++j;
  }
  // While playing, queued presses are drained so they are not typed later, and none of the keys
  // below are looked at.
  if (!paused) {
    dropKeyPresses(nextPress);
    return;
  }

  if (wentDown(editor.tabHeld, keyDown(vk::tab))) {
    if (keyDown(vk::leftShift)) {
      // Left Shift with Tab adds an empty comment at the current time and selects position j.
      // Because it is the list's last, that is where it lands among the next frame's visible
      // comments.
      editor.commentList.push_back({std::string(), demoTime});
      char said[64];
      std::snprintf(said, sizeof said, "comment: added at %.3f s\n", static_cast<double>(demoTime));
      platform::debugOutput(said);
      editor.selected = j;
      ++j;
    } else {
      ++editor.selected;
    }
  }
  // Wraps the selection to 0 when Tab moved past the last line, or when fewer comments are visible
  // than before.
  if (editor.selected >= j) editor.selected = 0;
  if (wentDown(editor.enterHeld, keyDown(vk::enter))) editor.editing = !editor.editing;
  // target is -1 when no visible comment is selected, for example when none is visible; Enter
  // still toggles editing, but presses are then dropped.
  if (editor.editing && target >= 0) {
    typingScan(editor, editor.commentList[static_cast<size_t>(target)], elapsed, keyDown, nextPress);
  } else {
    dropKeyPresses(nextPress);
  }
}

void parseComments(const DataBuffer& data, std::vector<Comment>& comments) {
  enum class State { startOfLine, text, skipLine };
  // Each line is a time up to the first space, then the text up to the line break; a line starting
  // with '#' is skipped whole.
  State state = State::startOfLine;
  std::string collected;
  float time = 0.0f;
  int line = 1;
  auto finishComment = [&]() {
    if (collected.size() > maxCommentLength) collected.resize(maxCommentLength);
    comments.push_back({collected, time});
    collected.clear();
  };
  for (size_t i = 0; i < data.size(); ++i) {
    uint8_t byte = data[i];
    // A byte of 255 ends the reading, as the end of the data does.
    if (byte == 255) break;
    // Read as text: a carriage return before a line feed is part of the line break.
    if (byte == '\r' && i + 1 < data.size() && data[i + 1] == '\n') continue;
    char c = static_cast<char>(byte);
    switch (state) {
      case State::startOfLine:
        if (c == '#') {
          state = State::skipLine;
        } else if (c == ' ') {
          float value;
          // Example: "12.5 Fade too early" gives the comment "Fade too early" at 12.5; a bad time
          // keeps the previous comment's time.
          if (readDecimal(collected.c_str(), &value)) {
            time = value;
          } else {
            std::fprintf(stderr, "%s line %d: the time \"%s\" is not a number; using %.3f\n", commentsFileName,
                         line, printableText(collected).c_str(), static_cast<double>(time));
          }
          collected.clear();
          state = State::text;
        } else {
          collected.push_back(c);
        }
        break;
      case State::text:
        if (c == '\n') {
          finishComment();
          state = State::startOfLine;
        } else {
          collected.push_back(c);
        }
        break;
      case State::skipLine:
        if (c == '\n') state = State::startOfLine;
        break;
    }
    // Every line feed is counted, skipped lines included, so the line numbers in the messages
    // match the file.
    if (c == '\n') ++line;
  }
  // A last comment without its line break is kept.
  if (state == State::text) finishComment();
}

void loadComments(const char* path, std::vector<Comment>& comments) {
  std::FILE* file = std::fopen(path, "rb");
  // A missing file leaves comments as they were; otherwise the parsed comments are appended to it.
  if (!file) return;
  DataBuffer data;
  uint8_t chunk[4096];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) data.insert(data.end(), chunk, chunk + got);
  std::fclose(file);
  parseComments(data, comments);
}

bool saveComments(const char* path, const std::vector<Comment>& comments, int revision) {
  // No comments and no file: nothing to keep, and no file to leave behind.
  if (comments.empty() && access(path, F_OK) != 0) return true;
  // The header starts with '#', so reading the file back skips it.
  std::string text = "# comments saved with build-revision " + std::to_string(revision) + "\n";
  for (const Comment& c : comments) {
    char time[32];
    // Always three decimals; the trailing space is what the parser takes as the end of the time.
    std::snprintf(time, sizeof time, "%3.3f ", static_cast<double>(c.time));
    text += time + c.text + "\n";
  }
  if (!replaceFileAtomically(path, text)) {
    std::fprintf(stderr, "%s: saving failed; the comments were not saved (the previous file is kept)\n", path);
    return false;
  }
  return true;
}

// Uses the shared editor's list and the fixed file name; the result is not checked, so a failed
// save shows only as the message saveComments prints.
void saveCommentsBeforeFatalEnd() { saveComments(commentsFileName, commentEditor.commentList, buildRevision); }
