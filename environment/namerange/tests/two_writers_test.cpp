// namerange rewriting a worksheet another writer is at work on: it waits a moment for that writer
// and then edits the worksheet as that writer left it, or refuses with the worksheet untouched;
// no edit is lost without a word.
#include "environment/namerange/namerange_run.h"
#include "testkit/files.h"
#include "testkit/lock_holder.h"
#include "testkit/scratch_folder.h"
#include "testkit/worksheet_builder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using namespace testkit;

struct Ran {
    int status = 0;
    std::string out;
    std::string err;
};

Ran namerange(const std::vector<std::string>& arguments) {
    std::ostringstream out, err;
    const int status = environment::runNamerange(arguments, out, err);
    return {status, out.str(), err.str()};
}

Bytes plainSheet() {
    Sheet sheet;
    addStart(sheet, rangewriter::WorksheetKind::Wks, 0, 0, {{0, 0, 0}});
    addLabel(sheet, 0xFF, 0, 0, '\'', "head");
    addEof(sheet);
    return sheet.bytes;
}

std::string asText(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

struct TwoWritersCase {
    const char* what;
    std::chrono::milliseconds firstHolds;
    int status;
    std::string err;
    std::string listing;  // of S.WKS afterwards
};

TEST(TwoWriters, TheSecondWaitsForTheFirstOrRefuses) {
    const TwoWritersCase cases[] = {
        {"the first is done within the wait: both names", 200ms, 0, "",
         "AAA\tA1..A1\nBBB\tB1..B1\n"},
        {"the first holds on: the second refuses", 1500ms, 1,
         "namerange: S.WKS is held by another program writing it; nothing was changed\n",
         "AAA\tA1..A1\n"},
    };
    for (const TwoWritersCase& c : cases) {
        SCOPED_TRACE(c.what);
        const InScratchFolder folder("namerange-two");
        writeFile("S.WKS", plainSheet());
        ASSERT_EQ(namerange({"S.WKS", "AAA=A1"}).status, 0);
        const std::string firstResult = fileText("S.WKS");
        writeFile("S.WKS", plainSheet());
        Ran second;
        {
            // The first writer puts its result in place before it lets go.
            LockHolder first("S.WKS", c.firstHolds, firstResult);
            second = namerange({"S.WKS", "BBB=B1"});
        }
        EXPECT_EQ(second.status, c.status);
        EXPECT_EQ(second.err, c.err);
        EXPECT_EQ(namerange({"S.WKS"}).out, c.listing);
        EXPECT_EQ(filesIn("."), std::vector<std::string>{"S.WKS"});
    }
}

// Only a rewrite in place takes the worksheet: a listing, or an edit written to another file,
// reads it while another program holds it.
TEST(TwoWriters, AReaderIsNotHeldUp) {
    const InScratchFolder folder("namerange-two");
    writeFile("S.WKS", plainSheet());
    LockHolder first("S.WKS", 1500ms);
    EXPECT_EQ(namerange({"S.WKS"}).out, "S.WKS has no named ranges.\n");
    const Ran copy = namerange({"S.WKS", "AAA=A1", "--output", "T.WKS"});
    EXPECT_EQ(copy.status, 0) << copy.err;
    EXPECT_EQ(asText(plainSheet()), fileText("S.WKS"));
}

}  // namespace
