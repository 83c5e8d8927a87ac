// What the window placement tests of the library and of the program share: a place
// stored as an earlier run leaves it, the primary monitor's work area, and the check that
// a window opened whole on it. Header only: the window library's and the program's test
// programs both use it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace placement_test {

// Writes "Rect", and "Zoomed" and "Iconic" 0, below HKEY_CURRENT_USER\keyPath.
inline void StorePlace(const std::string& keyPath, const RECT& rect)
{
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
    const DWORD zoomed = 0;
    const DWORD iconic = 0;
    RegSetValueExA(key, "Rect", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&rect), sizeof rect);
    RegSetValueExA(key, "Zoomed", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&zoomed), sizeof zoomed);
    RegSetValueExA(key, "Iconic", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&iconic), sizeof iconic);
    RegCloseKey(key);
}

inline RECT PrimaryWorkArea()
{
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    const POINT origin = {0, 0};
    EXPECT_TRUE(GetMonitorInfoA(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &monitor));
    return monitor.rcWork;
}

// The whole window lies within the work area.
inline void ExpectWhollyWithin(const RECT& window, const RECT& work)
{
    EXPECT_GE(window.left, work.left);
    EXPECT_GE(window.top, work.top);
    EXPECT_LE(window.right, work.right);
    EXPECT_LE(window.bottom, work.bottom);
}

} // namespace placement_test
