// The one rule of an update flag left on a shared file: what the flag and the sessions word on
// the disk say, judged alike by an open (refused, 14, unless no change is marked or live
// sessions of other handles hold it), by the verdict of a read meeting a change half made
// (damage where a failed change marked the file or a recorded session's byte is held by
// nobody) and by a session's close (the flag cleared where no other session holds it). A table
// of every flag a file holds x a recorded session that ended or not x another handle's session
// alive or not, written into the data file's header.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "current_record_support.h"
#include "database/mgErrors.h"

using namespace dbtest;

namespace updateflag {

struct Row {
    uint8_t flag;
    bool ended; // the sessions word records a session whose byte nobody holds
    bool alive; // another handle holds a session of the file, recorded in the word
};

std::string RowName(const Row& r)
{
    char flag[8];
    snprintf(flag, sizeof flag, "0x%02X", r.flag);
    return std::string("flag ") + flag + (r.ended ? ", a recorded session ended" : "") +
           (r.alive ? ", another handle's session alive" : "");
}

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    for (uint8_t flag : {uint8_t(0), kMgUpdateChanged, kMgUpdateFailed})
        for (bool ended : {false, true})
            for (bool alive : {false, true})
                rows.push_back({flag, ended, alive});
    return rows;
}

// The slot of the recorded session that ended: one no handle of the test takes.
constexpr uint32_t kEndedSession = 1u << 31;

bool WriteAt(const std::string& file, uint64_t position, const void* bytes, DWORD length)
{
    HANDLE handle = CreateFileA(file.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    OVERLAPPED at{};
    at.Offset = DWORD(position);
    DWORD done = 0;
    bool written = WriteFile(handle, bytes, length, &done, &at) && done == length;
    CloseHandle(handle);
    return written;
}

uint8_t FlagOnDisk(const std::string& file, uint32_t header)
{
    std::vector<uint8_t> bytes = ReadWholeFile(file);
    return header + kHdrUpdateFlag < bytes.size() ? bytes[header + kHdrUpdateFlag] : 0xAA;
}

struct Outcome {
    std::string problem;
    bool halfMade = false; // the verdict of a read meeting a change half made
    int opened = -1;       // another program's open
    int flagAfterClose = -1; // the flag once the live session closed (-1: none was alive)
};

Outcome RunRow(const Row& row)
{
    Outcome out;
    GonePair pair(GoneLayout::Fixed);
    out.problem = pair.Make();
    if (out.problem.empty())
        out.problem = pair.Fill(true, false);
    if (!out.problem.empty())
        return out;
    GoneHandle& a = pair.a; // reads: it closes its session first, leaving the flag clear
    GoneHandle& b = pair.b; // the other handle's live session
    if (a.Close() != 0 || a.Open(true) != 0) {
        out.problem = "the first handle's open again failed";
        return out;
    }
    a.Use();
    mgFileControl* data = mgCtx()->files[a.data];
    const std::string file = mgPhysicalFile(data)->name;
    const uint32_t header = mgHeaderPosition(data);
    uint32_t sessions = row.ended ? kEndedSession : 0;
    if (row.alive) {
        if (b.Open(true) != 0 || b.Add(GoneRecordOf(GoneLayout::Fixed, 7, 0)) != 0) {
            out.problem = "the other handle's change failed";
            return out;
        }
        b.Use();
        sessions |= mgH32(mgCtx()->files[b.data], kHdrSessions);
    }
    uint8_t words[4];
    mgPut32(words, sessions);
    if (!WriteAt(file, header + kHdrSessions, words, 4) || !WriteAt(file, header + kHdrUpdateFlag, &row.flag, 1)) {
        out.problem = "the header could not be written";
        return out;
    }
    a.Use();
    out.halfMade = mgLeftInTheMiddle(mgCtx()->files[a.data]);
    GoneHandle c{"third", GoneLayout::Fixed, a.path};
    out.opened = c.Open(true);
    if (out.opened == 0)
        c.Close();
    if (row.alive) {
        b.Close();
        out.flagAfterClose = FlagOnDisk(file, header);
    }
    a.Close();
    return out;
}

} // namespace updateflag

TEST(UpdateFlag, AnOpenAVerdictAndACloseJudgeAFlagLeftOnAFileAlike)
{
    InstallHooks();
    for (const updateflag::Row& row : updateflag::Rows()) {
        SCOPED_TRACE(updateflag::RowName(row));
        updateflag::Outcome out = updateflag::RunRow(row);
        ASSERT_EQ("", out.problem);
        const bool halfMade = row.flag == kMgUpdateFailed || (row.flag != 0 && row.ended);
        const bool live = row.flag == kMgUpdateChanged && row.alive && !halfMade;
        EXPECT_EQ(halfMade, out.halfMade) << "a read meeting a change half made takes the set for damaged";
        EXPECT_EQ(row.flag == 0 || live ? 0 : int(kMgNotClosedCleanly), out.opened) << "another program's open";
        if (row.alive) {
            // The last session alive clears a flag it alone holds; a change half made stays marked.
            EXPECT_EQ(halfMade ? row.flag : 0, out.flagAfterClose) << "the flag after the live session's close";
        }
    }
}
