// Search, fill, copy and comparison routines on 8-bit texts.
#include "TextRoutines.h"

#include "framework/MbcsText.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

int Lower(char c)
{
    return tolower(static_cast<unsigned char>(c));
}

// Folds for the comparisons, on bytes taken as signed: ASCII letters change case,
// bytes above 127 stay negative so that they sort the same way in every mode.
int Same(int c)
{
    return c;
}

int FoldLower(int c)
{
    return c >= 0 ? tolower(c) : c;
}

int FoldUpper(int c)
{
    return c >= 0 ? toupper(c) : c;
}

int Signed(char c)
{
    return static_cast<signed char>(c);
}

// Whether the n bytes at a match those at b in any letter case, a's characters stepped in the
// ANSI code page: only a character of one byte has a case, the bytes of one of two match exactly.
bool SameNoCase(const char* a, const char* b, unsigned n)
{
    for (unsigned i = 0, step; i < n; i += step) {
        step = static_cast<unsigned>(mbcs::CharBytes(a, i, n));
        if (step == 2 ? (a[i] != b[i] || a[i + 1] != b[i + 1]) : Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

// Lengths of the two texts of a case-insensitive search; false when nothing can match.
bool SearchLengths(const char* hay, const char* needle, unsigned hayMax, unsigned needleMax,
                   unsigned& hayLength, unsigned& needleLength)
{
    if (!hay || !needle || hayMax == 0)
        return false;
    hayLength = StrNLen(hay, hayMax);
    needleLength = StrNLen(needle, needleMax);
    return hayLength > 0 && needleLength > 0 && needleLength <= hayLength;
}

// First difference of the first count bytes, as signed bytes; 0 when they all match.
int FirstDifference(const char* a, const char* b, int count, int (*fold)(int))
{
    for (int i = 0; i < count; ++i) {
        int d = fold(Signed(a[i])) - fold(Signed(b[i]));
        if (d != 0)
            return d;
    }
    return 0;
}

// Unequal widths: the common part decides, then the wider text's next byte.
int CompareWidths(const char* a, int na, const char* b, int nb, int (*fold)(int))
{
    int common = std::min(na, nb);
    if (int d = FirstDifference(a, b, common, fold))
        return d;
    if (na > nb)
        return fold(Signed(a[common]));
    return 0 - fold(Signed(b[common]));
}

int CompareFromEnd(const char* a, int na, const char* b, int nb, int (*fold)(int))
{
    int la = static_cast<int>(StrNLen(a, static_cast<unsigned>(std::max(na, 0))));
    int lb = static_cast<int>(StrNLen(b, static_cast<unsigned>(std::max(nb, 0))));
    for (int step = 1; step <= std::min(la, lb); ++step) {
        int d = fold(Signed(a[la - step])) - fold(Signed(b[lb - step]));
        if (d != 0)
            return d;
    }
    return 0;
}

} // namespace

unsigned StrNLen(const char* s, unsigned max)
{
    if (!s)
        return 0;
    return static_cast<unsigned>(max ? strnlen(s, max) : strlen(s));
}

char* StrNChr(const char* s, int c, unsigned n)
{
    if (!s)
        return nullptr;
    // By characters: the second byte of a character of two is no character of its own.
    const std::size_t length = n == 0 ? strlen(s) : strnlen(s, n);
    if (c == 0)
        return n == 0 || length < n ? const_cast<char*>(s + length) : nullptr;
    const std::size_t at = mbcs::Find(s, length, static_cast<char>(c));
    return at == mbcs::npos ? nullptr : const_cast<char*>(s + at);
}

char* StrNRChr(const char* s, int c, unsigned max)
{
    if (!s)
        return nullptr;
    const std::size_t at = mbcs::FindLast(s, StrNLen(s, max), static_cast<char>(c));
    return at == mbcs::npos ? nullptr : const_cast<char*>(s + at);
}

char* StrNRPBrk(const char* s, const char* set, int n)
{
    if (!s || !set || n <= 0)
        return nullptr;
    const std::size_t at = mbcs::FindLastOf(s, StrNLen(s, static_cast<unsigned>(n)), set);
    return at == mbcs::npos ? nullptr : const_cast<char*>(s + at);
}

char* StrFill(char* s, char c, unsigned n)
{
    if (s)
        memset(s, c, n);
    return s;
}

char* StrReplaceChar(char* s, int n, char from, char to)
{
    if (!s)
        return s;
    if (n <= 0)
        n = static_cast<int>(strlen(s));
    const std::size_t length = static_cast<std::size_t>(n);
    for (std::size_t i = 0; i < length; i += mbcs::CharBytes(s, i, length)) {
        if (s[i] == from && mbcs::CharBytes(s, i, length) == 1)
            s[i] = to;
    }
    return s;
}

char* StrIStr(const char* hay, const char* needle)
{
    return StrNIStr(hay, needle, StrNLen(hay, 0), 0);
}

char* StrNIStr(const char* hay, const char* needle, unsigned hayMax, unsigned needleMax)
{
    unsigned hayLength = 0;
    unsigned needleLength = 0;
    if (!SearchLengths(hay, needle, hayMax, needleMax, hayLength, needleLength))
        return nullptr;
    for (unsigned i = 0; i + needleLength <= hayLength; i += static_cast<unsigned>(mbcs::CharBytes(hay, i, hayLength))) {
        if (SameNoCase(hay + i, needle, needleLength))
            return const_cast<char*>(hay + i);
    }
    return nullptr;
}

char* StrNIRStr(const char* hay, const char* needle, unsigned hayMax, unsigned needleMax)
{
    unsigned hayLength = 0;
    unsigned needleLength = 0;
    if (!SearchLengths(hay, needle, hayMax, needleMax, hayLength, needleLength))
        return nullptr;
    // The last match that begins at a character's start.
    const char* found = nullptr;
    for (unsigned i = 0; i + needleLength <= hayLength; i += static_cast<unsigned>(mbcs::CharBytes(hay, i, hayLength))) {
        if (SameNoCase(hay + i, needle, needleLength))
            found = hay + i;
    }
    return const_cast<char*>(found);
}

int IsSignChar(int c)
{
    return (c == '-' || c == '+') ? 1 : 0;
}

char* StrMove(char* dst, const char* src)
{
    memmove(dst, src, strlen(src) + 1);
    return dst;
}

char* StrRightCopy(char* dst, const char* src, int n)
{
    int from = static_cast<int>(StrNLen(src, 0)) - 1;
    for (int to = n - 1; to >= 0 && from >= 0; --to, --from)
        dst[to] = src[from];
    return dst;
}

int StrNCmp2(const char* a, int na, const char* b, int nb)
{
    if (na == nb)
        return strncmp(a, b, static_cast<size_t>(std::max(na, 0)));
    return CompareWidths(a, na, b, nb, Same);
}

int StrNICmp2(const char* a, int na, const char* b, int nb)
{
    if (na == nb)
        return _strnicmp(a, b, static_cast<size_t>(std::max(na, 0)));
    return CompareWidths(a, na, b, nb, FoldLower);
}

int StrNRCmp2(const char* a, int na, const char* b, int nb)
{
    return CompareFromEnd(a, na, b, nb, Same);
}

int StrNRICmp2(const char* a, int na, const char* b, int nb)
{
    return CompareFromEnd(a, na, b, nb, FoldUpper);
}
