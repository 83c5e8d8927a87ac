// The temporary file a save writes before it takes its target's place. Its name says whose
// it is and what it stands for: the target's name, ".Sorvanta-save-", eight hexadecimal
// digits and ".tmp" ("photo.jpg.Sorvanta-save-0c41a7e2.tmp"). While written it is hidden,
// marked to go when its last handle closes (a save whose process ends, however it ends,
// leaves nothing), and held without delete sharing: a sweep cannot delete a save in
// progress, so what it can delete is only what a power cut or a crash of the system left.
// A folder too deep for that name gets a short one, "~" and as many of the digits as fit
// ("~0c41a7e2"): it carries no owner's mark, so it counts as a temporary only in such a
// folder and only while hidden.
#pragma once

#include <windows.h>

#include <string>

namespace imaging {

// The temporary's full path for a target's full path and a number that tells saves of one
// target apart. A long target name is cut from its end so that the path stays within
// MAX_PATH; in a folder that leaves no room for one character of it, the short name.
// Empty when not even that fits.
std::string SaveTemporaryPath(const std::string& target, unsigned unique);

// Whether a file name (without folder) is one that SaveTemporaryPath gives in a folder
// with room for the full name, to the letter.
bool IsSaveTemporaryName(const char* fileName);

// Whether the file of that name and those attributes in the folder (a full path) is a
// save's temporary: a full name anywhere, a short one where saves give short names and
// only when hidden.
bool IsSaveTemporary(const std::string& folder, const char* fileName, DWORD attributes);

// The same for a file's full path, asking its attributes only when its name needs them.
bool IsSaveTemporaryFile(const char* path);

// Deletes the save temporaries of the folder that no save holds open and answers how
// many went. Files of any other name are never touched.
int RemoveStaleSaveTemporaries(const std::string& folder);

} // namespace imaging
