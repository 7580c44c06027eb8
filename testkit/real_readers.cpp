/*
 * Has an outside converter translate a worksheet and parses its output into a map keyed by
 * position. Each reader removes the old output, runs its tool in the given folder and parses what
 * was written. Where the tool wrote nothing, the text read back is empty and so is the map.
 * changes then compares two such maps.
 */
#include "testkit/real_readers.h"

#include "testkit/files.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace testkit {

// A plain text search, which relies on Row being the first attribute and Col following it. A cell
// at Row 2, Col 3 with ValueType="40" and content 5 is stored under {2, 3} as ValueType="40">5,
// with the blank before it.
CellMap cellsFromGnumeric(const std::string& xml) {
    CellMap cells;
    const std::string open = "<gnm:Cell Row=\"";
    for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        std::size_t rowEnd = xml.find('"', at + open.size());
        int row = std::stoi(xml.substr(at + open.size(), rowEnd - at - open.size()));
        std::size_t colStart = xml.find("Col=\"", rowEnd) + 5;
        std::size_t colEnd = xml.find('"', colStart);
        int column = std::stoi(xml.substr(colStart, colEnd - colStart));
        std::size_t tagEnd = xml.find('>', colEnd);
        std::string rest = xml.substr(colEnd + 1, tagEnd - colEnd - 1);
        // A tag that closes itself has no content to fetch; its stored text ends in the slash.
        if (xml[tagEnd - 1] != '/') {
            std::size_t close = xml.find("</gnm:Cell>", tagEnd);
            rest += ">" + xml.substr(tagEnd + 1, close - tagEnd - 1);
        }
        cells[{row, column}] = rest;
    }
    return cells;
}

CellMap cellsFromCsv(const std::string& csv) {
    CellMap cells;
    // Row -1 is the header line, whose fields endField drops; the first line break moves on to row
    // 0.
    int row = -1;
    int column = 0;
    std::string field;
    bool quoted = false;
    auto endField = [&] {
        if (row >= 0 && !field.empty()) cells[{row, column}] = field;
        field.clear();
        // Counted for empty fields too, so that later ones keep their place: a,,b fills columns 0
        // and 2.
        ++column;
    };
    for (std::size_t i = 0; i < csv.size(); ++i) {
        char c = csv[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one, and the second is skipped. Commas and
            // line breaks there are plain text, as this branch comes first.
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            endField();
        } else if (c == '\n') {
            // The last field of a line has no comma after it, so the line break ends it.
            endField();
            ++row;
            column = 0;
        } else if (c != '\r') {
            field += c;
        }
    }
    return cells;
}

CellMap readWithSsconvert(const std::string& dir, const std::string& path) {
    std::string xml = dir + "/sheet.xml";
    // Output left from an earlier call would otherwise pass for this one's if the tool failed.
    std::remove(xml.c_str());
    // With HOME set to the working folder, the tool doesn't pick up settings from the user's own
    // home.
    runInFolder(dir, "HOME=" + shellQuoted(dir) +
                         " timeout 120 ssconvert -T Gnumeric_XmlIO:sax:0 " + shellQuoted(path) +
                         " " + shellQuoted(xml) + " > ssconvert.log 2>&1");
    std::string log = fileText(dir + "/ssconvert.log");
    EXPECT_EQ(log.find("Truncated"), std::string::npos) << log;
    return cellsFromGnumeric(fileText(xml));
}

CellMap readWithWks2csv(const std::string& dir, const std::string& path) {
    std::string csv = dir + "/sheet.csv";
    std::remove(csv.c_str());
    runInFolder(dir, "HOME=" + shellQuoted(dir) + " timeout 120 wks2csv -o " + shellQuoted(csv) +
                         " " + shellQuoted(path) + " > wks2csv.log 2>&1");
    return cellsFromCsv(fileText(csv));
}

// The first pass finds new and altered cells, the second those that are gone. From {A: 1, B: 2} to
// {A: 1, C: 3} the result is C with 3 and B with an empty text.
CellMap changes(const CellMap& before, const CellMap& after) {
    CellMap changed;
    for (const auto& [position, value] : after) {
        auto old = before.find(position);
        if (old == before.end() || old->second != value) changed[position] = value;
    }
    for (const auto& [position, value] : before) {
        if (after.count(position) == 0) changed[position] = "";
    }
    return changed;
}

}  // namespace testkit
