// The framework string: buffer management, assignment, concatenation and search.
// Invariants: (1) m_pchData always points just past a CStringData header and is
// zero-terminated at nDataLength; (2) a buffer with nRefs > 1 is never written;
// (3) the empty string is one shared header with nRefs -1 that is never freed.
#include "CString.h"

#include "Exceptions.h"
#include "MbcsText.h"
#include "ResourceModule.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A header followed at once by one zero byte, so the characters of the shared empty block read as
// a zero-terminated empty string.
struct EmptyStringBlock {
    CStringData header;
    char zero;
};
// The negative count keeps this block from being shared by count or freed: copies take its
// characters instead, and Release skips it by its address.
EmptyStringBlock g_emptyString = {{-1, 0, 0}, 0};

// Room for the header, the characters and the terminating zero, or 0 when it overflows.
size_t BlockSize(int length)
{
    // Capping the length at INT_MAX less the header and the terminator keeps the whole block
    // within an int, and a negative length also yields 0, which AllocBuffer turns into a memory
    // exception.
    if (length < 0 || static_cast<size_t>(length) > (size_t(INT_MAX) - sizeof(CStringData) - 1))
        return 0;
    return sizeof(CStringData) + static_cast<size_t>(length) + 1;
}

// A null pointer counts as an empty string.
int SafeLength(LPCSTR text)
{
    return text ? static_cast<int>(strlen(text)) : 0;
}

} // namespace

CStringData* CString::EmptyData()
{
    return &g_emptyString.header;
}

// Drops whatever m_pchData held without releasing it, so it is only called on a string that holds
// nothing or whose buffer has already been released or handed off.
void CString::Init()
{
    m_pchData = EmptyData()->data();
}

CString::CString()
{
    Init();
}

// A counted buffer is shared by raising its count. The empty block (negative count) is instead
// reached through assignment of its characters, which leaves this string empty as well.
CString::CString(const CString& other)
{
    CStringData* data = other.GetData();
    if (data->nRefs >= 0) {
        m_pchData = other.m_pchData;
        InterlockedIncrement(&data->nRefs);
    } else {
        Init();
        *this = other.m_pchData;
    }
}

// AllocBuffer has already written the terminator, so only the characters need filling. A count of
// zero or less leaves the string empty.
CString::CString(char ch, int repeat)
{
    Init();
    if (repeat > 0) {
        AllocBuffer(repeat);
        memset(m_pchData, ch, static_cast<size_t>(repeat));
    }
}

CString::CString(LPCSTR text)
{
    Init();
    int length = SafeLength(text);
    if (length > 0) {
        AllocBuffer(length);
        memcpy(m_pchData, text, static_cast<size_t>(length));
    }
}

CString::CString(const unsigned char* text) : CString(reinterpret_cast<LPCSTR>(text))
{
}

// Copies exactly `length` bytes, past any embedded zero, so `text` must hold at least that many.
CString::CString(LPCSTR text, int length)
{
    Init();
    if (text && length > 0) {
        AllocBuffer(length);
        memcpy(m_pchData, text, static_cast<size_t>(length));
    }
}

CString::~CString()
{
    Release(GetData());
}

// Allocates exactly `length` characters with no slack and leaves them unset except for the
// terminator. It does not release the old buffer, so callers use it on a fresh string or release
// first. A length of 0 points at the empty block rather than allocating.
void CString::AllocBuffer(int length)
{
    if (length == 0) {
        Init();
        return;
    }
    size_t size = BlockSize(length);
    if (size == 0)
        AfxThrowMemoryException();
    auto* data = static_cast<CStringData*>(malloc(size));
    if (!data)
        AfxThrowMemoryException();
    data->nRefs = 1;
    data->nDataLength = length;
    data->nAllocLength = length;
    data->data()[length] = '\0';
    m_pchData = data->data();
}

void CString::FreeData(CStringData* data)
{
    free(data);
}

// Frees only when the count drops to zero or below; the empty block is never decremented.
void CString::Release(CStringData* data)
{
    if (data != EmptyData() && InterlockedDecrement(&data->nRefs) <= 0)
        FreeData(data);
}

void CString::Release()
{
    Release(GetData());
    Init();
}

// A negative count means the empty block, which is empty already.
void CString::Empty()
{
    if (GetData()->nRefs >= 0)
        Release();
}

// The private copy replaces m_pchData before the shared buffer is released, and it copies the
// terminator as well. Its room is exactly the length, so any slack the old buffer had is lost.
void CString::CopyBeforeWrite()
{
    CStringData* data = GetData();
    if (data->nRefs > 1) {
        AllocBuffer(data->nDataLength);
        memcpy(m_pchData, data->data(), static_cast<size_t>(data->nDataLength) + 1);
        Release(data);
    }
}

// Contents are not kept when a new buffer is needed: callers overwrite all `length` characters. A
// private buffer that is big enough is reused as it is, for example one with room for 10 that
// takes 4.
void CString::AllocBeforeWrite(int length)
{
    CStringData* data = GetData();
    if (data->nRefs > 1 || length > data->nAllocLength) {
        // Allocate first: on failure the string keeps its old contents.
        CString fresh;
        // If this throws, `fresh` still holds the empty block and this string is unchanged.
        fresh.AllocBuffer(length);
        Release(data);
        m_pchData = fresh.m_pchData;
        // Detaches `fresh` so that its destructor does not release the buffer this string now
        // owns.
        fresh.Init();
    }
}

// dest gets copyLen characters from copyIndex, followed by extraLen characters left for the caller
// to fill. dest must hold nothing, because AllocBuffer and Init do not release.
void CString::AllocCopy(CString& dest, int copyLen, int copyIndex, int extraLen) const
{
    int newLength = copyLen + extraLen;
    if (newLength == 0) {
        dest.Init();
        return;
    }
    dest.AllocBuffer(newLength);
    memcpy(dest.m_pchData, m_pchData + copyIndex, static_cast<size_t>(copyLen));
}

// memmove lets the source lie inside this string's own buffer when that buffer is reused in place.
void CString::AssignCopy(int srcLen, LPCSTR srcData)
{
    AllocBeforeWrite(srcLen);
    if (srcLen > 0)
        memmove(m_pchData, srcData, static_cast<size_t>(srcLen));
    GetData()->nDataLength = srcLen;
    m_pchData[srcLen] = '\0';
}

// Lengths are taken as non-negative, and their sum is checked before adding. For example, "ab" and
// "c" give a buffer of 3. A zero sum leaves the string as it is, which for the fresh strings that
// call this is empty.
void CString::ConcatCopy(int src1Len, LPCSTR src1Data, int src2Len, LPCSTR src2Data)
{
    if (src1Len > INT_MAX - src2Len)
        AfxThrowMemoryException();
    int newLength = src1Len + src2Len;
    if (newLength == 0)
        return;
    AllocBuffer(newLength);
    memcpy(m_pchData, src1Data, static_cast<size_t>(src1Len));
    memcpy(m_pchData + src1Len, src2Data, static_cast<size_t>(src2Len));
}

void CString::ConcatInPlace(int srcLen, LPCSTR srcData)
{
    if (srcLen == 0)
        return;
    CStringData* data = GetData();
    // A shared buffer, or one without room, goes through a new exact-size string that this one
    // then shares. In-place appends happen only where slack exists, for example after TrimRight or
    // a larger GetBuffer.
    if (data->nRefs > 1 || data->nDataLength + srcLen > data->nAllocLength) {
        CString joined;
        joined.ConcatCopy(data->nDataLength, m_pchData, srcLen, srcData);
        *this = joined;
    } else {
        memcpy(m_pchData + data->nDataLength, srcData, static_cast<size_t>(srcLen));
        data->nDataLength += srcLen;
        m_pchData[data->nDataLength] = '\0';
    }
}

// An index out of range yields '\0' rather than failing.
char CString::GetAt(int index) const
{
    return (index >= 0 && index < GetLength()) ? m_pchData[index] : '\0';
}

// Out-of-range writes are ignored. The buffer is made private only once the index is known to be
// valid.
void CString::SetAt(int index, char ch)
{
    if (index < 0 || index >= GetLength())
        return;
    CopyBeforeWrite();
    m_pchData[index] = ch;
}

const CString& CString::operator=(const CString& other)
{
    // Equal pointers include the case of two empty strings, so nothing is counted or copied.
    if (m_pchData == other.m_pchData)
        return *this;
    CStringData* mine = GetData();
    CStringData* theirs = other.GetData();
    if (theirs->nRefs < 0) {
        AssignCopy(theirs->nDataLength, other.m_pchData);
    } else {
        // Their count is raised before ours is released, so their buffer cannot be freed in
        // between.
        InterlockedIncrement(&theirs->nRefs);
        Release(mine);
        m_pchData = other.m_pchData;
    }
    return *this;
}

const CString& CString::operator=(char ch)
{
    // Even '\0' gives a string of length 1 holding an embedded zero.
    AssignCopy(1, &ch);
    return *this;
}

const CString& CString::operator=(LPCSTR text)
{
    AssignCopy(SafeLength(text), text);
    return *this;
}

const CString& CString::operator=(const unsigned char* text)
{
    return *this = reinterpret_cast<LPCSTR>(text);
}

const CString& CString::operator+=(const CString& other)
{
    // Copy first: other may share this string's buffer.
    CString keep(other);
    ConcatInPlace(keep.GetLength(), keep.m_pchData);
    return *this;
}

const CString& CString::operator+=(char ch)
{
    ConcatInPlace(1, &ch);
    return *this;
}

const CString& CString::operator+=(LPCSTR text)
{
    // `text` may point into this string's buffer; the copy keeps its characters while
    // ConcatInPlace replaces and releases that buffer.
    CString keep(text);
    ConcatInPlace(keep.GetLength(), keep.m_pchData);
    return *this;
}

CString operator+(const CString& a, const CString& b)
{
    // Builds into a fresh string; two empty operands leave it as the shared empty block.
    CString s;
    s.ConcatCopy(a.GetLength(), a.m_pchData, b.GetLength(), b.m_pchData);
    return s;
}

CString operator+(const CString& a, char ch)
{
    CString s;
    s.ConcatCopy(a.GetLength(), a.m_pchData, 1, &ch);
    return s;
}

CString operator+(char ch, const CString& b)
{
    CString s;
    s.ConcatCopy(1, &ch, b.GetLength(), b.m_pchData);
    return s;
}

CString operator+(const CString& a, LPCSTR b)
{
    CString s;
    s.ConcatCopy(a.GetLength(), a.m_pchData, SafeLength(b), b);
    return s;
}

CString operator+(LPCSTR a, const CString& b)
{
    CString s;
    s.ConcatCopy(SafeLength(a), a, b.GetLength(), b.m_pchData);
    return s;
}

int CString::Compare(LPCSTR text) const
{
    // Compares bytes up to the first zero, so characters after an embedded zero are not compared.
    // A null pointer compares as empty.
    return strcmp(m_pchData, text ? text : "");
}

int CString::CompareNoCase(LPCSTR text) const
{
    // As _stricmp, by characters: only a character of one byte has a case, so two characters
    // of two bytes whose second bytes are one letter in two cases stay apart.
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_pchData);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text ? text : "");
    for (bool isSecondByte = false;; ++a, ++b) {
        const bool isFolded = !isSecondByte;
        // A lead byte marks the next byte as a second byte only when both strings have that same
        // lead byte there. For example, lead+'A' and lead+'a' compare unequal because the second
        // bytes are not folded.
        isSecondByte = isFolded && *a != 0 && *a == *b && mbcs::IsLeadByte(static_cast<char>(*a));
        const int ca = isFolded && *a >= 'A' && *a <= 'Z' ? *a - 'A' + 'a' : *a;
        const int cb = isFolded && *b >= 'A' && *b <= 'Z' ? *b - 'A' + 'a' : *b;
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

CString CString::Mid(int first) const
{
    // A negative `first` makes the count larger, but Mid(first, count) clamps both values.
    return Mid(first, GetLength() - first);
}

// For example, "hello" with Mid(3, 10) clamps the count to 2 and gives "lo". A range that covers
// the whole string returns a copy that shares this buffer.
CString CString::Mid(int first, int count) const
{
    int length = GetLength();
    if (first < 0)
        first = 0;
    if (count < 0)
        count = 0;
    if (first > length)
        first = length;
    if (count > length - first)
        count = length - first;
    if (first == 0 && count == length)
        return *this;
    CString dest;
    AllocCopy(dest, count, first, 0);
    return dest;
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

CString CString::Right(int count) const
{
    // For example, "hello" with Right(2) becomes Mid(3, 2), which gives "lo".
    int length = GetLength();
    if (count < 0)
        count = 0;
    if (count > length)
        count = length;
    return Mid(length - count, count);
}

// Letters of one byte change case; a character of two bytes in the ANSI code page stays as it
// is, though its second byte may be an ASCII letter's.
void CString::MakeUpper()
{
    CopyBeforeWrite();
    const std::size_t length = static_cast<std::size_t>(GetLength());
    // Advancing by whole characters keeps the loop from ever treating a second byte as a letter.
    for (std::size_t at = 0; at < length; at += mbcs::CharBytes(m_pchData, at, length))
        if (m_pchData[at] >= 'a' && m_pchData[at] <= 'z')
            m_pchData[at] = static_cast<char>(m_pchData[at] - 'a' + 'A');
}

void CString::MakeLower()
{
    CopyBeforeWrite();
    const std::size_t length = static_cast<std::size_t>(GetLength());
    // Steps by whole characters just as MakeUpper does.
    for (std::size_t at = 0; at < length; at += mbcs::CharBytes(m_pchData, at, length))
        if (m_pchData[at] >= 'A' && m_pchData[at] <= 'Z')
            m_pchData[at] = static_cast<char>(m_pchData[at] - 'A' + 'a');
}

void CString::TrimLeft()
{
    int skip = 0;
    // Counts the blanks before copying, so a string with no leading blanks is never made private.
    while (skip < GetLength() && isspace(static_cast<unsigned char>(m_pchData[skip])))
        ++skip;
    if (skip > 0) {
        CopyBeforeWrite();
        int remaining = GetLength() - skip;
        // The move includes the terminator. The room is unchanged, so the freed bytes become
        // slack.
        memmove(m_pchData, m_pchData + skip, static_cast<size_t>(remaining) + 1);
        GetData()->nDataLength = remaining;
    }
}

void CString::TrimRight()
{
    int end = GetLength();
    // Only the length and the terminator change, so the cut characters become room for later
    // appends.
    while (end > 0 && isspace(static_cast<unsigned char>(m_pchData[end - 1])))
        --end;
    if (end < GetLength()) {
        CopyBeforeWrite();
        m_pchData[end] = '\0';
        GetData()->nDataLength = end;
    }
}

int CString::Find(char ch) const
{
    return Find(ch, 0);
}

int CString::Find(char ch, int start) const
{
    int length = GetLength();
    if (start < 0)
        start = 0;
    // A start at or past the end finds nothing, so an empty string always returns -1.
    if (start >= length)
        return -1;
    const size_t hit = mbcs::Find(m_pchData, static_cast<size_t>(length), ch, static_cast<size_t>(start));
    return hit == mbcs::npos ? -1 : static_cast<int>(hit);
}

int CString::Find(LPCSTR sub) const
{
    return Find(sub, 0);
}

int CString::Find(LPCSTR sub, int start) const
{
    if (!sub)
        return -1;
    if (start < 0)
        start = 0;
    if (start > GetLength())
        return -1;
    // Measures with strlen, so unlike Replace it does not search past an embedded zero. A start
    // equal to the length is still passed on.
    const size_t hit = mbcs::FindText(m_pchData, strlen(m_pchData), sub, strlen(sub), static_cast<size_t>(start));
    return hit == mbcs::npos ? -1 : static_cast<int>(hit);
}

int CString::ReverseFind(char ch) const
{
    const size_t hit = mbcs::FindLast(m_pchData, strlen(m_pchData), ch);
    return hit == mbcs::npos ? -1 : static_cast<int>(hit);
}

int CString::FindOneOf(LPCSTR charSet) const
{
    if (!charSet)
        return -1;
    const size_t hit = mbcs::FindOneOf(m_pchData, strlen(m_pchData), charSet);
    return hit == mbcs::npos ? -1 : static_cast<int>(hit);
}

void CString::Format(LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

// The size is measured on a copy of the list, because vsnprintf consumes the list it is given. A
// negative result (an encoding error) empties the string.
void CString::FormatV(LPCSTR format, va_list args)
{
    if (!format) {
        Empty();
        return;
    }
    va_list measure;
    va_copy(measure, args);
    int needed = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (needed < 0) {
        Empty();
        return;
    }
    // Format into a fresh string: the arguments may point into this one.
    CString result;
    result.AllocBuffer(needed);
    if (needed > 0)
        vsnprintf(result.m_pchData, static_cast<size_t>(needed) + 1, format, args);
    *this = result;
}

// LoadStringA truncates to the buffer and returns the count of characters copied. A result below
// `size` means the whole string fit; otherwise the size doubles. For example, a 300-character
// string fails at 256 and loads at 512. Sizes go up to 131072 before FALSE is returned. An empty
// or missing resource also returns FALSE, and on failure this string is unchanged.
BOOL CString::LoadString(UINT id)
{
    HINSTANCE module = AfxGetResourceHandle();
    int size = 256;
    for (;;) {
        CString buffer;
        buffer.AllocBuffer(size);
        int copied = ::LoadStringA(module, id, buffer.m_pchData, size + 1);
        if (copied <= 0)
            return FALSE;
        if (copied < size) {
            AssignCopy(copied, buffer.m_pchData);
            return TRUE;
        }
        if (size > 65536)
            return FALSE;
        size *= 2;
    }
}

// Returns a private buffer with room for at least minBufLength characters plus the terminator. The
// old characters and length are kept.
LPSTR CString::GetBuffer(int minBufLength)
{
    if (minBufLength < 0)
        minBufLength = 0;
    CStringData* data = GetData();
    if (data->nRefs > 1 || minBufLength > data->nAllocLength) {
        int oldLength = data->nDataLength;
        if (minBufLength < oldLength)
            minBufLength = oldLength;
        CString fresh;
        fresh.AllocBuffer(minBufLength);
        // The copy includes the terminator, so the result reads as the old string until the caller
        // writes to it.
        memcpy(fresh.m_pchData, m_pchData, static_cast<size_t>(oldLength) + 1);
        fresh.GetData()->nDataLength = oldLength;
        *this = fresh;
        // Leave this string the only owner of its buffer.
        fresh.Release();
    }
    return m_pchData;
}

void CString::ReleaseBuffer(int newLength)
{
    CopyBeforeWrite();
    CStringData* data = GetData();
    if (newLength < 0) {
        // A negative length means "up to the first zero", bounded by the room. For example,
        // writing "abc" into GetBuffer(10) gives 3.
        newLength = static_cast<int>(strnlen(m_pchData, static_cast<size_t>(data->nAllocLength)));
    }
    if (newLength > data->nAllocLength)
        newLength = data->nAllocLength;
    // The shared empty block is never written.
    if (data == EmptyData())
        return;
    data->nDataLength = newLength;
    m_pchData[newLength] = '\0';
}

LPSTR CString::GetBufferSetLength(int newLength)
{
    if (newLength < 0)
        newLength = 0;
    GetBuffer(newLength);
    if (GetData() != EmptyData()) {
        // Characters between the old length and newLength are left as they were in the buffer,
        // possibly unset.
        GetData()->nDataLength = newLength;
        m_pchData[newLength] = '\0';
    }
    return m_pchData;
}

bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
bool operator!=(const CString& a, LPCSTR b) { return a.Compare(b) != 0; }
bool operator!=(LPCSTR a, const CString& b) { return b.Compare(a) != 0; }
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
bool operator<(const CString& a, LPCSTR b) { return a.Compare(b) < 0; }
// The operands are reversed, so the comparison is flipped.
bool operator<(LPCSTR a, const CString& b) { return b.Compare(a) > 0; }
bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

int CString::Replace(char oldChar, char newChar)
{
    if (oldChar == newChar)
        return 0;
    int count = 0;
    const size_t length = static_cast<size_t>(GetLength());
    for (size_t i = 0; i < length; i += mbcs::CharBytes(m_pchData, i, length)) {
        // Only characters of one byte are replaced, so a second byte equal to oldChar stays as it
        // is.
        if (m_pchData[i] != oldChar || mbcs::CharBytes(m_pchData, i, length) != 1)
            continue;
        // The first hit makes the buffer private; later ones write in place.
        if (count++ == 0)
            CopyBeforeWrite();
        m_pchData[i] = newChar;
    }
    return count;
}

int CString::Replace(LPCSTR oldText, LPCSTR newText)
{
    int oldLength = SafeLength(oldText);
    if (oldLength == 0)
        return 0;
    int newLength = SafeLength(newText);
    // Searched by length, so characters after an embedded zero are replaced too.
    CString result;
    int count = 0;
    int copied = 0;
    // Matches never overlap, and a search never starts at a second byte. For example, "aaa" with
    // "aa" replaced by "b" becomes "ba", counting 1. A null newText deletes each match.
    for (int i = 0; i + oldLength <= GetLength();) {
        if (memcmp(m_pchData + i, oldText, static_cast<size_t>(oldLength)) == 0) {
            result += CString(m_pchData + copied, i - copied);
            result += CString(newText, newLength);
            i += oldLength;
            copied = i;
            ++count;
        } else {
            i += static_cast<int>(mbcs::CharBytes(m_pchData, static_cast<size_t>(i), static_cast<size_t>(GetLength())));
        }
    }
    // With no match the string keeps its buffer untouched.
    if (count == 0)
        return 0;
    result += CString(m_pchData + copied, GetLength() - copied);
    *this = result;
    return count;
}

// Pieces are counted from 0. For example, "a,b,c" with ',' gives "b" for 1 and "c" for 2, running
// to the end of the string; 3 returns FALSE, leaving rString empty.
BOOL AfxExtractSubString(CString& rString, LPCSTR lpszFullString, int iSubString, char chSep)
{
    rString.Empty();
    if (!lpszFullString || iSubString < 0)
        return FALSE;
    LPCSTR start = lpszFullString;
    const size_t length = strlen(lpszFullString);
    for (; iSubString > 0; --iSubString) {
        const size_t at = mbcs::Find(lpszFullString, length, chSep, static_cast<size_t>(start - lpszFullString));
        if (at == mbcs::npos)
            return FALSE;
        start = lpszFullString + at + 1;
    }
    const size_t end = mbcs::Find(lpszFullString, length, chSep, static_cast<size_t>(start - lpszFullString));
    rString = end != mbcs::npos ? CString(start, static_cast<int>(lpszFullString + end - start)) : CString(start);
    return TRUE;
}
