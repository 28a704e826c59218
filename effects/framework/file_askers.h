// Who asks for the files a play reads, so that a file that is not found is
// named where an author can mend it, the way the check names it:
// "fx/title.txt:13:20: error: 'curves/otsikko.crv' not found".
#pragma once

#include <string>

#include "runtime/files/datapack.h"
#include "runtime/files/problem.h"

// The file and place asking now; what is appended to the message
// (", read by the code 'text'"). A statement of statementFile loading a file
// is named at that statement instead.
struct FileAsker {
  std::string file;
  SourcePlace place;
  std::string what;
  std::string statementFile;
};

void setFileAsker(const FileAsker& asker);

// The problem of a file not found ("missing-file"), as the check has it.
Problem missingFileProblem(const std::string& name);

// A play's file-read observer: each file not found is told once per name and
// asker on stderr; without a pack, the datafile message box of a name is shown
// once. Always true (it reports every miss itself).
bool tellMissingFile(const std::string& name, ReadSource source, bool found);
