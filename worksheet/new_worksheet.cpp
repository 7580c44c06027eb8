/*
 * Builds a worksheet without data cells from fixed records that depend on the kind, plus one range
 * name whose corners span the data's columns and rows from A1. recordSequence lists the records in
 * file order with a placeholder where the name belongs, and encodeNewWorksheet writes them to a
 * ByteWriter, putting the name record in that place. writeNewWorksheet wraps this in a file
 * replacement, which has to begin before anything is encoded and then ends in a commit or an
 * abandon. The summary supplies only the column and row counts.
 */
#include "worksheet/new_worksheet.h"

#include "worksheet/replacement_writer.h"

#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <vector>

namespace worksheet {

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes zeros(std::size_t count) { return Bytes(count, 0x00); }

// The "no range" group FF FF 00 00, repeated.
Bytes noRanges(std::size_t groups) {
    // The body starts as zeros, so only the first two bytes of each group need setting: 2 groups
    // give FF FF 00 00 FF FF 00 00.
    Bytes body(4 * groups, 0x00);
    for (std::size_t i = 0; i < groups; ++i) body[4 * i] = body[4 * i + 1] = 0xFF;
    return body;
}

// Takes first by value and returns the longer copy, so the caller's vector stays as it was until
// the result is assigned to it.
Bytes join(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The parts add up to 12 + 12 + 7 = 31 bytes; WK1 has one zero byte more, 32 in all.
Bytes window1Body(WorksheetKind kind) {
    Bytes body = {0x00, 0x00, 0x00, 0x00, 0x71, 0x00, 0x09, 0x00, 0x08, 0x00, 0x14, 0x00};
    body = join(body, zeros(12));
    body = join(body, {0x04, 0x00, 0x04, 0x00, 0x48, 0x00, 0x00});
    if (kind == WorksheetKind::Wk1) body.push_back(0x00);
    return body;
}

Bytes graphBody(WorksheetKind kind) {
    Bytes body = noRanges(26);  // bytes 0 to 103
    body = join(body, {0x04, 0x00, 0x00});
    body = join(body, Bytes(6, 0x03));
    // resize pads with zeros up to an absolute length, here from 104 + 3 + 6 = 113 bytes to 433.
    // The next three bytes therefore stand at offsets 433 to 435, and the second resize ends the
    // body at 437 bytes for WKS or 439 for WK1. A change to the parts above doesn't move them as
    // long as those stay within 433 bytes.
    body.resize(433, 0x00);
    body = join(body, {0x71, 0x71, 0x01});
    body.resize(kind == WorksheetKind::Wks ? 437 : 439, 0x00);
    return body;
}

// Symphony's window "MAIN".
Bytes windowBody() {
    return {0x4D, 0x41, 0x49, 0x4E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x71, 0x00, 0x09, 0x00, 0x08, 0x00, 0x14, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x59, 0x4D, 0x00, 0x00,
            0x02, 0x00, 0x50, 0x00, 0x16, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,
            0xFF, 0x00, 0xFF, 0x1F, 0x00, 0x00, 0xFF, 0x4D, 0x41, 0x49, 0x4E, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x61, 0xFF, 0x4D, 0x41,
            0x49, 0x4E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x31, 0x6C, 0xFF, 0xFF, 0x00, 0x00, 0x05, 0x00, 0x01, 0x01, 0x00,
            0x00, 0x00, 0x69, 0x36, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00};
}

struct Record {
    std::uint16_t code;
    Bytes body;
};

// This value must differ from the code of every real record in the sequence, because
// encodeNewWorksheet ignores the body of a record that carries it.
constexpr std::uint16_t kNameRecordSlot = 0xFFFF;  // where the range name goes in a sequence

// The start of the sequence has a fixed order that mergeRange relies on: it copies the six bytes
// of the BOF record, deals with RANGE next, then with CPI for the kinds that have one, and only
// then walks the remaining records one by one.
std::vector<Record> recordSequence(WorksheetKind kind) {
    std::uint16_t version = versionCode(kind);
    // The version goes in low byte first, so 0x0406 becomes 06 04.
    Record bof{
        opcode::kBof,
        {static_cast<std::uint8_t>(version & 0xFF), static_cast<std::uint8_t>(version >> 8)}};
    Record range{opcode::kRange, kind == WorksheetKind::Wks
                                     ? Bytes{0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}
                                     : zeros(8)};
    Record cpi{opcode::kCpi, {}};
    Record calcCount{0x2F, {0x01}}, calcMode{0x02, {0xFF}}, calcOrder{0x03, {0x00}};
    // The single zero byte comes before the six groups here, but after them in records 0x19 and
    // 0x67; each of these bodies is 1 + 24 = 25 bytes long.
    Record table{0x18, join({0x00}, noRanges(6))};
    Record frange{0x1C, noRanges(2)}, hrange{0x20, noRanges(4)}, protec{0x24, {0x00}};
    Record labelFmt{0x29, {0x27}}, name{kNameRecordSlot, {}}, eof{opcode::kEof, {}};
    Record unknown64{0x64, zeros(32)};

    if (isSymphony(kind)) {
        std::vector<Record> records = {bof, range};
        if (kind == WorksheetKind::Wr1) records.push_back(cpi);
        // ZOOM, SYMSPLIT and PARSE stand together just before EOF. mergeRange takes the first of
        // them as the end of the leading records and writes the data cells ahead of it, so a
        // record placed after them would end up behind the cells.
        std::vector<Record> rest = {calcCount,
                                    calcMode,
                                    calcOrder,
                                    {0x44, {0x19, 0x00}},
                                    {0x45, {0x50, 0x00}},
                                    {0x32, windowBody()},
                                    unknown64,
                                    {0x37, zeros(4)},
                                    {0x38, {0x00}},
                                    {0x49, Bytes(8, 0xFF)},
                                    {0x48, zeros(65)},
                                    name,
                                    table,
                                    {0x3D, zeros(16)},
                                    {0x3F, zeros(16)},
                                    {0x41, zeros(16)},
                                    frange,
                                    hrange,
                                    protec,
                                    labelFmt,
                                    {opcode::kZoom, zeros(9)},
                                    {opcode::kSymsplit, zeros(2)},
                                    {opcode::kParse, noRanges(4)},
                                    eof};
        records.insert(records.end(), rest.begin(), rest.end());
        return records;
    }

    bool wk1 = kind == WorksheetKind::Wk1;
    std::vector<Record> records = {bof, range};
    if (wk1) records.push_back(cpi);
    for (Record r : {calcCount, calcMode, calcOrder, Record{0x04, {0x00}}, Record{0x05, {0xFF}},
                     Record{0x07, window1Body(kind)}}) {
        records.push_back(r);
    }
    // WK1 follows the order of WKS with extra records at set places: CPI after RANGE, 0x64 before
    // the name, 0x67 and 0x69 before hrange, and 0x66 after it. The list is put together in pieces
    // to let them in.
    if (wk1) records.push_back(unknown64);
    std::vector<Record> middle = {name,
                                  table,
                                  {0x19, join(noRanges(6), {0x00})},
                                  {0x1A, noRanges(2)},
                                  {0x30, {0x00}},
                                  frange,
                                  {0x1B, noRanges(2)},
                                  {0x1D, join(noRanges(2), {0x00})},
                                  {0x23, join(noRanges(2), {0x00})}};
    records.insert(records.end(), middle.begin(), middle.end());
    if (wk1) {
        records.push_back({0x67, join(noRanges(6), {0x00})});
        records.push_back({0x69, noRanges(10)});
    }
    records.push_back(hrange);
    if (wk1) records.push_back({0x66, noRanges(4)});
    std::vector<Record> tail = {
        protec,
        {0x25, zeros(242)},
        {0x26, zeros(242)},
        {0x27, zeros(40)},
        {0x28, {0x04, 0x00, 0x4C, 0x00, 0x42, 0x00, 0x02, 0x00, 0x02, 0x00}},
        labelFmt,
        {0x2A, noRanges(4)},
        {0x2D, graphBody(kind)},
        eof};
    records.insert(records.end(), tail.begin(), tail.end());
    return records;
}

}  // namespace

bool encodeNewWorksheet(ByteWriter& out, WorksheetKind kind, std::string_view upperName,
                        const RangeDataSummary& summary) {
    // Corners are inclusive and count from 0, so 3 columns and 10 rows give columns 0 to 2 and
    // rows 0 to 9.
    RangeCorners corners{0, 0, static_cast<std::uint16_t>(summary.columnCount - 1),
                         static_cast<std::uint16_t>(summary.rowCount - 1)};
    for (const Record& record : recordSequence(kind)) {
        // writeNameRecord gets the kind, name and corners in place of a ready body; the first
        // record that fails to write ends the loop.
        bool written = record.code == kNameRecordSlot
                           ? writeNameRecord(out, kind, upperName, corners)
                           : writeRecord(out, record.code, record.body.data(),
                                         static_cast<std::uint16_t>(record.body.size()));
        if (!written) return false;
    }
    // A new WKS file carries the words 0x001A and 0 after its EOF record.
    if (kind == WorksheetKind::Wks) return writeWord(out, 0x001A) && writeWord(out, 0x0000);
    return !out.failed;
}

bool writeNewWorksheet(const std::string& path, WorksheetKind kind, std::string_view upperName,
                       const RangeDataSummary& summary, std::ostream& err) {
    filelib::Replacement file;
    ByteWriter out;
    filelib::Outcome begun = beginReplacementWriter(file, out, path, false);
    if (begun != filelib::Outcome::Done) {
        // The message takes its reason from errno, so an existing file is given EEXIST here; for
        // other outcomes errno is used as the failed call left it.
        if (begun == filelib::Outcome::Exists) errno = EEXIST;
        err << "creation failed: " << std::strerror(errno) << "\n";
        return false;
    }
    // Once begun, the replacement is closed on both paths: abandoned when encoding fails,
    // committed otherwise. Neither path prints to err here, so a false result carries a message
    // from this function only when the begin failed.
    if (!encodeNewWorksheet(out, kind, upperName, summary)) {
        abandonReplacementWriter(file, out);
        return false;
    }
    return commitReplacementWriter(file, out, false) == filelib::Outcome::Done;
}

}  // namespace worksheet
