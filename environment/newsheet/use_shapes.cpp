/*
 * Looks ranges up by name and compares their sizes in two steps, RESULTS against TESTDATA and then
 * TRAINDATA against both, stopping at the first mismatch so that one call writes at most one
 * message.
 */
#include "environment/newsheet/use_shapes.h"

#include <ostream>

namespace environment {
namespace {

const RangeShape* shapeNamed(const std::vector<RangeShape>& shapes, const std::string& name) {
    for (const RangeShape& shape : shapes)
        if (shape.name == name) return &shape;
    return nullptr;
}

}  // namespace

bool checkUseShapes(const std::vector<RangeShape>& shapes, std::ostream& err) {
    const RangeShape* test = shapeNamed(shapes, "TESTDATA");
    const RangeShape* results = shapeNamed(shapes, "RESULTS");
    // Both checks need this pair, so a sheet with TRAINDATA alone passes without a word.
    if (test == nullptr || results == nullptr) return true;
    if (results->rows != test->rows) {
        err << "newsheet: " << results->argument << ": " << results->rows << " rows, but "
            << test->argument << " has " << test->rows
            << "; RESULTS needs a row for each TESTDATA record\n";
        return false;
    }
    const RangeShape* train = shapeNamed(shapes, "TRAINDATA");
    // With 3 TESTDATA columns and 7 RESULTS columns, TRAINDATA has to have 10.
    const unsigned fields = test->columns + results->columns;
    if (train != nullptr && train->columns != fields) {
        err << "newsheet: " << train->argument << ": " << train->columns << " columns, but "
            << test->argument << "'s " << test->columns << " inputs and " << results->argument
            << "'s " << results->columns << " outputs make " << fields << "\n";
        return false;
    }
    return true;
}

}  // namespace environment
