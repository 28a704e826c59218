// What `quorin --version` prints after the program's name: the project
// version and, when the build knew it, the git revision it was built from,
// e.g. "1.0.0 (git 0123456789ab)". Defined by a file the build generates.
#pragma once

const char* versionText();
