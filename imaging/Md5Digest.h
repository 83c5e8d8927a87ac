// The MD5 digest of some bytes, by the system's cryptographic provider: extended XMP is
// named by the digest of its text.
#pragma once

#include "imaging/MetadataPace.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace imaging {

// 32 hexadecimal digits in capitals, as XMP writes the digest, the bytes hashed at the pace;
// none when the system's provider cannot make it or the pace says no.
[[nodiscard]] std::optional<std::string> Md5Hex(const std::uint8_t* data, std::size_t size, MetadataPace& pace);

} // namespace imaging
