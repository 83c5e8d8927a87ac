// How many whole copies of a picture the calling thread has made (L_CopyBitmap, the copies
// averaged down of L_ReduceBitmap, and L_ChangeBitmapViewPerspective's into another
// record): a test tells by it on which thread a copy was made.
#pragma once

#include <cstddef>

namespace imaging {

std::size_t CopiesMadeOnThisThread();

} // namespace imaging
