// What an image file holds, with the file's path.
#include "lib/src/Win2/Wnd/iLFileInfo.h"

#include "framework/MbcsText.h"

iLFileInfo::iLFileInfo() : m_isValid(FALSE) {}

iLFileInfo::iLFileInfo(const char* path, unsigned flags, const imaging::LoadOptions* options) : m_isValid(FALSE)
{
    Read(path, flags, options);
}

iLFileInfo::~iLFileInfo() = default;

BOOL iLFileInfo::Read(const char* path, unsigned flags, const imaging::LoadOptions* options)
{
    m_path = path;
    m_result = L_FileInfo(m_path, &m_info, flags, options);
    // Any answer other than imaging::kSuccess leaves the object invalid, while m_result keeps the
    // library's code for GetResult.
    m_isValid = m_result == imaging::kSuccess;
    return m_isValid;
}

void iLFileInfo::SetUnreadable(int result)
{
    // m_info keeps whatever the earlier read wrote; only the result and the flag change.
    m_result = result;
    m_isValid = FALSE;
}

iString iLFileInfo::GetFileName() const
{
    // NameStart gives the offset where the name begins, so "C:\img\a.png" (offset 7) yields
    // "a.png".
    return iString(m_path.Mid(static_cast<int>(mbcs::NameStart(m_path, static_cast<std::size_t>(m_path.GetLength())))));
}
