// A folder whose full path has exactly the length asked, made as a chain of folders under
// the temporary folder and removed with everything in it afterwards: for the saves and
// sweeps in folders near the 259 characters a path may have. Header only: the imaging
// and application test programs both use it.
#pragma once

#include "winlib/scratch_folder.h"

#include <windows.h>

#include <string>

namespace deep_folder {

class DeepFolder {
public:
    // tag names the chain's first folder; length counts the path without its closing
    // backslash.
    DeepFolder(const std::string& tag, std::size_t length)
        : m_root(shell_test::LongTempFolder() + "deep_" + tag)
    {
        shell_test::RemoveTree(m_root);
        m_path = m_root;
        m_isMade = ::CreateDirectoryA(m_path.c_str(), nullptr) != FALSE;
        // Links of at most 100 characters; the last one takes what is left.
        while (m_isMade && m_path.size() < length) {
            const std::size_t left = length - m_path.size() - 1;
            const std::size_t link = left > 100 ? (left - 100 >= 2 ? 100 : left - 2) : left;
            m_path += "\\" + std::string(link, 'd');
            m_isMade = ::CreateDirectoryA(m_path.c_str(), nullptr) != FALSE;
        }
        m_isMade = m_isMade && m_path.size() == length;
    }
    ~DeepFolder() { shell_test::RemoveTree(m_root); }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    bool IsMade() const { return m_isMade; }
    const std::string& Path() const { return m_path; }
    std::string Path(const std::string& name) const { return m_path + "\\" + name; }

private:
    std::string m_root;
    std::string m_path;
    bool m_isMade = false;
};

} // namespace deep_folder
