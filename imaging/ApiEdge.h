// The edge every public L_ call runs through: whatever is thrown inside the library, by a
// codec, a metadata edit or the caller's status callback, becomes the call's result code
// there, so nothing a file holds ends the program's process.
#pragma once

#include "imaging/ImagingApi.h"

#include <type_traits>
#include <utility>

namespace imaging {

// The result code of the exception being handled: kErrorNoMemory for memory that ran
// out, kErrorCodec for anything else. Called only inside a catch handler.
[[nodiscard]] int ResultOfThrown() noexcept;

// Runs `call`; a call answering a result code answers the thrown exception's instead, and
// one answering a handle (a palette, a callback) answers none.
template <typename Call>
auto AtTheEdge(Call&& call) noexcept -> decltype(call())
{
    using Result = decltype(call());
    try {
        return std::forward<Call>(call)();
    } catch (...) {
        if constexpr (std::is_same_v<Result, int>)
            return ResultOfThrown();
        else
            return Result{};
    }
}

} // namespace imaging
