// The music's loudness envelope and, asked for, its tempo, from one decoding
// on a second thread after start-up (start-up itself does not wait for it).
// Authoring only.
#pragma once

#include <vector>

#include "runtime/files/datapack.h"
#include "runtime/music/tempo_detection.h"

// Starts decoding the soundtrack's bytes from 0 to `seconds`; nothing when
// empty. With detectTempo, the decoded samples also go through the tempo
// detection before they are freed.
void startMusicEnvelope(DataBuffer mp3, float seconds, bool detectTempo);
// The bins (envelopeBinsPerSecond a second) once the thread has finished,
// else null.
const std::vector<float>* musicEnvelope();
// The detection once it has run (found or not), else null.
const DetectedTempo* musicTempo();
// At the end of the run: the thread is told to stop and left to end with the process.
void stopMusicEnvelope();
