// Whether a path names an existing file: the foundation's, so that code without windows
// (the database binding) asks it without the window library.
#pragma once

#include <windows.h>

// TRUE when the path names an existing file; FALSE for a folder, a missing path or any
// other failure to read its attributes.
BOOL FileExists(LPCSTR path);
