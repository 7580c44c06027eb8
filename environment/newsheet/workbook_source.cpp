#include "environment/newsheet/workbook_source.h"

#include "environment/newsheet/ssconvert_run.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string_view>
#include <vector>

namespace environment {
namespace {

namespace fs = std::filesystem;

bool isWorkbookName(std::string_view name) {
    std::string extension = fs::path(name).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".xlsx" || extension == ".ods";
}

// A value in ssconvert's -O options: in double quotes, with its quotes and backslashes escaped.
std::string quotedOption(const std::string& value) {
    std::string quoted = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// A private folder for ssconvert's output, removed with everything in it when it goes.
struct PrivateFolder {
    std::string path;
    PrivateFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/newsheet-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder() {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
};

}  // namespace

std::optional<WorkbookSheet> workbookSheetOf(const std::string& source) {
    if (isWorkbookName(source)) return WorkbookSheet{source, ""};
    const std::size_t colon = source.rfind(':');
    if (colon == std::string::npos || !isWorkbookName(std::string_view(source).substr(0, colon)))
        return std::nullopt;
    return WorkbookSheet{source.substr(0, colon), source.substr(colon + 1)};
}

std::optional<RangeContent> readWorkbookRange(const WorkbookSheet& workbook,
                                              const std::string& source, FirstCsvRow firstRow,
                                              std::ostream& err) {
    // Only a regular file goes to ssconvert, which would wait on a FIFO.
    struct stat info;
    if (::stat(workbook.path.c_str(), &info) != 0) {
        err << "newsheet: cannot open " << workbook.path << ": " << std::strerror(errno) << "\n";
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        err << "newsheet: " << workbook.path << " is not a regular file\n";
        return std::nullopt;
    }
    const PrivateFolder folder;
    if (folder.path.empty()) {
        err << "newsheet: " << source << ": no temporary folder: " << std::strerror(errno) << "\n";
        return std::nullopt;
    }
    // Every value as it is stored (numbers in full, dates as their day numbers), not as the cells
    // show it; by an absolute path, which ssconvert never takes for an option or a URI.
    std::vector<std::string> arguments{"ssconvert", "--export-type=Gnumeric_stf:stf_assistant"};
    std::string sheetFile = folder.path + "/sheet.csv";
    if (workbook.sheet.empty()) {
        arguments.insert(arguments.end(), {"--export-file-per-sheet", "-O", "format=raw"});
        sheetFile = folder.path + "/0.csv";
        arguments.push_back(fs::absolute(workbook.path).string());
        arguments.push_back(folder.path + "/%n.csv");
    } else {
        arguments.insert(arguments.end(),
                         {"-O", "sheet=" + quotedOption(workbook.sheet) + " format=raw"});
        arguments.push_back(fs::absolute(workbook.path).string());
        arguments.push_back(sheetFile);
    }
    int status = 0;
    std::error_code ignored;
    const SsconvertRun run = runSsconvert(arguments, status);
    if (run == SsconvertRun::Missing) {
        err << "newsheet: " << source
            << ": reading a workbook needs gnumeric's ssconvert, which is not installed (apt-get "
               "install gnumeric)\n";
        return std::nullopt;
    }
    if (run == SsconvertRun::Failed) {
        err << "newsheet: " << source << ": cannot run ssconvert: " << std::strerror(errno) << "\n";
        return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        !fs::is_regular_file(sheetFile, ignored)) {
        err << "newsheet: " << source << ": ssconvert could not read the "
            << (workbook.sheet.empty() ? "workbook's first sheet" : "sheet " + workbook.sheet)
            << "\n";
        return std::nullopt;
    }
    // The CSV reader's messages name the sheet where they would name its file.
    std::ostringstream said;
    std::optional<RangeContent> range = readCsvRange(sheetFile, firstRow, said);
    std::string message = said.str();
    for (std::size_t at = message.find(sheetFile); at != std::string::npos;
         at = message.find(sheetFile, at + source.size()))
        message.replace(at, sheetFile.size(), source);
    err << message;
    return range;
}

}  // namespace environment
