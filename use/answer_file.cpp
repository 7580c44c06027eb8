#include "use/answer_file.h"

#include "filelib/destination.h"
#include "filelib/named_temporaries.h"
#include "filelib/replacement.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace use {

AnswerFile::AnswerFile(const std::string& destination) {
    const std::string folder = filelib::folderOf(filelib::replacedPath(destination));
    filelib::removeStaleTemporaries(folder);
    const int descriptor = filelib::createNamedTemporary(folder + "/use-answers.tva", path_);
    // The answers are the user's: the file keeps this mode when the console writes it anew.
    if (descriptor < 0 || ::fchmod(descriptor, 0600) != 0) {
        const std::string reason = std::strerror(errno);
        if (descriptor >= 0) ::close(descriptor);
        filelib::removeTemporary(path_);
        // Where the answers can't go, the worksheet written from them can't either.
        throw std::runtime_error(destination + ": cannot create. " + reason + ".");
    }
    ::close(descriptor);
}

AnswerFile::~AnswerFile() { filelib::removeTemporary(path_); }

}  // namespace use
