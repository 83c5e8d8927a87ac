// An encoder's output gathered into pieces before it goes to its sink: a file made a row or
// a byte at a time costs a write call a piece, and the encoder holds no more of its file
// than a piece, however large the picture.
#pragma once

#include "imaging/Codecs.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace imaging {

// A piece: few write calls (one a megabyte), and between two rows' reports no more written
// than a piece and a row.
constexpr std::size_t kSinkPieceBytes = 1u << 20;

// The first failed write ends the output: what is appended after it is dropped, and every
// later call answers that failure.
class SinkBuffer {
public:
    explicit SinkBuffer(ByteSink& out) : m_out(out), m_piece(new std::uint8_t[kSinkPieceBytes]) {}
    SinkBuffer(const SinkBuffer&) = delete;
    SinkBuffer& operator=(const SinkBuffer&) = delete;

    void Append(const std::uint8_t* data, std::size_t size);
    void Append(std::uint8_t byte)
    {
        if (m_used == kSinkPieceBytes)
            Send();
        m_piece[m_used++] = byte;
    }
    // Writes over bytes appended before, sent or not.
    void Rewrite(std::uint64_t offset, const std::uint8_t* data, std::size_t size);
    // Sends what is gathered: kSuccess, or the first write's failure.
    [[nodiscard]] int Finish();
    int Result() const { return m_result; }
    // The bytes appended so far.
    std::uint64_t Size() const { return m_sent + m_used; }

private:
    void Send();

    ByteSink& m_out;
    std::unique_ptr<std::uint8_t[]> m_piece;
    std::size_t m_used = 0;
    std::uint64_t m_sent = 0;
    int m_result = kSuccess;
};

} // namespace imaging
