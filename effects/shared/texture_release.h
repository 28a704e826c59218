// The end of a pass that textured units above 0, for the next pass to start
// from unit 0 alone.
#pragma once

// 2D texturing off on units highestUnit down to lowestUnit (a lowestUnit of 1
// leaves unit 0's switch as it was), unit 0 active with texture 0 bound,
// programs unbound.
void releaseTextureUnits(int highestUnit = 1, int lowestUnit = 1);
