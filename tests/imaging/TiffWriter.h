// TIFF files written entry by entry, as other programs lay them out: classic or BigTIFF, in
// either byte order, each field's value as the file holds it, of any type. Shared by the
// imaging tests.
#pragma once

#include "ImageFixtures.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace imaging_test {

// One directory entry: its value's bytes as the file holds them (in its byte order),
// inline or kept after the directory by the writer.
struct TiffField {
    int tag;
    int type;
    std::uint64_t count;
    Bytes value;
};

inline int TypeBytes(int type)
{
    switch (type) {
    case 3: case 8: return 2;
    case 4: case 9: case 11: case 13: return 4;
    case 5: case 10: case 12: case 16: case 17: case 18: return 8;
    default: return 1;  // BYTE, ASCII, SBYTE, UNDEFINED
    }
}

// A TIFF written entry by entry, classic or BigTIFF, in either byte order; each page one
// strip of 8-bit RGB rows, then its directory, then the values that do not fit inline.
class TiffWriter {
public:
    TiffWriter(bool isBig, bool isBigEndian) : m_isBig(isBig), m_isBigEndian(isBigEndian)
    {
        m_file = {static_cast<std::uint8_t>(isBigEndian ? 'M' : 'I'), static_cast<std::uint8_t>(isBigEndian ? 'M' : 'I')};
        Append(isBig ? 43 : 42, 2);
        if (isBig) {
            Append(8, 2);  // the size of an offset
            Append(0, 2);
        }
        m_linkAt = m_file.size();
        Append(0, OffsetBytes());
    }

    // `count` numbers of `size` bytes each, in the file's byte order.
    Bytes Numbers(std::initializer_list<std::uint64_t> values, int size) const
    {
        Bytes bytes;
        for (const std::uint64_t value : values) {
            for (int i = 0; i < size; ++i) {
                const int shift = 8 * (m_isBigEndian ? size - 1 - i : i);
                bytes.push_back(static_cast<std::uint8_t>(value >> shift));
            }
        }
        return bytes;
    }

    // A page of width x height whose pixels are RgbAt(page, x, y), with the fields its rows
    // need, any of which `fields` replaces, and the fields given.
    void AddPage(int width, int height, const std::vector<TiffField>& fields)
    {
        const int page = m_pages++;
        Bytes strip;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Colour c = RgbAt(page, x, y);
                strip.insert(strip.end(), {static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]),
                                           static_cast<std::uint8_t>(c[2])});
            }
        }
        const std::uint64_t stripAt = m_file.size();
        m_file.insert(m_file.end(), strip.begin(), strip.end());
        if (m_file.size() % 2 != 0)
            m_file.push_back(0);
        const int offsetType = m_isBig ? 16 : 4;
        std::vector<TiffField> entries = {
            {256, 4, 1, Numbers({static_cast<std::uint64_t>(width)}, 4)},
            {257, 4, 1, Numbers({static_cast<std::uint64_t>(height)}, 4)},
            {258, 3, 3, Numbers({8, 8, 8}, 2)},
            {259, 3, 1, Numbers({1}, 2)},
            {262, 3, 1, Numbers({2}, 2)},
            {273, offsetType, 1, Numbers({stripAt}, TypeBytes(offsetType))},
            {277, 3, 1, Numbers({3}, 2)},
            {278, 4, 1, Numbers({static_cast<std::uint64_t>(height)}, 4)},
            {279, offsetType, 1, Numbers({strip.size()}, TypeBytes(offsetType))},
            {284, 3, 1, Numbers({1}, 2)},
        };
        for (const TiffField& field : fields) {
            const auto same = std::find_if(entries.begin(), entries.end(), [&](const TiffField& e) { return e.tag == field.tag; });
            if (same != entries.end())
                *same = field;
            else
                entries.push_back(field);
        }
        std::sort(entries.begin(), entries.end(), [](const TiffField& a, const TiffField& b) { return a.tag < b.tag; });
        WriteDirectory(entries);
    }

    const Bytes& File() const { return m_file; }

    // The colour of (x, y) on a page.
    static Colour RgbAt(int page, int x, int y)
    {
        return {(x * 7 + y * 13 + page * 50) & 255, (x * y + 3 * page) & 255, (255 - x * 5 + y) & 255};
    }

private:
    int OffsetBytes() const { return m_isBig ? 8 : 4; }

    void Append(std::uint64_t value, int size)
    {
        const Bytes bytes = Numbers({value}, size);
        m_file.insert(m_file.end(), bytes.begin(), bytes.end());
    }

    void Patch(std::size_t at, std::uint64_t value, int size)
    {
        const Bytes bytes = Numbers({value}, size);
        std::copy(bytes.begin(), bytes.end(), m_file.begin() + static_cast<std::ptrdiff_t>(at));
    }

    void WriteDirectory(const std::vector<TiffField>& entries)
    {
        const std::size_t directoryAt = m_file.size();
        Patch(m_linkAt, directoryAt, OffsetBytes());
        const int countBytes = m_isBig ? 8 : 2, entryBytes = m_isBig ? 20 : 12, inlineBytes = OffsetBytes();
        const std::size_t valuesAt = directoryAt + countBytes + entryBytes * entries.size() + OffsetBytes();
        Bytes values;
        Append(entries.size(), countBytes);
        for (const TiffField& e : entries) {
            Append(static_cast<std::uint64_t>(e.tag), 2);
            Append(static_cast<std::uint64_t>(e.type), 2);
            Append(e.count, m_isBig ? 8 : 4);
            if (e.value.size() <= static_cast<std::size_t>(inlineBytes)) {
                Bytes field = e.value;
                field.resize(static_cast<std::size_t>(inlineBytes), 0);
                m_file.insert(m_file.end(), field.begin(), field.end());
            } else {
                Append(valuesAt + values.size(), inlineBytes);
                values.insert(values.end(), e.value.begin(), e.value.end());
                if (values.size() % 2 != 0)
                    values.push_back(0);
            }
        }
        m_linkAt = m_file.size();
        Append(0, OffsetBytes());
        m_file.insert(m_file.end(), values.begin(), values.end());
    }

    bool m_isBig;
    bool m_isBigEndian;
    Bytes m_file;
    std::size_t m_linkAt = 0;  // where the offset of the next directory goes
    int m_pages = 0;
};

} // namespace imaging_test
