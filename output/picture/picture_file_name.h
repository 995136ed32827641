// The name a saved picture (and a print job) gets: the settings that shape the curve spelled out
// as Gyrel<G1><G2>_<Hole><step><side><movement>.bmp.
#pragma once

#include <cstdint>
#include <string>

// The decimal text of `number` with zeros in front up to `width` characters, but never more than
// six zeros; the number itself is never cut, and a minus sign stays behind the zeros ("0-5").
std::string ZeroPad(int32_t number, int32_t width);

// Joins the pieces of the name from the values the controls report; no range checks, so values
// outside the controls' ranges still give a defined name.
std::string MakePictureFileName(int32_t g1, int32_t g2, int32_t hole, int32_t colorStepIndex,
                                int32_t sideIndex, int32_t movementIndex);
