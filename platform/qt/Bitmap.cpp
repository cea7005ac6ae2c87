#include "platform/qt/Bitmap.h"

#include "platform/text/Descriptor.h"
#include "platform/text/TextFileErrors.h"

#include <QImage>
#include <QString>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace kvadron::ui {

std::unique_ptr<Bitmap> Bitmap::loadFromFile(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        throw openError(path, errno);
    }
    requireRegularFile(path, info.st_mode);
    // Opened here first, so that a file the player may not read is told apart from one that
    // holds no image.
    if (const Descriptor readable(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
        !readable.isOpen()) {
        throw openError(path, errno);
    }
    QImage image;
    if (!image.load(QString::fromStdString(path.string()))) {
        throw readError(path, "в файле нет рисунка, который можно прочитать");
    }
    return std::make_unique<Bitmap>(Canvas(image));
}

} // namespace kvadron::ui
