// The music's loudness envelope, decoded once on a second thread after
// start-up (start-up itself does not wait for it). Authoring only.
#pragma once

#include <vector>

#include "runtime/files/datapack.h"

// Starts decoding the MP3 bytes from 0 to `seconds`; nothing when empty.
void startMusicEnvelope(DataBuffer mp3, float seconds);
// The bins (envelopeBinsPerSecond a second) once the thread has finished,
// else null.
const std::vector<float>* musicEnvelope();
// At the end of the run: the thread is told to stop and left to end with the process.
void stopMusicEnvelope();
