// A network share for the tests that start in a folder on one: Wine answers
// "\\server\share" for a folder under its prefix's dosdevices\unc, which the test makes
// through the Z: drive and removes at the end. Header only, like the scratch folders.
#pragma once

#include "scratch_folder.h"

#include <windows.h>

#include <cstdlib>
#include <string>

namespace shell_test {

class NetworkShare {
public:
    // Makes \\server\share with the folders below it ("Photos\\2004"); IsMade() tells
    // whether the prefix could be reached.
    NetworkShare(const std::string& server, const std::string& share, const std::string& below = "")
    {
        const char* prefix = std::getenv("WINEPREFIX");
        if (prefix == nullptr || *prefix != '/')
            return;
        std::string unc = std::string("Z:") + prefix + "\\dosdevices\\unc";
        for (char& c : unc)
            if (c == '/')
                c = '\\';
        ::CreateDirectoryA(unc.c_str(), nullptr);
        m_serverFolder = unc + "\\" + server;
        ::CreateDirectoryA(m_serverFolder.c_str(), nullptr);
        std::string folder = m_serverFolder + "\\" + share;
        ::CreateDirectoryA(folder.c_str(), nullptr);
        for (std::size_t start = 0; start < below.size();) {
            std::size_t end = below.find('\\', start);
            if (end == std::string::npos)
                end = below.size();
            folder += "\\" + below.substr(start, end - start);
            ::CreateDirectoryA(folder.c_str(), nullptr);
            start = end + 1;
        }
        m_root = "\\\\" + server + "\\" + share;
        const DWORD attributes = ::GetFileAttributesA(m_root.c_str());
        m_isMade = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    ~NetworkShare()
    {
        if (!m_serverFolder.empty())
            RemoveTree(m_serverFolder);
    }
    NetworkShare(const NetworkShare&) = delete;
    NetworkShare& operator=(const NetworkShare&) = delete;

    bool IsMade() const { return m_isMade; }
    // "\\server\share".
    const std::string& Root() const { return m_root; }

private:
    std::string m_serverFolder;
    std::string m_root;
    bool m_isMade = false;
};

} // namespace shell_test
