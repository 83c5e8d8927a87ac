// Whether the system can give a path typed for a new file to a file, and if not, why, in
// the words the Save As box says it with: a path past the length the program's calls take,
// a name past the length of one name, a character no name may hold, or the name of a
// device. Names are read by the characters of the code page, not by bytes: the second byte
// of a double-byte character may be that of "\" or "|".
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

// The most characters of a path, its folder included, the system's calls take from the
// program (MAX_PATH with its terminating null), and of one name in it.
constexpr std::size_t kMostPathCharacters = MAX_PATH - 1;
constexpr std::size_t kMostNameCharacters = 255;

// What the system refuses of the full path, as the message to the user; empty where the
// system can take it. Read in the code page given (the system's ANSI one by default).
std::string RefusedNameText(const char* path, UINT codePage = CP_ACP);

// The message for a path known only by its length in bytes: one past what the save dialog
// holds, which gives back its length alone.
std::string TooLongPathText(std::size_t length);
