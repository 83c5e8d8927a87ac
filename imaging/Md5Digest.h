// The MD5 digest of some bytes, by the system's cryptographic provider: extended XMP is
// named by the digest of its text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace imaging {

// 32 hexadecimal digits in capitals, as XMP writes the digest; none when the system's
// provider cannot make it.
[[nodiscard]] std::optional<std::string> Md5Hex(const std::uint8_t* data, std::size_t size);

} // namespace imaging
