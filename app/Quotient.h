// A size or resolution held as a quotient of whole numbers and divided only where it is
// read: every product comes before the one division, so a result that is whole comes out
// whole (180 pixels at 72 per inch are 875 at 350 per inch, where 350 / 72 taken first
// makes 874.99999 and a pixel less). Whole numbers and their products are exact in a
// double up to 2^53: every product met for a size the library can make, at a resolution
// below ten thousand pixels per inch, stays below it.
#pragma once

#include <cmath>

struct Quotient {
    double numerator = 0;
    double denominator = 1;

    double Value() const { return numerator / denominator; }
    // Its fraction dropped: the whole pixels a size makes, the whole pixels per inch an
    // image keeps of a resolution.
    double Whole() const { return std::trunc(numerator / denominator); }
};

inline Quotient operator*(const Quotient& one, const Quotient& other)
{
    return {one.numerator * other.numerator, one.denominator * other.denominator};
}

inline Quotient operator/(const Quotient& one, const Quotient& other)
{
    return {one.numerator * other.denominator, one.denominator * other.numerator};
}

inline bool operator==(const Quotient& one, const Quotient& other)
{
    return one.numerator * other.denominator == other.numerator * one.denominator;
}

inline bool operator!=(const Quotient& one, const Quotient& other)
{
    return !(one == other);
}

inline bool operator<(const Quotient& one, const Quotient& other)
{
    // Denominators are positive: no sign turns the comparison round.
    return one.numerator * other.denominator < other.numerator * one.denominator;
}
