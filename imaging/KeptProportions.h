// When a picture's proportions count as kept: the one rule the program's size fields and a
// save share. The program makes every side from an exact size with its fraction dropped
// (MadeSide): a width typed in any unit, the height following it at the same scale with
// "Constrain Proportions" checked (600 x 400 at a width of 1000 is 1000 x 666), a printed
// size kept at a new resolution. Whatever one scale makes of both sides so is a picture of
// kept proportions, and a save treats it as the picture scaled alike both ways (its
// thumbnail still shows it). Includes no window header: the program and the library both
// read it.
#pragma once

#include <cmath>
#include <cstdint>

namespace imaging {

// The whole pixels a side of numerator / denominator pixels makes: its fraction dropped.
[[nodiscard]] inline double MadeSide(double numerator, double denominator)
{
    return std::trunc(numerator / denominator);
}

// Whether width x height keeps the proportions of fromWidth x fromHeight: some one scale s
// makes both sides, width = MadeSide(s * fromWidth) and height = MadeSide(s * fromHeight).
// That is, the scales each side allows, [width / fromWidth, (width + 1) / fromWidth) and
// the height's alike, meet. A side rounded to the nearest pixel meets it too, as other
// programs make their sides. No side of 0 keeps anything.
[[nodiscard]] constexpr bool IsProportionKept(std::int64_t fromWidth, std::int64_t fromHeight, std::int64_t width,
                                              std::int64_t height)
{
    return fromWidth > 0 && fromHeight > 0 && width > 0 && height > 0 && width * fromHeight < (height + 1) * fromWidth
           && height * fromWidth < (width + 1) * fromHeight;
}

} // namespace imaging
