// The temporary file a save writes before it takes its target's place. Its name says whose
// it is and what it stands for: the target's name, ".Sorvanta-save-", eight hexadecimal
// digits and ".tmp" ("photo.jpg.Sorvanta-save-0c41a7e2.tmp"). While written it is hidden,
// marked to go when its last handle closes (a save whose process ends, however it ends,
// leaves nothing), and held without delete sharing: a sweep cannot delete a save in
// progress, so what it can delete is only what a power cut or a crash of the system left.
#pragma once

#include <string>

namespace imaging {

// The temporary's full path for a target's full path and a number that tells saves of one
// target apart. A long target name is cut from its end so that the path stays within
// MAX_PATH; empty when not even one character of it fits.
std::string SaveTemporaryPath(const std::string& target, unsigned unique);

// Whether a file name (without folder) is one that SaveTemporaryPath gives, to the letter.
bool IsSaveTemporaryName(const char* fileName);

// Deletes the save temporaries of the folder that no save holds open and answers how
// many went. Files of any other name are never touched.
int RemoveStaleSaveTemporaries(const std::string& folder);

} // namespace imaging
