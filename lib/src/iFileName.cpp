// File paths: extensions and absolute paths.
#include "iFileName.h"

#include "framework/MbcsText.h"

const iFileName& iFileName::operator=(const iFileName& other)
{
    CString::operator=(other);
    return *this;
}

const iFileName& iFileName::operator=(const CString& other)
{
    CString::operator=(other);
    return *this;
}

const iFileName& iFileName::operator=(const char* text)
{
    CString::operator=(text);
    return *this;
}

int iFileName::ExtensionDot() const
{
    // The last dot of the name, the path's characters stepped in the ANSI code page.
    const std::size_t dot = mbcs::ExtensionDot(m_pchData, static_cast<std::size_t>(GetLength()));
    // A dot at index 0 counts as no extension, so ".profile" gives -1 and keeps its whole name.
    return dot == mbcs::npos || dot == 0 ? -1 : static_cast<int>(dot);
}

iString iFileName::GetExtension() const
{
    int dot = ExtensionDot();
    // For "report.txt" the dot is at 6 and Mid(7) gives "txt"; with no dot the result is empty.
    return dot == -1 ? iString() : iString(Mid(dot + 1));
}

int iFileName::RemoveExtension()
{
    int dot = ExtensionDot();
    if (dot == -1)
        return 0;
    // Cuts at the dot, so "report.txt" becomes "report"; the return is 0 when there was nothing to
    // remove.
    SetLength(dot);
    return 1;
}

int iFileName::AddExtension(const char* ext)
{
    if (!ext)
        ext = "";
    // A dot goes in only when the name is not empty, does not end in one, and ext does not start
    // with one: "report" with "txt" gives "report.txt".
    bool needsDot = !IsEmpty() && !mbcs::EndsInOneOf(m_pchData, static_cast<std::size_t>(GetLength()), ".") &&
                    ext[0] != '.';
    if (needsDot)
        *this += '.';
    *this += ext;
    return 1;
}

int iFileName::ChangeExtension(const char* ext)
{
    RemoveExtension();
    return AddExtension(ext);
}

int iFileName::MakeAbsolute(const char* dir)
{
    // A drive letter at the start keeps the path as it is and returns 0.
    if (GetAt(1) == ':')
        return 0;
    *this = CString(dir) + *this;
    return 1;
}
