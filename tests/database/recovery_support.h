// The way back the architecture notes give a program whose set is its data, after the set
// was refused as left in the middle of a change (14), followed step by step: the set opened
// forced and read-only, read through the first index the checker calls whole or, where no
// index is whole, through its data file in physical order, and copied into a new set.
#pragma once

#include <map>
#include <string>

#include "current_record_support.h"

namespace dbtest {

struct Recovered {
    std::string failure;  // a step that did not answer as the notes say it does
    int open = -1;        // the ordinary shared open's answer
    std::map<uint32_t, GoneBytes> records; // read back, by id
    long repeated = 0;    // ids read more than once
    std::string through;  // what the records were read through
    long copied = 0;      // problems of the new set: adds refused, keys not found, the checker
    std::string copyText;
};

// Brings back the set of a layout at `path` into a new set in a scratch folder of its own,
// on the started named instance "first".
Recovered BringBack(GoneLayout layout, const std::string& path);

} // namespace dbtest
