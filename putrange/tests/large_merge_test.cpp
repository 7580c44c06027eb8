// A large merge of every kind of cell and number, made from a fixed seed, gives the destination
// it has always given, byte for byte (compared as a hash: the file is 2 MB).
#include "putrange/tests/putrange_runs.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace rwtest;

// splitmix64: the same numbers on every machine and library.
struct Random {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
};

constexpr int kSheetRows = 7200;
constexpr int kSheetColumns = 20;
constexpr int kDataRows = 7000;
constexpr int kDataColumns = 8;

// Cells of every kind and many formats over A1:T7200, the range RESULTS at B3:K7100.
Bytes largeSheet(Random& random) {
    Sheet sheet;
    std::vector<std::array<std::uint16_t, 3>> cpi;
    for (std::uint16_t c = 0; c < kSheetColumns; c += 2) cpi.push_back({c, 1, kSheetRows - 1});
    addStart(sheet, WorksheetKind::Wk1, kSheetColumns - 1, kSheetRows - 1, cpi);
    addRecord(sheet, 0x64, Bytes(32, 0));
    addName(sheet, "OTHER", 0, 0, 3, 3);
    addName(sheet, "RESULTS", 1, 2, 10, 7099);
    addRecord(sheet, 0x18, Bytes(25, 0xFF));
    const std::uint8_t formats[] = {0xFF, 0xFF, 0xFF, 0x02, 0x71, 0x00, 0x8F};
    const char prefixes[] = {'\'', '"', '^', '\\'};
    for (int r = 0; r < kSheetRows; ++r) {
        for (int c = 0; c < kSheetColumns; ++c) {
            if (!random.chance(70)) continue;
            auto column = static_cast<std::uint16_t>(c);
            auto row = static_cast<std::uint16_t>(r);
            std::uint8_t format = formats[random.below(7)];
            switch (random.below(6)) {
            case 0: addBlank(sheet, format, column, row); break;
            case 1:
                addInteger(sheet, format, column, row,
                           static_cast<std::int16_t>(random.below(65536) - 32768));
                break;
            case 2: addNumber(sheet, format, column, row, random.below(1000000) / 7.0); break;
            case 3: {
                // Drawn one after the other: the order of a call's arguments is the compiler's.
                const auto length = static_cast<std::size_t>(random.below(30));
                const char prefix = prefixes[random.below(4)];
                addLabel(sheet, format, column, row, prefix, std::string(length, 'a' + c));
                break;
            }
            case 4:
                addFormula(sheet, format, column, row, r * 0.25);
                if (random.chance(30)) addString(sheet, format, column, row, "text");
                break;
            default: addNumber(sheet, format, column, row, -r - c * 1e-3); break;
            }
        }
    }
    addRecord(sheet, 0x64, Bytes(32, 0x11));
    addEof(sheet);
    return sheet.bytes;
}

std::string digits(Random& random, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random.below(10));
    return text;
}

// A number of the grammar: sign, digits with at most one point anywhere, an exponent marked by
// any of the four letters; long mantissas and exponents beyond a double's range included.
std::string number(Random& random) {
    static const char* signs[] = {"", "", "-", "+"};
    std::string text = signs[random.below(4)];
    int count = random.chance(10) ? 17 + random.below(60) : 1 + random.below(9);
    std::string mantissa = digits(random, count);
    if (random.chance(60)) {
        mantissa.insert(static_cast<std::size_t>(random.below(count + 1)), ".");
    }
    text += mantissa;
    if (random.chance(30)) {
        text += "eEdD"[random.below(4)];
        text += signs[random.below(4)];
        text += digits(random, 1 + random.below(3));
    }
    return text;
}

std::string cell(Random& random) {
    static const char* specials[] = {"NA", "na", "NaN", "nAn", "ERR", "err"};
    switch (random.below(8)) {
    case 0: return "";
    case 1: return specials[random.below(6)];
    case 2: {
        std::string label = "\"";
        int length = random.chance(5) ? 240 : random.below(40);
        // Any character from "#" on: commas and blanks, never a double quote.
        for (int i = 0; i < length; ++i) label += static_cast<char>(' ' + 3 + random.below(90));
        return label + "\"";
    }
    default: return number(random);
    }
}

// 7000 rows of 8 cells, lines ended by LF or CR LF, then a Ctrl-Z and bytes never read.
std::string largeRangeData(Random& random) {
    std::string text = std::to_string(kDataRows) + "," + std::to_string(kDataColumns) + "\r\n";
    for (int r = 0; r < kDataRows; ++r) {
        for (int c = 0; c < kDataColumns; ++c)
            text += cell(random) + (c + 1 < kDataColumns ? "," : "");
        text += random.chance(50) ? "\r\n" : "\n";
    }
    return text + "\x1A" + "never read";
}

std::uint64_t fnv1a(const Bytes& bytes) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (std::uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001B3ull;
    return hash;
}

TEST(LargeMerge, WritesTheSameBytesAsAlways) {
    ScratchDir dir;
    Random random{2024};
    writeFile(dir / "src.wk1", largeSheet(random));
    writeFile(dir / "data.tva", largeRangeData(random));
    ASSERT_EQ(runPutrangeIn(dir.path, {"src.wk1", "results", "data", "out.wk1"}), 0)
        << fileText(dir / "stderr.txt");
    Bytes merged = fileBytes(dir / "out.wk1");
    EXPECT_EQ(merged.size(), 2049582u);
    EXPECT_EQ(fnv1a(merged), 0x8e81b9bf5f297545ull) << std::hex << fnv1a(merged);
}

}  // namespace
