// MD5 through the system's base cryptographic provider, asked for no keys.
#include "imaging/Md5Digest.h"

#include <windows.h>
#include <wincrypt.h>

#include <algorithm>

namespace imaging {

// Hashes the bytes in pieces no larger than the pace's room, asking the pace after each, so a stop
// lands between pieces; any failure returns nullopt, with the hash and context released first.
std::optional<std::string> Md5Hex(const std::uint8_t* data, std::size_t size, MetadataPace& pace)
{
    HCRYPTPROV provider = 0;
    // A size past MAXDWORD is refused before any context is acquired.
    if (size > MAXDWORD || !CryptAcquireContextA(&provider, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
        return std::nullopt;
    HCRYPTHASH hash = 0;
    BYTE digest[16] = {};
    DWORD digestBytes = sizeof digest;
    bool isMade = CryptCreateHash(provider, CALG_MD5, 0, 0, &hash);
    for (std::size_t at = 0; isMade && at < size;) {
        const std::size_t piece = std::min(pace.Room(), size - at);
        isMade = CryptHashData(hash, data + at, static_cast<DWORD>(piece), 0) && pace.Passed(piece);
        at += piece;
    }
    // The digest is read only if every piece was hashed, and must come back as exactly 16 bytes.
    isMade = isMade && CryptGetHashParam(hash, HP_HASHVAL, digest, &digestBytes, 0) && digestBytes == sizeof digest;
    if (hash != 0)
        CryptDestroyHash(hash);
    CryptReleaseContext(provider, 0);
    if (!isMade)
        return std::nullopt;
    // Each byte gives two capital digits, high half first: 0x3A gives "3A", so 16 bytes make 32
    // digits.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (const BYTE byte : digest) {
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 15]);
    }
    return hex;
}

} // namespace imaging
