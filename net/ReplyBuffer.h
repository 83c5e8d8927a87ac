// One reply's bytes in one piece of memory. Room for the largest reply the client takes is
// reserved at once and committed as bytes arrive, so the reply is never moved or copied
// while it grows and holds no more memory than its bytes (and one step of room ahead).
#pragma once

#include <cstddef>

// Owns its reservation; nothing is committed until asked for.
class ReplyBuffer {
public:
    ReplyBuffer() = default;
    ~ReplyBuffer();
    ReplyBuffer(const ReplyBuffer&) = delete;
    ReplyBuffer& operator=(const ReplyBuffer&) = delete;

    // Gives back what it held and reserves room for `capacity` bytes: false when the
    // address room cannot be had.
    [[nodiscard]] bool Reserve(size_t capacity);
    // Gives back the reservation and every byte in it.
    void Release();
    // Makes the first `size` bytes usable, their earlier contents kept: false when `size`
    // is past the reservation or memory ran out.
    [[nodiscard]] bool Commit(size_t size);
    // Gives back the memory of the whole pages within [from, to): their bytes are gone. The
    // buffer takes no more bytes afterwards.
    void Discard(size_t from, size_t to);
    char* Data() const { return m_base; }
    size_t Capacity() const { return m_reserved; }

private:
    char* m_base = nullptr;
    size_t m_reserved = 0;
    size_t m_committed = 0;
};
