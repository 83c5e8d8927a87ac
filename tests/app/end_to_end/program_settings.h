// The program's stored options as the end-to-end driver and the save kill table set them
// before a start: the settings key the program reads, and values written under its
// common options.
#pragma once

#include <windows.h>

#include <string>

namespace end_to_end {

constexpr const char* kProgramKey = "Software\\Tamrow\\SorvantaStd";

// Each writes one value under the common options; false when the registry refused it.
bool WriteFlag(const char* name, DWORD value);
bool WriteText(const char* name, const std::string& text);
// A choice of a list ("Display Size"), kept as four bytes of binary.
bool WriteChoice(const char* name, LONG value);

} // namespace end_to_end
