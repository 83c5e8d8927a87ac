// The filters the program has asked the library to ignore (L_IgnoreFilters).
#include "imaging/Codecs.h"

#include "imaging/ApiEdge.h"
#include "imaging/ImagingApi.h"

#include <string>
#include <vector>

namespace imaging {
namespace {

// Upper-case names, as the program's list gives them; used from the UI thread only.
std::vector<std::string> g_ignoredFilters;

// Trims spaces and tabs from both ends and upper-cases ASCII letters only, so " gif\t" becomes
// "GIF"; a name that is all blanks becomes empty.
std::string Normalised(std::string name)
{
    const std::size_t first = name.find_first_not_of(" \t");
    const std::size_t last = name.find_last_not_of(" \t");
    name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
    for (char& c : name) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

} // namespace

// The comparison is exact and case-sensitive against the stored upper-case names, so a lower-case
// name never matches.
bool IsFilterIgnored(const char* filterName)
{
    for (const std::string& ignored : g_ignoredFilters) {
        if (ignored == filterName)
            return true;
    }
    return false;
}

} // namespace imaging

// Replaces the whole list; a null list clears it.
int L_IgnoreFilters(const char* filterList)
{
    return imaging::AtTheEdge([&] {
        std::vector<std::string> names;
        if (filterList != nullptr) {
            std::string rest(filterList);
            std::size_t start = 0;
            // With "a,,b," the pieces are "a", "", "b" and "", and only A and B are kept; the last
            // piece runs to the end because the missing comma gives npos.
            while (start <= rest.size()) {
                const std::size_t comma = rest.find(',', start);
                const std::string name = imaging::Normalised(rest.substr(start, comma - start));
                if (!name.empty())
                    names.push_back(name);
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
        }
        // The old list is swapped out only after the new one is fully parsed.
        imaging::g_ignoredFilters.swap(names);
        return imaging::kSuccess;
    });
}
