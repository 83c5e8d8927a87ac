// Metadata work reports by the bytes it goes over: a long block (Photoshop's XMP grows to
// tens of megabytes) is read, copied, hashed and written a piece at a time, the status
// callback heard after each piece, so that a cancel waits no longer than a piece whatever
// the block's size. One pace is shared by every pass of an operation, so that passes
// shorter than a piece add up to a report too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace imaging {

// The most bytes of metadata gone over between two askings: a quiet core parses a megabyte of
// XML in 11 to 12 ms and copies one in well under that (quiet_stretch_bench's resave of its
// makexmp 22 file measures the stretches).
constexpr std::size_t kMetadataPieceBytes = std::size_t{1} << 20;

class MetadataPace {
public:
    // Asks nothing: work whose caller reports nothing (a file's information).
    MetadataPace() = default;
    // keepGoing reports (the operation's progress held where it is) and answers false to cancel.
    explicit MetadataPace(std::function<bool()> keepGoing) : m_keepGoing(std::move(keepGoing)) {}
    MetadataPace(const MetadataPace&) = delete;
    MetadataPace& operator=(const MetadataPace&) = delete;

    // Counts `bytes` gone over and asks keepGoing once a piece is complete. False once it has
    // said no. A pass over a block counts at most Room() at a time, so that no more than a
    // piece goes by between two askings; one made of segments counts a segment at a time
    // (at most a piece and a segment).
    [[nodiscard]] bool Passed(std::size_t bytes);
    // The bytes left before the next asking.
    std::size_t Room() const { return kMetadataPieceBytes - m_sinceAsked; }
    bool IsCancelled() const { return m_isCancelled; }

private:
    std::function<bool()> m_keepGoing;
    std::size_t m_sinceAsked = 0;
    bool m_isCancelled = false;
};

// Appends the bytes to `out` a piece at a time; false, with what was appended kept, when
// the pace says no.
[[nodiscard]] bool AppendPaced(std::vector<std::uint8_t>& out, const std::uint8_t* data, std::size_t size,
                               MetadataPace& pace);

} // namespace imaging
