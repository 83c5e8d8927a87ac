// Nothing thrown inside a call of the library leaves it: the call answers the thrown
// exception's result code (memory that ran out, else the library's own failure), leaves
// the caller's bitmap and files as they were and ends its progress with the one final 100.
// The status callback, called inside each operation, is the seam that throws here.
#include "ImageFixtures.h"

#include <stdexcept>

// The file's own namespace keeps its using-directives out of the files compiled with it.
namespace api_edge_test {

using namespace imaging;
using namespace imaging_test;

namespace {

// Throws the exception of `kind` at the operation's first report, answers 1 after.
struct Thrower {
    int kind;
    std::vector<int> reports;

    static int Callback(int percent, void* self)
    {
        auto& thrower = *static_cast<Thrower*>(self);
        thrower.reports.push_back(percent);
        if (thrower.reports.size() > 1)
            return 1;
        switch (thrower.kind) {
        case 0: throw std::length_error("vector::_M_range_insert");
        case 1: throw std::out_of_range("map::at");
        case 2: throw std::runtime_error("a codec's own failure");
        case 3: throw std::bad_alloc();
        default: throw 42;
        }
    }
};

struct Kind {
    const char* name;
    int expected;
};

const Kind kKinds[] = {{"std::length_error", kErrorCodec}, {"std::out_of_range", kErrorCodec},
                       {"std::runtime_error", kErrorCodec}, {"std::bad_alloc", kErrorNoMemory},
                       {"an int", kErrorCodec}};

TEST(ApiEdge, AnExceptionInsideACallBecomesItsResultAndLeavesEverythingAsItWas)
{
    ScratchFolder folder;
    TestBitmap picture;
    MakeBitmap(picture, 40, 30, 24, PhotoLike);
    const std::string bmpPath = folder.Path("picture.bmp");
    ASSERT_EQ(kSuccess, L_SaveBitmap(bmpPath.c_str(), &picture.handle, kFormatBmp, 0, 0, nullptr));
    const Bytes bmp = ReadBytes(bmpPath);
    const BitmapSnapshot before(picture.handle);

    struct Call {
        const char* name;
        std::function<int()> run;
    };
    TestBitmap loaded;
    const Call kCalls[] = {
        {"L_LoadBitmap", [&] { return L_LoadBitmap(bmpPath.c_str(), &loaded.handle, 0, kColorOrderBgr, nullptr, nullptr); }},
        {"L_SaveBitmap over the file", [&] { return L_SaveBitmap(bmpPath.c_str(), &picture.handle, kFormatJpeg, 0, 0, nullptr); }},
        {"L_SizeBitmap", [&] { return L_SizeBitmap(&picture.handle, 80, 60, kSizeBicubic); }},
        {"L_SharpenBitmap", [&] { return L_SharpenBitmap(&picture.handle, 500); }},
    };
    for (const Kind& kind : kKinds) {
        for (const Call& call : kCalls) {
            SCOPED_TRACE(std::string(call.name) + " meeting " + kind.name);
            Thrower thrower{static_cast<int>(&kind - kKinds), {}};
            const StatusCallback previous = L_SetStatusCallBack(&Thrower::Callback, &thrower);
            int result = kSuccess;
            EXPECT_NO_THROW(result = call.run());
            L_SetStatusCallBack(previous, nullptr);
            EXPECT_EQ(kind.expected, result);
            EXPECT_EQ((std::vector<int>{0, 100}), thrower.reports);
            EXPECT_EQ(nullptr, loaded.handle.pixels);
            EXPECT_TRUE(before.Matches(picture.handle));
            EXPECT_EQ(bmp, ReadBytes(bmpPath));
            EXPECT_EQ(1u, folder.FileNames().size());
        }
    }
}

} // namespace

} // namespace api_edge_test
