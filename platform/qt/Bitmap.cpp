#include "platform/qt/Bitmap.h"

#include "platform/text/Descriptor.h"
#include "platform/text/TextFileErrors.h"

#include <QImage>
#include <QString>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kvadron::ui {

namespace {

// The file header and the largest part of an info header that is looked at.
constexpr std::size_t BmpHeaderBytes = 14 + 40;
constexpr std::size_t CoreHeaderSize = 12; // the old header, with 16-bit sizes
constexpr std::uint32_t RunLength8 = 1;
constexpr std::uint32_t RunLength4 = 2;

std::uint32_t little(const std::uint8_t* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// What a BMP file's headers say it holds: the picture's size and the bytes up to the end of its
// pixels.
struct BmpLayout {
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    std::uint64_t NeededBytes = 0;
};

std::uint64_t saturatingProduct(std::uint64_t a, std::uint64_t b) {
    return b != 0 && a > std::numeric_limits<std::uint64_t>::max() / b
               ? std::numeric_limits<std::uint64_t>::max()
               : a * b;
}

// Nothing for a file that is not a BMP file, or whose headers are cut too: the image reader
// finds those out itself. The toolkit's reader takes a file that stops inside its pixels as a
// whole picture and leaves the missing pixels as whatever its memory held, so this is checked
// here.
std::optional<BmpLayout> bmpLayout(const std::uint8_t* header, std::size_t size) {
    if (size < 18 || header[0] != 'B' || header[1] != 'M') {
        return std::nullopt;
    }
    const std::uint32_t pixelsAt = little(header + 10, 4);
    const std::uint32_t infoSize = little(header + 14, 4);
    BmpLayout layout;
    std::uint32_t bitsPerPixel = 0;
    std::uint32_t compression = 0;
    std::uint32_t imageBytes = 0;
    if (infoSize == CoreHeaderSize && size >= 14 + CoreHeaderSize) {
        layout.Width = little(header + 18, 2);
        layout.Height = little(header + 20, 2);
        bitsPerPixel = little(header + 24, 2);
    } else if (infoSize >= 40 && size >= BmpHeaderBytes) {
        layout.Width = static_cast<std::int32_t>(little(header + 18, 4));
        layout.Height = std::abs(std::int64_t{static_cast<std::int32_t>(little(header + 22, 4))});
        bitsPerPixel = little(header + 28, 2);
        compression = little(header + 30, 4);
        imageBytes = little(header + 34, 4);
    } else {
        return std::nullopt;
    }
    if (layout.Width <= 0 || bitsPerPixel == 0) {
        return std::nullopt;
    }
    std::uint64_t pixelBytes = 0;
    if (compression == RunLength8 || compression == RunLength4) {
        // Packed rows have no fixed size; only the size the header gives can be checked.
        pixelBytes = imageBytes;
    } else {
        const std::uint64_t rowBytes =
            (static_cast<std::uint64_t>(layout.Width) * bitsPerPixel + 31) / 32 * 4;
        pixelBytes = saturatingProduct(rowBytes, static_cast<std::uint64_t>(layout.Height));
    }
    const std::uint64_t start = std::max<std::uint64_t>(pixelsAt, 14 + infoSize);
    layout.NeededBytes =
        std::min(pixelBytes, std::numeric_limits<std::uint64_t>::max() - start) + start;
    return layout;
}

// Throws the read error of a BMP file that holds fewer bytes than its headers promise.
void requireWholeBmp(const std::filesystem::path& path, int fd, std::uint64_t fileBytes) {
    std::array<std::uint8_t, BmpHeaderBytes> header{};
    std::size_t got = 0;
    while (got < header.size()) {
        const ssize_t part = ::read(fd, header.data() + got, header.size() - got);
        if (part < 0 && errno == EINTR) {
            continue;
        }
        if (part < 0) {
            throw readError(path, errno);
        }
        if (part == 0) {
            break;
        }
        got += static_cast<std::size_t>(part);
    }
    const std::optional<BmpLayout> layout = bmpLayout(header.data(), got);
    if (layout && fileBytes < layout->NeededBytes) {
        throw readError(path, "файл обрезан: в нём " + std::to_string(fileBytes) +
                                  " байт, а рисунку размером " + std::to_string(layout->Width) +
                                  "×" + std::to_string(layout->Height) + " нужно " +
                                  std::to_string(layout->NeededBytes));
    }
}

} // namespace

std::unique_ptr<Bitmap> Bitmap::loadFromFile(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        throw openError(path, errno);
    }
    requireRegularFile(path, info.st_mode);
    // Opened here first, so that a file the player may not read is told apart from one that
    // holds no image.
    {
        const Descriptor readable(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
        if (!readable.isOpen()) {
            throw openError(path, errno);
        }
        requireWholeBmp(path, readable.get(), static_cast<std::uint64_t>(info.st_size));
    }
    QImage image;
    if (!image.load(QString::fromStdString(path.string()))) {
        throw readError(path, "в файле нет рисунка, который можно прочитать");
    }
    return std::make_unique<Bitmap>(Canvas(image));
}

} // namespace kvadron::ui
