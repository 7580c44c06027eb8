// The screen-frame operations every screen of the demonstration uses, and its failure handlers.
#pragma once

namespace demo {

// The failure handlers, armed with console::onError.
enum Handler : int {
    kNoHandler = 0,
    kUnexpectedCondition,  // "UNEXPECTED CONDITION"
    kWeightSizeFailure,    // "WEIGHT SIZES RESULT IN DIVISION BY ZERO"
    kAdapterAbsent,        // "COLOR GRAPHICS ADAPTER ABSENT"
    kStartupRebuild,       // start-up: rebuild the data files and go on
    kTrainingRebuild,      // start of training: rebuild the data files and train on
    kWeightsNotSaved,      // loading a weights file never saved: "HASN'T BEEN SAVED YET"
    kDataFilesHeld,        // "DATA FILES HELD BY ANOTHER PROGRAM"
};

// The notice line of row 3 of the title lines (at most 72 characters).
extern const char* const kNoticeLine;

// Colour 15 on 0; clears the screen; the title on row 1 and the notice on row 3.
void drawTitleLines();
// Rows 5-23: 80 blanks with a line end each, in the current colours.
void clearWorkArea();
// Double-line frame over rows 5-23, columns 1-80, in the current colours.
void drawMainFrame();
// A horizontal divider joined to the frame at the row.
void drawFrameDivider(int row);
// 203 at the top row, 186 between, 202 at the bottom row, in the column.
void drawColumnDivider(int topRow, int bottomRow, int column);
// The message box over rows 9-17, columns 18-64, colour 15 on 1 (left set).
void drawMessageBox();
// Discards keys typed ahead.
void flushKeys();
// Waits for a key and discards it.
void waitForKey();
// Colour 15 on 0, clearWorkArea, drawMessageBox, the lines at their positions (white on blue),
// waitForKey. The caller then returns to the main menu.
struct MessageLine {
    int row;
    int column;
    const char* text;
};
void showMessageBox(MessageLine first, MessageLine second);

// The failure handlers' screens: all files closed, the text screen, the title lines, the message
// box with the handler's line on row 12 and "OPERATION TERMINATED" on row 14, then a key. The
// caller goes on with the main menu.
void reportUnexpectedCondition();
void reportWeightSizeFailure();
void reportAdapterAbsent();
void reportDataFilesHeld();

}  // namespace demo
