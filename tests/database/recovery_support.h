// The way back the architecture notes give a program whose set is its data, after the set
// was refused as left in the middle of a change (14), followed step by step: the set opened
// forced and read-only, read through the first index the checker calls whole or, where no
// index is whole, through its data file in physical order, and copied into a new set.
#pragma once

#include <functional>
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

// What the way back needs to know of a set: its layout, its indexes (in the data file's
// order), the bytes a keyed read gives, how a record names itself, and how a new, empty set
// of the same definition is made in a folder.
struct SetShape {
    GoneLayout layout;
    int indexes;
    size_t readLength;
    std::function<uint32_t(const GoneBytes&)> idOf;
    std::function<int16_t(const ScratchFolder&)> make;
};

// The shape of the sets MakeGoneSet makes.
SetShape GoneSetShape(GoneLayout layout);

// Brings back the set at `path` into a new set in a scratch folder of its own, on the started
// named instance "first".
Recovered BringBack(const SetShape& shape, const std::string& path);
inline Recovered BringBack(GoneLayout layout, const std::string& path)
{
    return BringBack(GoneSetShape(layout), path);
}

} // namespace dbtest
