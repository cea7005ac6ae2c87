#include "platform/qt/Bitmap.h"

#include "platform/text/FileErrors.h"

#include <QImage>
#include <QString>

namespace kvadron::ui {

std::unique_ptr<Bitmap> Bitmap::LoadFromFile(const std::filesystem::path& path) {
    const std::string name = path.string();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        throw InOutError("Cannot open file \"" + name + "\". No such file.");
    }
    QImage image;
    if (!image.load(QString::fromStdString(name))) {
        throw InOutError("Cannot read the image in file \"" + name + "\".");
    }
    return std::make_unique<Bitmap>(Canvas(image));
}

} // namespace kvadron::ui
