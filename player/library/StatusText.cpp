// The short texts of the status codes and the version, both static.
#include <kvadron/ym.h>

#include <array>
#include <string_view>

namespace {

struct StatusText {
    int Status;
    const char* Text;
};

constexpr std::array StatusTexts{
    StatusText{KVYM_OK, "no error"},
    StatusText{KVYM_ERROR_NULL_ARGUMENT, "a required argument is NULL"},
    StatusText{KVYM_ERROR_BAD_OPTION, "an option is out of range"},
    StatusText{KVYM_ERROR_FILE, "the file cannot be read"},
    StatusText{KVYM_ERROR_NOT_A_SONG, "not a YM song or LHA archive"},
    StatusText{KVYM_ERROR_UNSUPPORTED, "packed with a method other than -lh5-"},
    StatusText{KVYM_ERROR_DAMAGED_ARCHIVE, "damaged or truncated archive"},
    StatusText{KVYM_ERROR_DAMAGED_SONG, "damaged song: its data do not fit its numbers"},
    StatusText{KVYM_ERROR_NO_MEMORY, "out of memory"},
    StatusText{KVYM_ERROR_BAD_ARGUMENT, "an argument is out of range"},
    StatusText{KVYM_ERROR_INTERNAL, "internal error of the library"},
};

} // namespace

extern "C" {

const char* kvym_error_text(int status) {
    for (const StatusText& known : StatusTexts) {
        if (known.Status == status) {
            return known.Text;
        }
    }
    return "unknown error";
}

const char* kvym_version(void) {
    return KVYM_VERSION_STRING;
}

uint32_t kvym_version_number(void) {
    return KVYM_VERSION;
}

} // extern "C"
