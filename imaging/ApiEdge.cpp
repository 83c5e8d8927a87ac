// What a thrown exception answers at the library's edge.
#include "imaging/ApiEdge.h"

#include <new>

namespace imaging {

int ResultOfThrown() noexcept
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return kErrorNoMemory;
    } catch (...) {
        return kErrorCodec;
    }
}

} // namespace imaging
