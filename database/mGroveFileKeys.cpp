// The file binding's comparison of the set's stored keys with a definition's, for a caller
// whose set may have been made from an older definition of its record.
#include "database/mGroveFile.h"

#include "database/iDBDefinition.h"
#include "database/iDBLock.h"

#include <memory>

namespace {

struct EngineFileDefFree {
    void operator()(mgFileDef* definition) const { FreeEngineFileDef(definition); }
};

bool SameSegments(const mgIndexDef& stored, const mgIndexDef& wanted)
{
    if (stored.segmentCount != wanted.segmentCount || stored.keyLength != wanted.keyLength ||
        stored.duplicates != wanted.duplicates)
        return false;
    for (int s = 0; s < stored.segmentCount; ++s) {
        const mgSegmentDef& a = stored.segments[s];
        const mgSegmentDef& b = wanted.segments[s];
        if (a.offset != b.offset || a.length != b.length || a.mode != b.mode)
            return false;
    }
    return true;
}

} // namespace

bool mGroveFile::HasKeysOf(const iDBDefinition& definition)
{
    ScopedDatabaseLock lock;
    if (!m_open || !m_definition)
        return false;
    std::unique_ptr<mgFileDef, EngineFileDefFree> wanted(BuildEngineFileDef(&definition, m_name));
    if (!wanted || wanted->indexCount != m_definition->indexCount)
        return false;
    for (int i = 0; i < m_definition->indexCount; ++i) {
        if (!SameSegments(m_definition->indexes[i], wanted->indexes[i]))
            return false;
    }
    return true;
}
