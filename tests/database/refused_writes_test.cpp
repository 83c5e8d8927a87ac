// A write the engine refuses changes nothing: after a rewrite or an add refused as a
// duplicate the record and every index are as they were, and the record current before
// is current still, so the next rewrite or delete of it is carried out.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "database/mgCheck.h"
#include "database/mgErrors.h"
#include "database/mgFile.h"
#include "database/mgFileSet.h"
#include "database/mgKey.h"
#include "database/mgRecord.h"
#include "database_test_support.h"

using namespace dbtest;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kPlainLength = 64;
// A variable record's fixed part holds both keys; its payload follows.
constexpr uint16_t kKeyedPart = 21;
constexpr uint32_t kCurrentNumber = 3;
constexpr uint32_t kTakenNumber = 5;

struct WriteKind {
    const char* why;
    bool variable;
    uint16_t openMode;
};

const WriteKind kWriteKinds[] = {
    {"fixed length, not shared", false, 0},
    {"variable length, shared", true, 3},
};

// Index 0 on the text (unique), index 1 on A (unique): a write that changes the text and
// takes another record's A is refused at the second index, after the first has changed.
SetDefinition TextThenNumberSet(const std::string& name, bool variable)
{
    SetDefinition set;
    set.name = name;
    set.segments = {{{5, 16, 0}}, {{1, 4, 8}}};
    mgIndexDef text{};
    text.keyLength = 16;
    mgIndexDef number{};
    number.keyLength = 4;
    set.indexes = {text, number};
    set.def.dataFileNumber = -1;
    set.def.recordLength = variable ? kKeyedPart : kPlainLength;
    set.def.dataMode = variable ? kMgModeVariable : 0;
    set.def.setFileNumber = -1;
    return set;
}

Bytes RefusedRow(bool variable, uint32_t a, const std::string& text, size_t payload = 0)
{
    return MakeRecord(a, text, variable ? kKeyedPart + 10 + payload : kPlainLength, uint8_t(a + payload));
}

class RefusedSet {
  public:
    RefusedSet(const WriteKind& kind, const std::string& name) : kind_(kind)
    {
        SetDefinition set = TextThenNumberSet(name, kind.variable);
        if (mgCreateFileSet(set.Build()) != 0)
            return;
        data_ = set.def.setFileNumber;
        for (uint32_t a = 1; a <= 6; ++a) {
            model_[a] = RefusedRow(kind.variable, a, "text " + std::to_string(a));
            filled_ = filled_ && Write(model_[a], true) == 0;
        }
        mgCloseFileSet(&set.def);
        data_ = mgOpenFileSetFromResource(-1, (name + ".dat").c_str(), kind.openMode);
    }
    ~RefusedSet()
    {
        if (data_ >= 0)
            mgCloseFileSetByNumber(uint16_t(data_));
    }

    bool Opened() const
    {
        return filled_ && data_ >= 0;
    }
    uint16_t Data() const
    {
        return uint16_t(data_);
    }

    int16_t Write(Bytes& record, bool add)
    {
        uint16_t data = Data();
        if (kind_.variable)
            return add ? mgAddVariableRecord(data, record.data(), int32_t(record.size()))
                       : mgRewriteVariableRecord(data, record.data(), int32_t(record.size()));
        return add ? mgAddRecord(data, record.data()) : mgRewriteRecord(data, record.data());
    }

    int16_t Delete()
    {
        return kind_.variable ? mgDeleteVariableRecord(Data()) : mgDeleteRecord(Data());
    }

    // Makes the record with key A current through the number index.
    int16_t MakeCurrent(uint32_t a)
    {
        Bytes found(kPlainLength + 64);
        return FindByKey(data_ + 2, MakeRecord(a, ""), found);
    }

    std::map<uint32_t, Bytes>& Model()
    {
        return model_;
    }

    // The whole current record.
    Bytes Current()
    {
        if (!kind_.variable) {
            Bytes record(kPlainLength);
            return mgReadRecordAt(Data(), mgCurrentRecordPosition(Data()), record.data()) == 0 ? record : Bytes{};
        }
        Bytes record(mgVariableRecordLength(Data()));
        if (mgReadVariableRecord(Data(), record.data(), int32_t(record.size())) != 0)
            return {};
        return record;
    }

    // Walks an index from first to last; the records in its order.
    std::vector<Bytes> Walk(int index)
    {
        std::vector<Bytes> records;
        Bytes buffer(kPlainLength + 64);
        uint16_t file = uint16_t(data_ + 1 + index);
        for (int16_t answer = mgFirstRecord(file, buffer.data()); answer == 0 && records.size() <= model_.size();
             answer = mgNextRecord(file, buffer.data()))
            records.push_back(Current());
        return records;
    }

    // Each index walks the model's records in its order, and the checker finds nothing.
    void ExpectModel()
    {
        std::vector<Bytes> byNumber;
        for (const auto& row : model_)
            byNumber.push_back(row.second);
        std::vector<Bytes> byText = byNumber;
        std::sort(byText.begin(), byText.end(),
                  [](const Bytes& l, const Bytes& r) { return std::lexicographical_compare(l.begin() + 5, l.begin() + 21, r.begin() + 5, r.begin() + 21); });
        EXPECT_EQ(byText, Walk(0)) << "the text index";
        EXPECT_EQ(byNumber, Walk(1)) << "the number index";
        mgCheckReport report{};
        EXPECT_EQ(0, mgCheckFileSet(Data(), &report)) << report.first;
        EXPECT_EQ(model_.size(), report.records);
    }

  private:
    WriteKind kind_;
    std::map<uint32_t, Bytes> model_;
    bool filled_ = true;
    int data_ = -1;
};

struct Refusal {
    const char* why;
    bool add;
    const char* text;
    size_t payload;
};

// Each refused record takes the number of another record, and the text said; the rewrites
// are of record 3, current.
const Refusal kRefusals[] = {
    {"a rewrite that keeps the text (refused before any index changed)", false, "text 3", 0},
    {"a rewrite that changes the text (refused after the text index changed)", false, "refused", 0},
    {"a longer rewrite that changes the text (a variable record moves)", false, "refused", 300},
    {"an add of a new text (refused after the text index took it)", true, "refused", 0},
    {"an add of another record's text (refused at the first index)", true, "text 6", 0},
};

} // namespace

TEST(RefusedWrites, LeaveTheSetAsItWasAndTheCurrentRecordToTheNextWrite)
{
    struct NextWrite {
        const char* why;
        bool rewrite;
    };
    const NextWrite nextWrites[] = {{"then the current record is rewritten", true}, {"then it is deleted", false}};
    ScratchFolder folder;
    Engine engine;
    int made = 0;
    for (const WriteKind& kind : kWriteKinds) {
        for (const Refusal& refusal : kRefusals) {
            for (const NextWrite& next : nextWrites) {
                SCOPED_TRACE(std::string(kind.why) + "; " + refusal.why + "; " + next.why);
                RefusedSet set(kind, folder.File("set" + std::to_string(made++)));
                ASSERT_TRUE(set.Opened());
                ASSERT_EQ(0, set.MakeCurrent(kCurrentNumber));
                const uint32_t position = mgCurrentRecordPosition(set.Data());
                Bytes refused = RefusedRow(kind.variable, kTakenNumber, refusal.text, refusal.payload);
                ASSERT_EQ(kMgDuplicateKey, set.Write(refused, refusal.add));
                std::map<uint32_t, Bytes>& model = set.Model();
                model.erase(kCurrentNumber);
                if (next.rewrite) {
                    Bytes own = RefusedRow(kind.variable, 9, "keys of its own");
                    ASSERT_EQ(0, set.Write(own, false));
                    EXPECT_EQ(position, mgCurrentRecordPosition(set.Data()));
                    EXPECT_EQ(own, set.Current());
                    model[9] = own;
                } else {
                    ASSERT_EQ(0, set.Delete());
                    EXPECT_EQ(position, mgCurrentRecordPosition(set.Data()));
                }
                set.ExpectModel();
            }
        }
    }
}

// A write builds its keys where the saved position keeps its own: a refused one must leave
// them, or the saved record comes back with the keys of a record never written and walks on
// from there.
TEST(RefusedWrites, LeaveTheSavedPositionWithItsOwnKeys)
{
    ScratchFolder folder;
    Engine engine;
    int made = 0;
    for (const WriteKind& kind : kWriteKinds) {
        for (const Refusal& refusal : kRefusals) {
            SCOPED_TRACE(std::string(kind.why) + "; " + refusal.why);
            RefusedSet set(kind, folder.File("saved" + std::to_string(made++)));
            ASSERT_TRUE(set.Opened());
            ASSERT_EQ(0, set.MakeCurrent(kCurrentNumber));
            ASSERT_EQ(0, mgSaveRestorePosition(set.Data(), 0));
            Bytes refused = RefusedRow(kind.variable, kTakenNumber, refusal.text, refusal.payload);
            ASSERT_EQ(kMgDuplicateKey, set.Write(refused, refusal.add));
            const std::pair<const char*, int> indexes[] = {{"on the text index", 0}, {"on the number index", 1}};
            for (const auto& index : indexes) {
                SCOPED_TRACE(index.first);
                ASSERT_EQ(0, mgSaveRestorePosition(set.Data(), 1));
                Bytes buffer(kPlainLength + 64);
                EXPECT_EQ(0, mgNextRecord(uint16_t(set.Data() + 1 + index.second), buffer.data()));
                EXPECT_EQ(kCurrentNumber + 1, buffer[1]) << "the record after the saved one";
            }
        }
    }
}
