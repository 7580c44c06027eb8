#include "use/input_file.h"

#include "console/file_names.h"

#include <fcntl.h>
#include <unistd.h>

namespace use {

bool openInputFile(std::ifstream& in, const std::string& name) {
    const std::string path = console::resolveFileName(name);
    // Tried first without waiting: an ifstream would wait for ever at a FIFO.
    const int descriptor = console::openRegularFile(path, O_RDONLY);
    if (descriptor < 0) return false;
    ::close(descriptor);
    in.open(path, std::ios::binary);
    return static_cast<bool>(in);
}

}  // namespace use
