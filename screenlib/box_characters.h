// The code page 437 characters the environment's screens draw their rules and boxes with.
#pragma once

#include <string>

namespace environment::box {

inline constexpr char kBlank = '\0';         // a cell never written: shows as a blank
inline constexpr char kHorizontal = '\xCD';  // double rule
inline constexpr char kVertical = '\xBA';
inline constexpr char kTopLeft = '\xC9';
inline constexpr char kTopRight = '\xBB';
inline constexpr char kBottomLeft = '\xC8';
inline constexpr char kBottomRight = '\xBC';
inline constexpr char kFullBlock = '\xDB';   // the typing cursor, a bar's filled part
inline constexpr char kLightShade = '\xB0';  // a bar's empty part

// `count` copies of the character.
inline std::string cells(int count, char code) {
    return std::string(static_cast<std::size_t>(count), code);
}
// `count` cells of character 0.
inline std::string blanks(int count) { return cells(count, kBlank); }
// A double rule `count` cells long.
inline std::string rule(int count) { return cells(count, kHorizontal); }

}  // namespace environment::box
