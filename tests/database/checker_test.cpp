// The consistency checker finds damage: each row damages one thing of a sound set on disk
// (a thing the open does not look at), the set still opens, and the checker must name the
// problem. A checker that always passed would fail every row.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "cache_set_support.h"
#include "database/mgBytes.h"
#include "database/mgCheck.h"
#include "database/mgFile.h"
#include "database/mgFileSet.h"
#include "database/mgInstance.h"
#include "database/mgKey.h"
#include "database/mgNode.h"
#include "database/mgRecord.h"
#include "database/mgResource.h"
#include "database_test_support.h"

using namespace dbtest;

namespace {

using Bytes = std::vector<uint8_t>;

// What the damage needs to know of the sound set.
struct Layout {
    uint32_t firstLeaf;    // index A's first leaf in ".idx"
    uint32_t root;         // index A's root
    uint32_t deleted;      // a deleted record's position (the chain's head) in ".dat"
    uint32_t live;         // a live record's position in ".dat"
};

// The whole ".dat" and ".idx" of the set as bytes, read after the set is closed; a row edits them
// in memory and the loop writes them back before the reopen.
struct Files {
    Bytes data;
    Bytes index;
};

// One row: how to damage the sound set's bytes, and a piece of text that the checker's first
// reported problem must contain.
struct Case {
    const char* why;
    std::function<void(Files&, const Layout&)> damage;
    const char* problem; // part of the report's first problem
    // The damage is index A's: its own check (the one the way back after a kill asks) must
    // name it too, else must pass it.
    bool inIndexA = false;
};

TEST(ConsistencyChecker, NamesTheDamageOfAPlainSet)
{
    const Case cases[] = {
        {"two keys of a leaf swapped",
         [](Files& f, const Layout& l) {
             // The row's name calls the two 8-byte runs that start 18 bytes into the first leaf
             // its first two keys; they are swapped through a copy of the first.
             uint8_t* entries = f.index.data() + l.firstLeaf + 18;
             uint8_t first[8];
             memcpy(first, entries, 8);
             memcpy(entries, entries + 8, 8);
             memcpy(entries + 8, first, 8);
         },
         // The node read refuses a node whose keys fall: it never reaches the checker's walk.
         "cannot be read (527)", true},
        {"a leaf's right link to the wrong node",
         [](Files& f, const Layout& l) { mgPut32(f.index.data() + l.firstLeaf, l.firstLeaf); }, "links", true},
        {"a leaf's left link where there is none",
         [](Files& f, const Layout& l) { mgPut32(f.index.data() + l.firstLeaf + 4, l.root); }, "links", true},
        {"the index's key count one too high",
         [](Files& f, const Layout&) {
             // Reads the stored count and writes it back plus one, so the row holds whatever count
             // the 300 adds and 2 deletes left there.
             mgPut32(f.index.data() + kHdrEntryCount, mgGet32(f.index.data() + kHdrEntryCount) + 1);
         },
         "in the header", true},
        {"a key pointing at a deleted record",
         [](Files& f, const Layout& l) { mgPut32(f.index.data() + l.firstLeaf + 18, l.deleted); },
         "no record in use there", true},
        {"a parent's bound below its child's keys",
         [](Files& f, const Layout& l) { mgPut32(f.index.data() + l.root + 18 + 4, 0); }, "bound", true},
        {"a record whose key is not the one its index holds",
         [](Files& f, const Layout& l) { f.data[l.live + 2] ^= 0x40; }, "not the record's key", true},
        {"the data file's record count one too high",
         [](Files& f, const Layout&) {
             mgPut32(f.data.data() + kHdrEntryCount, mgGet32(f.data.data() + kHdrEntryCount) + 1);
         },
         "active records"},
        {"a deleted record that links to itself",
         [](Files& f, const Layout& l) { mgPut32(f.data.data() + l.deleted + 1, l.deleted); }, "loops"},
        {"a chain that reaches a live record",
         [](Files& f, const Layout& l) { mgPut32(f.data.data() + l.deleted + 1, l.live); },
         "not a deleted record"},
        {"a deleted record taken off the chain",
         [](Files& f, const Layout& l) {
             // The header's delete-chain head is pointed at whatever the head record links to, so
             // the chain skips that record while it stays marked deleted.
             mgPut32(f.data.data() + kHdrDeleteHead, mgGet32(f.data.data() + l.deleted + 1));
         },
         "on the chain"},
    };
    // Each row builds its own sound set in a fresh scratch folder, so no row's damage reaches the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ScratchFolder folder;
        std::string name = folder.File("sound");
        Layout layout{};
        {
            // The engine lives only in this block: the set is closed and the engine gone before
            // the files are read, so the bytes on disk are complete.
            Engine engine(16, 16, 4);
            SetDefinition set = TwoIndexSet(name, 64, 0);
            ASSERT_EQ(0, mgCreateFileSet(set.Build()));
            // The set's number is the data file's; index A is the next number, as the lookups by
            // data + 1 show.
            uint16_t data = uint16_t(set.def.setFileNumber);
            for (uint32_t id = 1; id <= 300; ++id) {
                // The text part takes only nine values, "k0" to "k8"; with 300 records index A
                // grows to the two levels that the check after the layout read requires.
                Bytes record = MakeRecord(id, "k" + std::to_string(id % 9));
                ASSERT_EQ(0, mgAddRecord(data, record.data()));
            }
            Bytes found(64);
            // Order matters: 40 is deleted before 41, so layout.deleted ends as record 41's
            // position, the chain's head, whose link leads on to record 40's; 250 is only noted as
            // a live record.
            for (uint32_t id : {40u, 41u, 250u}) {
                ASSERT_EQ(0, FindByKey(data + 1, MakeRecord(id, ""), found));
                if (id == 250) {
                    layout.live = mgCurrentPosition(data);
                } else {
                    layout.deleted = mgCurrentPosition(data);
                    ASSERT_EQ(0, mgDeleteRecord(data));
                }
            }
            mgCheckReport report;
            // The undamaged set must pass first, so a damaged report later can only come from the
            // row's edit.
            ASSERT_EQ(0, mgCheckFileSet(data, &report)) << report.first;
            ASSERT_EQ(0, mgCloseFileSet(&set.def));
        }
        Files files{ReadWholeFile(name + ".dat"), ReadWholeFile(name + ".idx")};
        layout.firstLeaf = mgGet32(files.index.data() + kHdrFirstLeaf);
        layout.root = mgGet32(files.index.data() + kHdrRootNode);
        // The first leaf and the root differ only when the tree has two levels; rows that write
        // the root or a leaf's links need a parent above the leaf.
        ASSERT_NE(layout.firstLeaf, layout.root) << "a tree of two levels";
        c.damage(files, layout);
        WriteWholeFile(name + ".dat", files.data);
        WriteWholeFile(name + ".idx", files.index);

        Engine engine(16, 16, 4);
        // The damaged files must still open, since each row edits something the open does not look
        // at; the failure message adds the engine's isam_code.
        int data = mgOpenFileSetFromResource(-1, (name + ".dat").c_str(), 0);
        ASSERT_GE(data, 0) << "the damage must pass the open; isam_code " << mgCtx()->isam_code;
        mgCheckReport report;
        // ASSERT_NO_THROW makes a checker that throws on the bad bytes fail this row instead of
        // ending the test.
        ASSERT_NO_THROW(EXPECT_EQ(kMgFileDamaged, mgCheckFileSet(uint16_t(data), &report)));
        EXPECT_GT(report.problems, 0);
        EXPECT_NE(nullptr, strstr(report.first, c.problem)) << report.first;
        mgCheckReport indexReport;
        // Index A is the data number plus one; rows whose damage lies elsewhere (inIndexA false)
        // must get 0 from its own check.
        EXPECT_EQ(c.inIndexA ? kMgFileDamaged : 0, mgCheckIndex(data + 1, &indexReport)) << indexReport.first;
        // Closed by number because the set's definition went out of scope with the first engine.
        mgCloseFileSetByNumber(uint16_t(data));
    }
}

// A free piece of a variable-length set that no entry of the free-space index names is lost
// to every later add. Each row makes one on a sound set (records 1 to 6, record 4 deleted,
// its piece of 90 bytes free and listed) and the checker must name it.
TEST(ConsistencyChecker, NamesAFreePieceTheFreeSpaceIndexDoesNotList)
{
    // One row of free-piece damage; each row sets exactly one of inEngine and onDisk and leaves
    // the other null.
    struct PieceCase {
        const char* why;
        uint32_t id; // the record whose piece becomes the lost free piece
        // Changes the open set through the engine, or its closed data file's bytes.
        std::function<void(uint16_t data, uint32_t place)> inEngine;
        std::function<void(Bytes& data, uint32_t place)> onDisk;
    };
    const PieceCase cases[] = {
        {"a claim never given back: the free piece's key out of the index", 4,
         [](uint16_t data, uint32_t place) {
             uint8_t key[12];
             mgPut32BE(key, 0);
             mgPut32BE(key + 4, 90);
             mgPut32BE(key + 8, place);
             ASSERT_EQ(0, mgDeleteKeyFrom(mgCtx()->files[data], key, place));
         },
         nullptr},
        {"a record's piece marked free behind the index's back", 2, nullptr,
         [](Bytes& data, uint32_t place) {
             // Marks record 2's piece free and zeroes the 32 bits at offset 6, where RunGoneRow's
             // piece layout keeps the data length; no free-space key is added for it.
             mgPut16(data.data() + place, kMgPieceFree);
             mgPut32(data.data() + place + 6, 0);
         }},
    };
    for (const PieceCase& c : cases) {
        SCOPED_TRACE(c.why);
        ScratchFolder folder;
        std::string name = folder.File("pieces");
        uint32_t place = 0;
        {
            Engine engine(16, 16, 4);
            SetDefinition set = TwoIndexSet(name, 64, kMgModeVariable);
            ASSERT_EQ(0, mgCreateFileSet(set.Build()));
            uint16_t data = uint16_t(set.def.setFileNumber);
            for (uint32_t id = 1; id <= 6; ++id) {
                Bytes record = MakeRecord(id, "k" + std::to_string(id), 80);
                ASSERT_EQ(0, mgAddVariableRecord(data, record.data(), 80));
            }
            Bytes found(80);
            // Finds c.id and then record 4, so record 4 is current for the delete below; when c.id
            // is 4 both finds land on it and place is the piece the delete frees.
            for (uint32_t id : {c.id, 4u}) {
                ASSERT_EQ(0, FindByKey(data + 1, MakeRecord(id, ""), found));
                if (id == c.id)
                    place = mgCurrentPosition(data);
            }
            ASSERT_EQ(0, mgDeleteVariableRecord(data));
            mgCheckReport report;
            ASSERT_EQ(0, mgCheckFileSet(data, &report)) << report.first;
            // Only record 4's piece is free in the sound set, so exactly one free piece must be
            // counted before the damage.
            ASSERT_EQ(1u, report.freePieces);
            if (c.inEngine) {
                // An ASSERT inside the lambda only returns from the lambda; this wrapper stops the
                // test when it failed.
                ASSERT_NO_FATAL_FAILURE(c.inEngine(data, place));
            }
            ASSERT_EQ(0, mgCloseFileSet(&set.def));
        }
        if (c.onDisk) {
            Bytes bytes = ReadWholeFile(name + ".dat");
            c.onDisk(bytes, place);
            WriteWholeFile(name + ".dat", bytes);
        }

        Engine engine(16, 16, 4);
        int data = mgOpenFileSetFromResource(-1, (name + ".dat").c_str(), 0);
        ASSERT_GE(data, 0) << "the damage must pass the open; isam_code " << mgCtx()->isam_code;
        mgCheckReport report;
        EXPECT_EQ(kMgFileDamaged, mgCheckFileSet(uint16_t(data), &report));
        char problem[96];
        // The expected text names the piece's place in hex and its size of 90 bytes.
        snprintf(problem, sizeof problem, "free piece at %x (90 bytes) is not in the free-space index", place);
        EXPECT_NE(nullptr, strstr(report.first, problem)) << report.first;
        mgCloseFileSetByNumber(uint16_t(data));
    }
}

// Finds the only place where `pattern` occurs in the bytes.
size_t Find(const Bytes& bytes, const std::string& pattern)
{
    // bytes.size() stands for "not found"; callers compare the result against it.
    size_t found = bytes.size();
    for (size_t i = 0; i + pattern.size() <= bytes.size(); ++i)
        if (memcmp(bytes.data() + i, pattern.data(), pattern.size()) == 0) {
            // A second match fails the test through EXPECT, and the later place is the one
            // returned.
            EXPECT_EQ(bytes.size(), found) << pattern << " occurs twice";
            found = i;
        }
    return found;
}

TEST(ConsistencyChecker, NamesTheDamageOfAHost)
{
    struct HostCase {
        const char* why;
        std::function<void(Bytes&)> damage;
        const char* problem;
    };
    const HostCase cases[] = {
        {"a freed piece marked in use again",
         [](Bytes& b) {
             // The resource's first piece, freed when the resource grew: its data is still there.
             size_t at = Find(b, std::string(32, 'q'));
             // Find returns the size when the q's are absent, so the row stops here instead of
             // writing outside the file.
             ASSERT_LT(at, b.size());
             // Steps back over the 8 leading bytes written before the q's and over
             // kMgResourceHeader, and writes 0xFAFA into the 16 bits found there.
             mgPut16(b.data() + at - 8 - kMgResourceHeader, 0xFAFA);
         },
         "names no free piece"},
        {"the host's resource chain leaving the file",
         [](Bytes& b) {
             uint32_t anchor = mgGet32(b.data() + kHdrResourceAnchor);
             // The edit lands 14 bytes past the anchor, so the host must hold a resource chain at
             // all.
             ASSERT_NE(0u, anchor);
             // Overwrites the 32 bits 14 bytes past the anchor with a large value; the row's name
             // calls this the chain leaving the file.
             mgPut32(b.data() + anchor + 14, 0x7FFF0000);
         },
         "resource chain broken"},
    };
    for (const HostCase& c : cases) {
        SCOPED_TRACE(c.why);
        ScratchFolder folder;
        std::string path = folder.File("host");
        {
            Engine engine(16, 16, 4);
            ASSERT_EQ(0, CreateCacheSet(path));
            CacheSet cache;
            ASSERT_EQ(0, cache.Open(path, 2));
            for (uint32_t id = 1; id <= 20; ++id) {
                Bytes record = CacheRecord(id, id, id);
                ASSERT_EQ(0, mgAddRecord(uint16_t(cache.data), record.data()));
            }
            // A 40-byte resource of q's is added, then replaced by a 308-byte one of r's; the
            // growth frees the first piece, whose q's stay on disk for the first row to find.
            Bytes resource(8 + 32, 'q');
            mgPut32(resource.data(), 30);
            mgPut32(resource.data() + 4, 1);
            ASSERT_EQ(0, mgAddResource(cache.host, resource.data(), uint32_t(resource.size())));
            resource.assign(8 + 300, 'r');
            mgPut32(resource.data(), 30);
            mgPut32(resource.data() + 4, 1);
            ASSERT_EQ(0, mgUpdateResource(cache.host, resource.data(), uint32_t(resource.size())));
            mgCheckReport report;
            // The host must pass before its damage, so a later damaged answer comes from the row's
            // edit.
            ASSERT_EQ(0, mgCheckHost(cache.host, &report)) << report.first;
            ASSERT_EQ(0, cache.Close());
        }
        Bytes bytes = ReadWholeFile(path);
        c.damage(bytes);
        WriteWholeFile(path, bytes);
        Engine engine(16, 16, 4);
        CacheSet cache;
        ASSERT_EQ(0, cache.Open(path, 2)) << "the damage must pass the open";
        mgCheckReport report;
        ASSERT_NO_THROW(EXPECT_EQ(kMgFileDamaged, mgCheckHost(cache.host, &report)));
        EXPECT_NE(nullptr, strstr(report.first, c.problem)) << report.first;
        cache.Close();
    }
}

} // namespace
