#include "worksheet/range_data.h"

#include "console/file_names.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ostream>

namespace worksheet {

namespace {

constexpr int kEnd = -1;   // end of the text: end of file, read error or Ctrl-Z
constexpr int kNone = -2;  // nothing pushed back
constexpr int kCtrlZ = 0x1A;
constexpr int kNul = 0;  // ends a worksheet label: a label holding one would lose its rest
constexpr const char* kOk = nullptr;

// Significant mantissa digits kept for the conversion; more can't change a double's rounding.
constexpr std::size_t kMaxSignificantDigits = 800;

constexpr std::uint8_t kNaBody[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0xFF};
constexpr std::uint8_t kErrBody[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x7F};

int rawByte(RangeDataFile& file) {
    int c = readByte(file.in);
    if (c >= 0) ++file.rawOffset;
    return c;
}

int nextCharSlowly(RangeDataFile& file);

// The next character of the text: a CR right before an LF is dropped, Ctrl-Z ends the text.
inline int nextChar(RangeDataFile& file) {
    ByteReader& in = file.in;
    if (file.pushedBack == kNone && !file.ended && in.position < in.filled) {
        int c = in.buffer[in.position];
        if (c != '\r' && c != kCtrlZ) {
            ++in.position;
            ++file.rawOffset;
            return c;
        }
    }
    return nextCharSlowly(file);
}

int nextCharSlowly(RangeDataFile& file) {
    if (file.pushedBack != kNone) {
        int c = file.pushedBack;
        file.pushedBack = kNone;
        return c;
    }
    if (file.ended) return kEnd;
    int c = rawByte(file);
    if (c == '\r') {
        int after = rawByte(file);
        if (after == '\n') return '\n';
        if (after >= 0) {
            unreadByte(file.in);
            --file.rawOffset;
        }
    }
    if (c == kCtrlZ || c < 0) {
        file.ended = true;
        return kEnd;
    }
    return c;
}

void pushBack(RangeDataFile& file, int c) { file.pushedBack = c; }

bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isNumberStart(int c) { return isDigit(c) || c == '+' || c == '-' || c == '.'; }
bool isExponentMark(int c) { return c == 'D' || c == 'd' || c == 'E' || c == 'e'; }
bool endsCell(int c) { return c == ',' || c == '\n'; }
int upper(int c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

enum class SpanKind { Empty, Label, Number };

// A cell that lies whole in the read buffer with its delimiter and is plainly of its kind: an
// empty cell, a label holding no CR, Ctrl-Z or NUL, a number of the grammar. Both passes take such
// a cell where it lies; any other cell (a special value, an error, one across the buffer's end) is
// read character by character.
struct CellSpan {
    SpanKind kind = SpanKind::Empty;
    const std::uint8_t* text = nullptr;
    std::size_t length = 0;     // of the cell's text, quotes included
    std::size_t delimiter = 0;  // 1, or 2 for a CR LF
    // A number as read: mantissa x 10^power, the mantissa exact while significant is up to 19.
    std::uint64_t mantissa = 0;
    int significant = 0;  // digits from the first one that isn't 0
    int power = 0;
    bool negative = false;
    bool exponentD = false;  // the exponent marked by "D" or "d"
};

// The length of the delimiter due at text: the line end after the last cell of a line (CR LF
// included), else ","; 0 when it isn't there whole.
std::size_t delimiterAt(const std::uint8_t* text, const std::uint8_t* end, bool isLastCell) {
    if (text == end) return 0;
    if (!isLastCell) return *text == ',' ? 1 : 0;
    if (*text == '\n') return 1;
    return *text == '\r' && end - text >= 2 && text[1] == '\n' ? 2 : 0;
}

// Where the digits and the point that start at at end, or nullptr without a digit or with a
// second point; the digits go into span's mantissa, and fractionDigits counts those after the
// point.
const std::uint8_t* endOfMantissa(const std::uint8_t* at, const std::uint8_t* end, CellSpan& span,
                                  int& fractionDigits) {
    std::uint64_t mantissa = 0;
    int digits = 0;
    int significant = 0;
    bool point = false;
    for (; at != end; ++at) {
        unsigned digit = *at - unsigned{'0'};
        if (digit < 10) {
            ++digits;
            fractionDigits += point ? 1 : 0;
            significant += (mantissa != 0 || digit != 0) ? 1 : 0;
            mantissa = mantissa * 10 + digit;  // beyond 19 significant digits it is not used
        } else if (*at == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0 || (at != end && *at == '.')) return nullptr;
    span.mantissa = mantissa;
    span.significant = significant;
    return at;
}

// Where the exponent that may start at at ends (at itself without one), or nullptr when its
// letter has no digit or more than three after it.
const std::uint8_t* endOfExponent(const std::uint8_t* at, const std::uint8_t* end, CellSpan& span,
                                  int& exponent) {
    if (at == end || !isExponentMark(*at)) return at;
    span.exponentD = *at == 'D' || *at == 'd';
    bool negative = false;
    if (++at != end && (*at == '+' || *at == '-')) negative = *at++ == '-';
    const std::uint8_t* first = at;
    for (; at != end && isDigit(*at) && at - first <= 3; ++at)
        exponent = exponent * 10 + (*at - '0');
    if (at == first || at - first > 3) return nullptr;
    if (negative) exponent = -exponent;
    return at;
}

// Where the number that starts at at ends, or nullptr unless it keeps to the grammar before end;
// its sign, digits and exponent go into span on the way.
const std::uint8_t* endOfNumber(const std::uint8_t* at, const std::uint8_t* end, CellSpan& span) {
    span.negative = *at == '-';
    span.exponentD = false;
    if (*at == '+' || *at == '-') ++at;
    int fractionDigits = 0;
    int exponent = 0;
    at = endOfMantissa(at, end, span, fractionDigits);
    if (at != nullptr) at = endOfExponent(at, end, span, exponent);
    span.power = exponent - fractionDigits;
    return at;
}

bool spanOfCell(const RangeDataFile& file, bool isLastCell, CellSpan& span) {
    const ByteReader& in = file.in;
    if (file.pushedBack != kNone || file.ended || in.position == in.filled) return false;
    const std::uint8_t* start = in.buffer.data() + in.position;
    const std::uint8_t* end = in.buffer.data() + in.filled;
    const std::uint8_t* at = start;
    if (*at == '"') {
        const std::uint8_t* last = at + 1 + std::min<std::ptrdiff_t>(end - at - 1, kMaxLabelLength);
        for (++at; at != last && *at != '"' && *at != '\n' && *at != '\r' && *at != kCtrlZ &&
                   *at != kNul;)
            ++at;
        if (at == end || *at != '"') return false;
        ++at;
        span.kind = SpanKind::Label;
    } else if (isNumberStart(*at)) {
        at = endOfNumber(at, end, span);
        if (at == nullptr) return false;
        span.kind = SpanKind::Number;
    } else {
        span.kind = SpanKind::Empty;  // unless a special value starts here: no delimiter then
    }
    span.text = start;
    span.length = static_cast<std::size_t>(at - start);
    span.delimiter = delimiterAt(at, end, isLastCell);
    return span.delimiter != 0;
}

// Consumes a span and its delimiter.
void takeSpan(RangeDataFile& file, const CellSpan& span) {
    file.in.position += span.length + span.delimiter;
    file.rawOffset += span.length + span.delimiter;
}

// One count of the header, ended by terminator; false on anything else or a fifth digit.
bool readCount(RangeDataFile& file, int terminator, unsigned& count) {
    count = 0;
    for (int digits = 0;; ++digits) {
        int c = nextChar(file);
        if (c == terminator) return true;
        if (!isDigit(c) || digits == 4) return false;
        count = count * 10 + static_cast<unsigned>(c - '0');
    }
}

const char* checkLabel(RangeDataFile& file) {
    nextChar(file);  // the opening quote
    for (std::size_t length = 0;; ++length) {
        int c = nextChar(file);
        if (c == '"') return kOk;
        if (c == '\n' || c == kEnd || c == kNul) return "label invalid";
        if (length == kMaxLabelLength) return "label too long";
    }
}

const char* checkNumber(RangeDataFile& file) {
    int c = nextChar(file);
    if (c == '+' || c == '-') c = nextChar(file);
    int points = 0;
    int digits = 0;
    for (;; c = nextChar(file)) {
        if (c == '.') {
            if (++points > 1) return "too many decimal points in number";
        } else if (isDigit(c)) {
            ++digits;
        } else {
            break;
        }
    }
    if (digits == 0) return "number had no digits";
    if (isExponentMark(c)) {
        c = nextChar(file);
        if (c == '+' || c == '-') c = nextChar(file);
        int exponentDigits = 0;
        for (; isDigit(c); c = nextChar(file)) ++exponentDigits;
        // The end of the file ends a number like a line end; the delimiter check then names it.
        if (!endsCell(c) && c != kEnd) return "unknown character in number";
        pushBack(file, c);
        if (exponentDigits < 1 || exponentDigits > 3) return "too many digits in exponent";
        return kOk;
    }
    if (!endsCell(c) && c != kEnd) return "unknown character in number";
    pushBack(file, c);
    return kOk;
}

// Whether text (already upper-cased, at most 4 characters kept) names a special value.
bool isSpecialText(const char* text, std::size_t length) {
    return (length == 2 && std::memcmp(text, "NA", 2) == 0) ||
           (length == 3 && (std::memcmp(text, "NAN", 3) == 0 || std::memcmp(text, "ERR", 3) == 0));
}

const char* checkSpecial(RangeDataFile& file) {
    char text[4];
    std::size_t length = 0;
    for (;;) {
        int c = nextChar(file);
        if (c == kEnd) return "unknown argument";
        if (endsCell(c)) {
            pushBack(file, c);
            break;
        }
        if (length < sizeof text) text[length] = static_cast<char>(upper(c));
        ++length;
    }
    return isSpecialText(text, length) ? kOk : "unknown argument";
}

// A cell that is not empty at row r, cell c.
void noteValue(RangeDataSummary& summary, unsigned r, unsigned c) {
    summary.hasValues = true;
    if (r > summary.maxRow) summary.maxRow = static_cast<std::uint16_t>(r);
    if (c > summary.maxColumn) summary.maxColumn = static_cast<std::uint16_t>(c);
    if (c < kColumnTableSize) {
        summary.columnTable[c] = ColumnExtent{true, 0, static_cast<std::uint16_t>(r)};
    }
}

void printReason(std::ostream& err, const std::string& name, const char* reason) {
    err << name << ": " << reason << ".\n";
}

void setNumber(CellValue& value, double number) {
    auto bits = std::bit_cast<std::uint64_t>(number);
    value.kind = CellKind::Number;
    value.recordLength = 13;
    value.bodyLength = 8;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(value.body.data(), &bits, 8);
    } else {
        for (int i = 0; i < 8; ++i) value.body[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
}

void setNumberBody(CellValue& value, const std::uint8_t (&bytes)[8]) {
    value.kind = CellKind::Number;
    value.recordLength = 13;
    value.bodyLength = 8;
    std::memcpy(value.body.data(), bytes, 8);
}

bool deriveLabel(RangeDataFile& file, CellValue& value) {
    value.kind = CellKind::Label;
    value.body[0] = 0x27;
    std::size_t length = 0;
    for (;;) {
        int c = nextChar(file);
        if (c == '"') break;
        if (c == '\n' || c == kEnd || c == kNul || length == kMaxLabelLength) return false;
        value.body[1 + length++] = static_cast<std::uint8_t>(c);
    }
    value.body[1 + length] = 0;
    value.bodyLength = static_cast<std::uint16_t>(length + 2);
    value.recordLength = static_cast<std::uint16_t>(5 + 1 + length + 1);
    return true;
}

// A number's significant digits as read: its magnitude is digits x 10^shift.
struct ScannedNumber {
    char text[kMaxSignificantDigits + 32];  // the digits, then room for "e" and a power
    std::size_t digits = 0;
    long long shift = 0;
    bool negative = false;
};

// Keeps one digit of the mantissa: leading zeros only move the point, and digits beyond the ones
// kept only scale the value.
void keepDigit(ScannedNumber& number, int c, bool afterPoint) {
    if (number.digits == 0 && c == '0') {
        if (afterPoint) --number.shift;
    } else if (number.digits < kMaxSignificantDigits) {
        number.text[number.digits++] = static_cast<char>(c);
        if (afterPoint) --number.shift;
    } else if (!afterPoint) {
        ++number.shift;
    }
}

// Reads a number's sign, digits and point, leaving in c the character after them; false with no
// digit or a second point.
bool scanMantissa(RangeDataFile& file, ScannedNumber& number, int& c) {
    c = nextChar(file);
    if (c == '+' || c == '-') {
        number.negative = c == '-';
        c = nextChar(file);
    }
    bool point = false;
    bool anyDigit = false;
    for (;; c = nextChar(file)) {
        if (c == '.') {
            if (point) return false;
            point = true;
        } else if (isDigit(c)) {
            anyDigit = true;
            keepDigit(number, c, point);
        } else {
            return anyDigit;
        }
    }
}

// With c a D, d, E or e: reads the exponent's sign and digits, leaving in c the character after
// them; false when it has no digit. Without a mark the exponent is 0. Past a million the exponent
// grows no further: the value is beyond a double either way.
bool scanExponent(RangeDataFile& file, int& c, long long& exponent) {
    exponent = 0;
    if (!isExponentMark(c)) return true;
    c = nextChar(file);
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = nextChar(file);
    }
    if (!isDigit(c)) return false;
    for (; isDigit(c); c = nextChar(file)) {
        if (exponent < 1000000) exponent = exponent * 10 + (c - '0');
    }
    if (negative) exponent = -exponent;
    return true;
}

// Whether mantissa x 10^power, of significant digits, is exactly a double divided or multiplied by
// one: up to 2^53 and 10^22 both are exact doubles, so the one operation rounds correctly.
bool convertsInOneStep(std::uint64_t mantissa, int significant, long long power) {
    return significant <= 19 && mantissa <= (std::uint64_t{1} << 53) && power >= -22 && power <= 22;
}

double convertInOneStep(std::uint64_t mantissa, long long power) {
    static constexpr double kPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    auto magnitude = static_cast<double>(mantissa);
    return power < 0 ? magnitude / kPowers[-power] : magnitude * kPowers[power];
}

// Sets value to the scanned digits times 10^power, rounded to the nearest double; ERR when the
// magnitude is beyond a double, 0 when it is below the smallest.
void setScannedNumber(ScannedNumber& number, long long power, CellValue& value) {
    double magnitude = 0.0;
    std::uint64_t mantissa = 0;
    for (std::size_t i = 0; i < number.digits && i < 19; ++i) {
        mantissa = mantissa * 10 + static_cast<unsigned>(number.text[i] - '0');
    }
    auto significant = static_cast<int>(number.digits);
    if (number.digits > 0 && convertsInOneStep(mantissa, significant, power)) {
        magnitude = convertInOneStep(mantissa, power);
    } else if (number.digits > 0) {
        char* text = number.text;
        text[number.digits] = 'e';
        char* end = std::to_chars(text + number.digits + 1, text + sizeof number.text, power).ptr;
        std::errc error = std::from_chars(text, end, magnitude).ec;
        if (error == std::errc::result_out_of_range) {
            // Too large for a double (its leading digit stands at 10^309 or beyond) or too small.
            if (power + static_cast<long long>(number.digits) > 0) {
                setNumberBody(value, kErrBody);
                return;
            }
            magnitude = 0.0;
        }
    }
    setNumber(value, number.negative ? -magnitude : magnitude);
}

// Converts a number of any length, with a D, d, E or e exponent, keeping only its significant
// digits; a magnitude beyond a double becomes the ERR value.
bool deriveNumber(RangeDataFile& file, CellValue& value) {
    ScannedNumber number;
    int c = kEnd;
    long long exponent = 0;
    if (!scanMantissa(file, number, c) || !scanExponent(file, c, exponent)) return false;
    if (!endsCell(c) && c != kEnd) return false;
    pushBack(file, c);
    setScannedNumber(number, number.shift + exponent, value);
    file.beyondRange = std::memcmp(value.body.data(), kErrBody, sizeof kErrBody) == 0;
    return true;
}

bool deriveSpecial(RangeDataFile& file, CellValue& value) {
    char text[20];
    std::size_t length = 0;
    for (; length < sizeof text; ++length) {
        int c = nextChar(file);
        if (endsCell(c) || c == kEnd) {
            pushBack(file, c);
            break;
        }
        text[length] = static_cast<char>(upper(c));
    }
    if (length == 2 && std::memcmp(text, "NA", 2) == 0) {
        setNumberBody(value, kNaBody);
    } else if (length == 3 && std::memcmp(text, "NAN", 3) == 0) {
        setNumberBody(value, kNaBody);
    } else if (length == 3 && std::memcmp(text, "ERR", 3) == 0) {
        setNumberBody(value, kErrBody);
    } else {
        return false;
    }
    return true;
}

// The value of a span where it lies, a number in one step where that is exact, else by
// std::from_chars; false for a number that doesn't take as it is (a D exponent, or one longer
// than any ordinary number), which deriveNumber converts instead.
bool deriveSpan(const CellSpan& span, CellValue& value) {
    constexpr std::size_t kLongestNumber = 64;
    switch (span.kind) {
    case SpanKind::Empty:
        value.kind = CellKind::Blank;
        value.recordLength = 5;
        value.bodyLength = 0;
        return true;
    case SpanKind::Label: {
        std::size_t length = span.length - 2;
        value.kind = CellKind::Label;
        value.body[0] = 0x27;
        std::memcpy(value.body.data() + 1, span.text + 1, length);
        value.body[1 + length] = 0;
        value.bodyLength = static_cast<std::uint16_t>(length + 2);
        value.recordLength = static_cast<std::uint16_t>(5 + 1 + length + 1);
        return true;
    }
    case SpanKind::Number: {
        if (convertsInOneStep(span.mantissa, span.significant, span.power)) {
            double magnitude = convertInOneStep(span.mantissa, span.power);
            setNumber(value, span.negative ? -magnitude : magnitude);
            return true;
        }
        if (span.exponentD || span.length > kLongestNumber) return false;
        const char* text = reinterpret_cast<const char*>(span.text);
        const char* end = text + span.length;
        if (*text == '+') ++text;  // from_chars takes no "+"
        double number;
        std::from_chars_result converted = std::from_chars(text, end, number);
        // Out of a double's range: deriveNumber decides what is written.
        if (converted.ec != std::errc() || converted.ptr != end) return false;
        setNumber(value, number);
        return true;
    }
    }
    return false;
}

bool deriveCell(RangeDataFile& file, bool isLastCell, CellValue& value) {
    CellSpan span;
    if (spanOfCell(file, isLastCell, span) && deriveSpan(span, value)) {
        takeSpan(file, span);
        return true;
    }
    int c = nextChar(file);
    bool derived;
    if (endsCell(c)) {
        pushBack(file, c);
        value.kind = CellKind::Blank;
        value.recordLength = 5;
        value.bodyLength = 0;
        derived = true;
    } else if (c == '"') {
        derived = deriveLabel(file, value);
    } else if (isNumberStart(c)) {
        pushBack(file, c);
        derived = deriveNumber(file, value);
    } else {
        pushBack(file, c);
        derived = c != kEnd && deriveSpecial(file, value);
    }
    return derived && nextChar(file) == (isLastCell ? '\n' : ',');
}

// Opens the range data named (".TVA" added without an extension), found in any case; false when
// it can't be opened.
bool openRangeData(RangeDataFile& file, const std::string& name) {
    closeRangeData(file);
    file.name = rangeDataFileName(name);
    std::string path;
    // Range data as large as the benchmark's 8192 rows lies whole in the buffer, so the write pass
    // reads it from there instead of from the file again.
    constexpr std::size_t kWholeFileBuffer = 1024 * 1024;
    return console::locateFile(file.name, path) == console::FileLookup::Found &&
           openReader(file.in, path, kWholeFileBuffer);
}

// The header's row and column counts, into summary; false unless they keep to their limits.
bool readDimensions(RangeDataFile& file, RangeDataSummary& summary) {
    unsigned rows = 0;
    unsigned columns = 0;
    if (!readCount(file, ',', rows) || rows > kMaxRowCount || !readCount(file, '\n', columns) ||
        columns == 0) {
        return false;
    }
    summary.rowCount = static_cast<std::uint16_t>(rows);
    summary.columnCount = static_cast<std::uint16_t>(columns);
    file.dataStart = file.rawOffset;
    return true;
}

// Checks the cell at the read position and the delimiter after it: kOk, or the reason it is bad.
// hasValue tells whether the cell holds a good value (set even when the delimiter is bad).
const char* checkCell(RangeDataFile& file, bool isLastCell, bool& hasValue) {
    CellSpan span;
    if (spanOfCell(file, isLastCell, span)) {
        takeSpan(file, span);
        hasValue = span.kind != SpanKind::Empty;
        return kOk;
    }
    int first = nextChar(file);
    pushBack(file, first);
    const char* reason = kOk;
    if (first == '"') {
        reason = checkLabel(file);
    } else if (isNumberStart(first)) {
        reason = checkNumber(file);
    } else if (!endsCell(first)) {
        reason = checkSpecial(file);
    }
    if (reason != kOk) return reason;
    hasValue = !endsCell(first);
    return nextChar(file) == (isLastCell ? '\n' : ',') ? kOk : "invalid delimiter";
}

// Back to the first cell for the write pass; false when the file can't be read there again.
bool rewindToData(RangeDataFile& file) {
    file.pushedBack = kNone;
    file.row = 0;
    file.column = 0;
    file.ended = false;
    file.rawOffset = file.dataStart;
    return seekReader(file.in, file.dataStart);
}

}  // namespace

std::string rangeDataFileName(const std::string& name) {
    std::size_t base = name.find_last_of('/');
    base = base == std::string::npos ? 0 : base + 1;
    return name.find('.', base) == std::string::npos ? name + ".TVA" : name;
}

bool checkRangeData(RangeDataFile& file, const std::string& name, RangeDataSummary& summary,
                    std::ostream& err) {
    summary = RangeDataSummary{};
    if (!openRangeData(file, name)) {
        err << "Can't open " << file.name << "\n";
        return false;
    }
    if (!readDimensions(file, summary)) {
        printReason(err, file.name, "error in row-count/col-count numbers");
        return false;
    }
    for (unsigned r = 0; r < summary.rowCount; ++r) {
        for (unsigned c = 0; c < summary.columnCount; ++c) {
            bool hasValue = false;
            const char* reason = checkCell(file, c + 1 == summary.columnCount, hasValue);
            if (hasValue) noteValue(summary, r, c);
            if (reason != kOk) {
                printReason(err, file.name, reason);
                err << "Error found at (1-based) row,col = " << r + 1 << "," << c + 1 << "\n";
                return false;
            }
        }
    }
    if (!rewindToData(file)) {
        err << "Can't open " << file.name << "\n";
        return false;
    }
    return true;
}

RangeDataSummary summaryOfFullRange(std::uint16_t rows, std::uint16_t columns) {
    RangeDataSummary summary;
    summary.rowCount = rows;
    summary.columnCount = columns;
    // The last row's cells note all that the ones above them would.
    if (rows > 0)
        for (unsigned c = 0; c < columns; ++c) noteValue(summary, rows - 1u, c);
    return summary;
}

bool readCellValue(RangeDataFile& file, bool isLastCell, CellValue& value, std::ostream& err) {
    file.beyondRange = false;
    if (!deriveCell(file, isLastCell, value)) {
        err << "Error: " << file.name << ": error while deriving.\n";
        return false;
    }
    if (file.beyondRange) {
        err << program_invocation_short_name << ": " << file.name << ": row " << file.row + 1
            << ", column " << file.column + 1
            << ": a number beyond the range of a double, written as ERR\n";
    }
    file.column = isLastCell ? 0 : file.column + 1;
    file.row += isLastCell ? 1 : 0;
    return true;
}

void closeRangeData(RangeDataFile& file) {
    closeReader(file.in);
    file.pushedBack = kNone;
    file.ended = false;
    file.rawOffset = 0;
    file.dataStart = 0;
}

CellValue numberValue(double number) {
    CellValue value;
    setNumber(value, number);
    return value;
}

double cellNumber(const CellValue& value) {
    if (value.kind != CellKind::Number) return 0.0;
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | value.body[i];
    double number;
    std::memcpy(&number, &bits, sizeof number);
    return number;
}

std::string_view cellLabel(const CellValue& value) {
    if (value.kind != CellKind::Label || value.bodyLength < 2) return {};
    return {reinterpret_cast<const char*>(value.body.data()) + 1,
            static_cast<std::size_t>(value.bodyLength - 2)};
}

bool checkFit(const RangeDataSummary& summary, const RangeCorners& range, std::ostream& err) {
    long rows = long{range.endRow} - range.startRow + 1;
    long columns = long{range.endColumn} - range.startColumn + 1;
    if (rows < summary.rowCount || columns < summary.columnCount) {
        err << "TVA dimensions too large.\n";
        return false;
    }
    return true;
}

}  // namespace worksheet
